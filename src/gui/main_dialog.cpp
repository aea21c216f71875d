#include "gui/main_dialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QTreeView>
#include <algorithm>
#include <new>
#include <utility>

#include "app/job_driver.h"
#include "app/verify_and_repair.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/input_choice.h"
#include "gui/resources.h"
#include "gui/settings_sheet.h"
#include "gui/verify_window.h"
#include "platform/blanks.h"
#include "platform/file.h"
#include "settings/option_store.h"
#include "text/catalogue.h"
#include "text/language.h"

namespace zelto::gui {

namespace {

// Qt's own file dialog sizes its detail columns for short English samples in a small window:
// with the dialog font and a Japanese desktop's formats the sizes, types and dates came out cut
// ("82.…KiB"). Those columns take the width of what they show, the name the rest, in a window
// large enough for all of it.
void FitColumns(QFileDialog& dialog) {
    if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = tree->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column <= 3; ++column) {
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        }
    }
    const QSize wanted(std::max(dialog.width(), 800), std::max(dialog.height(), 480));
    dialog.resize(wanted.boundedTo(dialog.screen()->availableGeometry().size() * 9 / 10));
}

std::optional<QString> ChooseWithFileDialog(const QStringList& filters,
                                            const QString& startFolder) {
    // An open dialog with no parent; a name that does not exist is accepted as well, and the
    // job reports it.
    QFileDialog dialog(nullptr);
    if (!startFolder.isEmpty()) {
        dialog.setDirectory(startFolder);
    }
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.value(0));
    FitColumns(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first();
}

// Runs `job`; nothing may unwind through Qt's event loop, so an error ends it with one clear box.
template <typename Job>
bool RunGuarded(UiHost& host, Job&& job) {
    try {
        job();
        return true;
    } catch (const CFileException& error) {
        ShowMessage(host, FileErrorMessage(error));
    } catch (const std::bad_alloc&) {
        ShowMessage(host, Tr("メモリが不足しています。"));
    } catch (const std::exception& error) {
        ShowMessage(host, Format(Tr("処理を続けられませんでした: %1"), {error.what()}));
    }
    return false;
}

std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace

CMainDlg::CMainDlg(const QString& commandLine, QWidget* parent)
    : CMainDlg(commandLine, std::nullopt, parent) {}

CMainDlg::CMainDlg(const QString& commandLine, std::optional<int> mode, QWidget* parent)
    : TemplateDialog(kMainTemplateId, parent),
      m_mode(mode ? *mode
                  : ModeForChosenFile(QString::fromStdString(
                        std::string(TrimBlanks(commandLine.toStdString()))))),
      m_inputPath(commandLine.toStdString()),
      m_chooseFile(ChooseWithFileDialog) {
    UpdateData(false);
    if (QLineEdit* edit = InputEdit()) {
        // Drops on the box are drops on the dialog: a file name, not its URL as text.
        edit->setAcceptDrops(false);
        // The box keeps its editing menu; the about entry is added at its end.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QLineEdit::customContextMenuRequested, this,
                [this, edit](QPoint pos) { ShowContextMenuFor(edit, edit->mapToGlobal(pos)); });
    }
    setAcceptDrops(true);
    m_host.SetCancelAnswered([this](bool stopped) {
        if (stopped) {
            m_stoppedByUser = true;
        } else {
            m_closeAfterStop = false;  // the user chose to go on: the window stays
        }
    });
}

QLineEdit* CMainDlg::InputEdit() const {
    return Get<QLineEdit>(kInputEditId);
}

void CMainDlg::UpdateData(bool save) {
    QButtonGroup* group = Controls().RadioGroup(kSplitRadioId);
    QLineEdit* edit = InputEdit();
    if (save) {
        m_mode = CheckedRadioIndex(group);
        const QString text = edit ? edit->text() : QString();
        m_inputPath =
            !m_inputBytes.empty() && text == m_inputText ? m_inputBytes : text.toStdString();
    } else {
        CheckRadioIndex(group, m_mode);
        if (edit) {
            edit->setText(QString::fromStdString(m_inputPath));
        }
    }
}

void CMainDlg::KeepInputBytes(std::string bytes) {
    const QLineEdit* edit = InputEdit();
    if (edit && QFile::encodeName(edit->text()).toStdString() != bytes) {
        m_inputBytes = std::move(bytes);
        m_inputText = edit->text();
    }
}

void CMainDlg::OnOK() {
    // The progress window serves events while the job copies; whatever comes through then
    // starts nothing.
    if (m_jobRunning) {
        return;
    }
    UpdateData(true);
    m_jobRunning = true;
    m_closeAfterStop = false;
    m_stoppedByUser = false;
    // Nothing may unwind through Qt's event loop: a file error ends the job with one clear
    // box; the job has closed its files and taken its progress window down on the way out.
    // One progress window for the whole job, whatever phases it has.
    const JobScope job(m_host);
    RunGuarded(m_host, [&] {
        // The mode's radio group: 0 splits, 1 restores.
        if (Execute(m_host, OptionStore::ForCurrentUser(), m_inputPath,
                    m_mode == 0 ? JobKind::Split : JobKind::Restore) == 0) {
            SayDone();
        }
    });
    m_jobRunning = false;
    // Closed during the job and then stopped by the user's answer: the window goes now. A
    // job that went on after a No, or finished first, leaves it open.
    if (std::exchange(m_closeAfterStop, false) && m_stoppedByUser) {
        done(Rejected);
    }
}

void CMainDlg::OnVerify() {
    if (m_jobRunning) {
        return;
    }
    UpdateData(true);
    const std::string path(TrimBlanks(m_inputPath));
    if (path.empty()) {
        ShowMessage(m_host, Tr("確認する復元リストか最初の断片の名前を入力してください。"));
        return;
    }
    // The restore page's folder decides where a list's file would be made, as a restore does.
    const RestoreRequest request =
        RestoreRequest::From(path, LoadRestoreOptions(m_host, OptionStore::ForCurrentUser()));
    auto job = [this, request](auto execute) {
        return [this, request, execute](const SetReportListener& listener, ProgressView* view) {
            SetReport report;
            RunGuarded(m_host, [&] { report = execute(m_host, request, listener, view); });
            return report;
        };
    };
    CVerifyWindow window(job(ExecuteVerify), job(ExecuteRepair), this);
    m_jobRunning = true;
    // The main dialog takes no input while the set is read; the window is modal over it after.
    setEnabled(false);
    window.setEnabled(true);  // a window of its own: not greyed with the dialog it belongs to
    window.show();
    window.Verify();
    setEnabled(true);
    m_jobRunning = false;
    if (m_verifyShown) {
        m_verifyShown(window);
    } else {
        window.exec();
    }
    TakeKeyboardBack();
}

QAction* CMainDlg::AddVerifyEntry(QMenu* menu) {
    if (!menu->isEmpty()) {
        menu->addSeparator();
    }
    QAction* action = menu->addAction(QString::fromUtf8(Tr("確認と修復(&V)...")));
    connect(
        action, &QAction::triggered, this, [this] { OnVerify(); }, Qt::QueuedConnection);
    return action;
}

// In English a job that succeeded says so in one short box; the Japanese program ends without a
// word, as it always did.
void CMainDlg::SayDone() {
    if (CurrentLanguage() != Language::Japanese) {
        ShowMessage(m_host, "Done.");
    }
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    if (!m_jobRunning) {
        TemplateDialog::closeEvent(event);
        return;
    }
    event->ignore();
    if (auto* progress = qobject_cast<TemplateDialog*>(EnabledOwnedWindow(this))) {
        m_closeAfterStop = true;
        progress->SendCommand(kIdCancel);
    }
}

void CMainDlg::OnCommand(int id) {
    if (id == kBrowseButtonId) {
        OnBrowse();
    } else if (id == kSettingsButtonId) {
        OnSettings();
    }
}

void CMainDlg::OnBrowse() {
    UpdateData(true);
    const QString startFolder =
        BrowseStartFolder(QString::fromStdString(m_inputPath), m_lastBrowsed);
    if (std::optional<QString> path =
            m_chooseFile(QtNameFilters(BrowseFilter(m_mode)), startFolder)) {
        m_inputPath = LocalPath(*path);
        m_inputBytes.clear();
        m_mode = ModeForChosenFile(*path);
        m_lastBrowsed = QFileInfo(*path).absolutePath();
    }
    UpdateData(false);
}

// The settings button: the two-page settings sheet, modal over this dialog. Its result is of
// no interest: the pages have stored what they store, and the next execute reads it.
void CMainDlg::OnSettings() {
    CMyPropertySheet sheet(m_host, this);
    sheet.DoModal();
    TakeKeyboardBack();
}

void CMainDlg::OnAbout() {
    CAboutDlg about(this);
    about.exec();
    TakeKeyboardBack();
}

// Without a window manager nobody hands the activation back when a modal window closes, and
// keys would go nowhere until the pointer moved over this dialog.
void CMainDlg::TakeKeyboardBack() {
    if (isVisible()) {
        activateWindow();
    }
}

void CMainDlg::OnHelp() {
    const int context = CheckedRadioIndex(Controls().RadioGroup(kSplitRadioId)) == kModeRestore
                            ? kRestoreHelpContext
                            : kSplitHelpContext;
    ShowHelpTopic(this, m_helpWindow, m_helpRequest, context);
}

QAction* CMainDlg::AddAboutEntry(QMenu* menu) {
    QString text = LoadResourceString(kAboutMenuStringId);
    if (text.isEmpty()) {
        return nullptr;  // no string, no entry: the about box cannot be opened
    }
    if (!menu->isEmpty()) {
        menu->addSeparator();
    }
    return menu->addAction(text, this, &CMainDlg::OnAbout);
}

void CMainDlg::ShowContextMenu(const QPoint& globalPos, QMenu* menu) {
    AddVerifyEntry(menu);
    AddAboutEntry(menu);
    if (!menu->isEmpty()) {
        menu->exec(globalPos);
    }
    delete menu;
}

void CMainDlg::ShowContextMenuFor(QWidget* widget, const QPoint& globalPos) {
    QLineEdit* edit = InputEdit();
    ShowContextMenu(globalPos,
                    widget && widget == edit ? edit->createStandardContextMenu() : new QMenu(this));
}

void CMainDlg::changeEvent(QEvent* event) {
    TemplateDialog::changeEvent(event);
    // Clicked while a job holds it disabled: the keyboard goes back to the progress window,
    // whose Cancel, Esc and Enter must keep working; this dialog takes no keys meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isEnabled()) {
        if (QWidget* owned = EnabledOwnedWindow(this)) {
            owned->activateWindow();
        }
    }
}

void CMainDlg::contextMenuEvent(QContextMenuEvent* event) {
    ShowContextMenuFor(nullptr, event->globalPos());
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    // The menu key and Shift+F10 open the context menu from the keyboard, over the control
    // that has the focus.
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        QWidget* focus = focusWidget() ? focusWidget() : this;
        ShowContextMenuFor(focus, focus->mapToGlobal(focus->rect().center()));
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        OnHelp();
        event->accept();
        return;
    }
    TemplateDialog::keyPressEvent(event);
}

void CMainDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() && FirstLocalFile(event->mimeData()->urls())) {
        event->acceptProposedAction();
    }
}

void CMainDlg::dropEvent(QDropEvent* event) {
    OnDropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}

void CMainDlg::OnDropFiles(const QList<QUrl>& urls) {
    std::optional<QString> path = FirstLocalFile(urls);
    if (!path) {
        return;
    }
    // The whole path is taken: the length limit of the old drop buffer has no meaning here.
    // The file chooses the job, as one opened from the command line or browsed does: a
    // restore list, a recovery file or a first piece restores, any other file splits.
    m_inputPath = LocalPath(*path);
    m_inputBytes.clear();
    m_mode = ModeForChosenFile(*path);
    UpdateData(false);
}

}  // namespace zelto::gui
