// What the two settings pages share: a child widget built from its template, whose tab shows
// the template's caption, with data exchange over its controls, a store on OK, a help topic and
// a folder browser.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "gui/data_exchange.h"
#include "gui/dialog_builder.h"
#include "platform/ui_host.h"

namespace zelto::gui {

inline constexpr int kPageBrowseButtonId = 1005;

class SettingsPage : public QWidget {
    Q_OBJECT

  public:
    // Asks for a folder under that title, opening in `startFolder` (empty: the dialog's
    // default); nullopt when the user cancels. Tests replace the folder dialog with one of these.
    using FolderChooser = std::function<std::optional<QString>(QWidget* owner, const QString& title,
                                                               const QString& startFolder)>;
    // The program's help, asked for one topic by its context number.
    using HelpRequest = std::function<void(int context)>;

    SettingsPage(int templateId, UiHost& host, QWidget* parent);

    const QString& Caption() const { return m_caption; }
    QWidget* Control(int id) const { return m_controls.Control(id); }
    template <class T>
    T* Get(int id) const {
        return m_controls.Get<T>(id);
    }
    const BuiltControls& Controls() const { return m_controls; }

    // Loading fills the controls from the members; saving takes them back, false when a
    // check failed (its message has been shown and its control has the focus).
    bool UpdateData(bool save);

    // The tab is shown: the controls are filled the first time.
    void OnSetActive();
    // The tab is about to be left, or OK was pressed: false keeps the page on display.
    bool OnKillActive() { return UpdateData(true); }
    bool WasShown() const { return m_shown; }

    // OK on the sheet, for a page that was shown: take the controls in again and store.
    // Stores the page; false when the store could not be written.
    virtual bool OnOK() = 0;
    virtual int HelpContext() const = 0;
    void OnPageHelp();

    void SetFolderChooser(FolderChooser chooser) { m_chooseFolder = std::move(chooser); }
    void SetHelpRequest(HelpRequest request) { m_help = std::move(request); }

  protected:
    virtual void DoDataExchange(DataExchange& exchange) = 0;
    // The chosen folder as a file system path, or nullopt when the browser was cancelled. The
    // browser opens in `boxFolder`, the folder the page's box names, when it exists.
    std::optional<std::string> ChooseFolder(const QString& title, const std::string& boxFolder);
    UiHost& Host() { return m_host; }

  private:
    UiHost& m_host;
    QString m_caption;
    BuiltControls m_controls;
    bool m_shown = false;
    FolderChooser m_chooseFolder;
    HelpRequest m_help;
};

}  // namespace zelto::gui
