// The program's help: one small window showing a topic of res/help/ by its context number
// (8 the split settings page, 16 the restore settings page).
#pragma once

#include <functional>

#include <QDialog>
#include <QRect>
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

  protected:
    // Without a window manager nobody hands the keyboard back when this window goes: the
    // window it was asked from takes it.
    void hideEvent(QHideEvent* event) override;

  private:
    // On first showing: beside the window it was asked from (PlaceBeside), smaller if it must.
    void PlaceBesideParent();

    QTextBrowser* m_browser;
    int m_context = 0;
    bool m_placed = false;
};

// Where a window of frame size `size` goes beside `owner` (a frame) inside `screen` (the
// available area): to the right, left, below or above, the first side where it fits whole;
// else on the side with the most room, made smaller (never below `minimum`) so as not to cover
// the owner; else at the right, kept on the screen. The result's size is the frame's to use.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen, const QSize& minimum);

// F1 and the help buttons: shows topic `context` in `window`, made as a child of `parent` on
// first use and kept for the next topic. A `request` (tests set one) is asked instead.
void ShowHelpTopic(QWidget* parent, HelpWindow*& window,
                   const std::function<void(int context)>& request, int context);

// Joins the lines of a text where a line break stands between two Japanese characters: HTML
// shows every break as a space, and Japanese sentences run on without one. Other breaks stay.
QString JoinJapaneseLines(const QString& html);

}  // namespace zelto::gui
