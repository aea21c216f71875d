// The program's help: one small window showing a topic of res/help/ by its context number
// (8 the split settings page, 16 the restore settings page).
#pragma once

#include <functional>

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace zelto::gui {

class HelpWindow : public QDialog {
    Q_OBJECT

  public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows topic `context`; false (with a line saying so in the window) when there is none.
    bool ShowTopic(int context);
    int Context() const { return m_context; }
    QTextBrowser* Browser() const { return m_browser; }

    // The topic's resource path, and its HTML text (empty when there is none), with the
    // paragraphs' Japanese lines joined.
    static QString TopicPath(int context);
    static QString TopicHtml(int context);

  private:
    QTextBrowser* m_browser;
    int m_context = 0;
};

// F1 and the help buttons: shows topic `context` in `window`, made as a child of `parent` on
// first use and kept for the next topic. A `request` (tests set one) is asked instead.
void ShowHelpTopic(QWidget* parent, HelpWindow*& window,
                   const std::function<void(int context)>& request, int context);

// Joins the lines of a text where a line break stands between two Japanese characters: HTML
// shows every break as a space, and Japanese sentences run on without one. Other breaks stay.
QString JoinJapaneseLines(const QString& html);

}  // namespace zelto::gui
