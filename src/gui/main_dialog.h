// The main dialog of template 3: the input file box, browse, split or restore, execute and
// settings. The program runs as long as this dialog is open; every action starts from one of
// its handlers and runs to its end inside it.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>
#include <string>

#include "gui/qt_host.h"
#include "gui/template_dialog.h"

class QLineEdit;
class QAction;
class QMenu;

namespace zelto::gui {

class HelpWindow;
class CVerifyWindow;

inline constexpr int kMainTemplateId = 3;
inline constexpr int kInputEditId = 1000;
inline constexpr int kSplitRadioId = 1001;
inline constexpr int kRestoreRadioId = 1002;
inline constexpr int kSettingsButtonId = 1004;
inline constexpr int kBrowseButtonId = 1005;

class CMainDlg : public TemplateDialog {
    Q_OBJECT

  public:
    // Picks a file for the browse button from the Qt filters given (the first one selected),
    // opening in `startFolder` (empty: the dialog's default); nullopt when the user cancels.
    // Tests replace the file dialog with one of these.
    using FileChooser = std::function<std::optional<QString>(const QStringList& filters,
                                                             const QString& startFolder)>;

    // `commandLine` is the initial input, shown unchanged. The mode starts as `mode` when one is
    // given (the file managers' "Split with Zelto" and "Restore with Zelto"); else as split, or
    // as restore when the input is a restore list (ends in .zlt, any case), so that the one
    // Enter after opening a list from the file manager restores it instead of cutting it into
    // pieces.
    explicit CMainDlg(const QString& commandLine, QWidget* parent = nullptr);
    CMainDlg(const QString& commandLine, std::optional<int> mode, QWidget* parent = nullptr);

    // The bytes of the input first shown, for a name that is no valid UTF-8: the job opens
    // them while the box still shows the text they gave.
    void KeepInputBytes(std::string bytes);

    int Mode() const { return m_mode; }
    const std::string& InputPath() const { return m_inputPath; }
    QtHost& Host() { return m_host; }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    // Replaces the help window; tests record the context asked for.
    void SetHelpRequest(std::function<void(int context)> request) {
        m_helpRequest = std::move(request);
    }
    // The help window of the last topic shown from here, or nullptr.
    HelpWindow* Help() const { return m_helpWindow; }

    // Data exchange: true reads the radio group and the box into m_mode and m_inputPath,
    // false shows the members in the controls.
    void UpdateData(bool save);

    // 確認: the verify window over the set named in the box, filled while the set is read, with
    // its repair when the recovery files can rebuild what is bad. The context menu's entry and
    // `zelto --verify` open it.
    void OnVerify();
    // Appends the verify entry to a context menu.
    QAction* AddVerifyEntry(QMenu* menu);
    // Replaces the verify window's modal run; tests drive the window and close it.
    void SetVerifyShown(std::function<void(CVerifyWindow&)> shown) {
        m_verifyShown = std::move(shown);
    }

    // The about box, from the context menu's entry.
    void OnAbout();
    // Appends the about entry (string 101) to a context menu; null when the string is empty.
    QAction* AddAboutEntry(QMenu* menu);
    // A drop of these URLs: the first local file becomes the input.
    void OnDropFiles(const QList<QUrl>& urls);
    // F1: the help topic of the choice the radio buttons show, the split page's (8) or the
    // restore page's (16).
    void OnHelp();

  protected:
    void OnOK() override;  // the execute button: the job driver
    void OnCommand(int id) override;

    void changeEvent(QEvent* event) override;
    // During a job the close box asks as 中止 does: the window goes once the job has stopped.
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void OnBrowse();
    void OnSettings();
    void SayDone();
    void ShowContextMenu(const QPoint& globalPos, QMenu* menu);
    void TakeKeyboardBack();
    // The context menu of the focused control: the box's own editing menu, or an empty one,
    // with the about entry at its end.
    void ShowContextMenuFor(QWidget* widget, const QPoint& globalPos);
    QLineEdit* InputEdit() const;

    int m_mode = 0;
    std::string m_inputPath;
    std::string m_inputBytes;  // KeepInputBytes: the exact input, while the box shows m_inputText
    QString m_inputText;
    QtHost m_host{this};
    FileChooser m_chooseFile;
    std::function<void(int context)> m_helpRequest;
    HelpWindow* m_helpWindow = nullptr;
    std::function<void(CVerifyWindow&)> m_verifyShown;
    QString m_lastBrowsed;  // the folder of the last file picked in this run
    bool m_jobRunning = false;
    bool m_closeAfterStop = false;  // the close box was used during the job, not answered No
    bool m_stoppedByUser = false;   // the job ended on a Cancel
};

}  // namespace zelto::gui
