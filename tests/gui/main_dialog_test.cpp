// The desktop program through its own controls: start-up, split and restore from the main
// dialog with scripted boxes, the progress window's cancel paths, browsing and drops, the
// keyboard rules and the about box. Boxes are answered by the Qt host's hook, never shown.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTreeView>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "file_size_limit.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/input_choice.h"
#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/resources.h"
#include "gui/split_app.h"
#include "gui/window_slot.h"
#include "platform/file.h"
#include "platform/md5.h"
#include "progress/job_progress_dlg.h"
#include "settings/option_store.h"
#include "temp_dir.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;
using zelto::testing::FileExists;
using zelto::testing::ListDir;

namespace {

// The MD5 of `bytes` in lower-case hex, as md5sum writes it.
std::string Md5Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char byte : Md5Of(bytes.data(), bytes.size())) {
        hex += "0123456789abcdef"[byte >> 4];
        hex += "0123456789abcdef"[byte & 15];
    }
    return hex;
}

}  // namespace
using zelto::testing::PatternBytes;
using zelto::testing::ReadFileBytes;
using zelto::testing::TempDir;
using zelto::testing::WriteFileBytes;

namespace {

constexpr const char* kSplitFailed = "ファイルの分割に失敗しました。";
constexpr const char* kSplitStart = "分割を始めます。";
constexpr const char* kSplitStop = "分割を中止してもよろしいですか?";

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

CJobProgressWindow* OpenProgressWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CJobProgressWindow*>(widget);
            window && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

// Counts the paint events of one window that come while `when` holds.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(std::function<bool()> when) : m_when(std::move(when)) {}
    void Watch(QWidget* window) {
        if (window != m_watched) {
            m_watched = window;
            window->installEventFilter(this);
        }
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && object == m_watched && m_when()) {
            ++midPiece;
        }
        return false;
    }
    int midPiece = 0;

  private:
    std::function<bool()> m_when;
    QPointer<QWidget> m_watched;
};

// The progress window's bar and label as a job's phases go by: the bar, in percent of its
// whole, must never go back nor reach its end before the last phase ends, and the label must be
// the bar's own percentage.
class BarWatch {
  public:
    void Look(CJobProgressWindow* window) {
        QProgressBar* bar = window->Bar();
        const int percent = int(qint64(bar->value()) * 100 / bar->maximum());
        const QString status = window->StatusLine()->text();
        if (!m_percents.isEmpty() && percent < m_percents.last()) {
            m_faults.append(QStringLiteral("back from %1 to %2 at %3")
                                .arg(m_percents.last())
                                .arg(percent)
                                .arg(status));
        }
        const QString label = window->PercentLabel()->text();
        if (label != QStringLiteral(" 0 %") && label != QString::number(percent) + "%") {
            m_faults.append(label + QStringLiteral(" / bar ") + QString::number(percent));
        }
        m_lastOf.insert(status, percent);
        m_percents.append(percent);
    }
    // The furthest the bar got while a status holding `part` was shown.
    int FurthestWhile(const QString& part) const {
        int furthest = -1;
        for (auto it = m_lastOf.begin(); it != m_lastOf.end(); ++it) {
            if (it.key().contains(part)) {
                furthest = std::max(furthest, it.value());
            }
        }
        return furthest;
    }
    void Verify() const {
        QVERIFY2(m_faults.isEmpty(), qPrintable(m_faults.join(QStringLiteral("; "))));
        QVERIFY(!m_percents.isEmpty());
    }

  private:
    QList<int> m_percents;
    QHash<QString, int> m_lastOf;  // the bar when each status was last seen
    QStringList m_faults;
};

// A main dialog whose boxes are answered from a script and recorded.
struct DialogUnderTest {
    explicit DialogUnderTest(const QString& commandLine = QString(),
                             std::optional<int> mode = std::nullopt)
        : dialog(commandLine, mode) {
        dialog.Host().SetBoxHook([this](const std::string& text, Buttons buttons) {
            boxes.append(QString::fromStdString(text));
            if (onBox) {
                onBox(text);
            }
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
        });
        dialog.show();
    }
    QLineEdit* Edit() { return dialog.Get<QLineEdit>(kInputEditId); }
    QRadioButton* Radio(int id) { return dialog.Get<QRadioButton>(id); }
    void Execute() { dialog.Get<QPushButton>(kIdOk)->click(); }

    CMainDlg dialog;
    QStringList boxes;
    std::function<void(const std::string&)> onBox;
};

}  // namespace

class MainDialogTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetLanguage(Language::Japanese);  // the texts these tests check
        m_config = std::make_unique<TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config->Path()));
    }
    void init() {
        std::remove(OptionStore::DefaultPath().c_str());  // each case starts with no options
    }

    void CommandLineIsTheInputUnchanged_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("restore");
        QTest::newRow("none") << QStringList{"zelto"} << QString() << false;
        QTest::newRow("one file") << QStringList{"zelto", "/work/REPORT.DOC"}
                                  << QStringLiteral("/work/REPORT.DOC") << false;
        // The desktop opens lists with zelto: one Enter must restore, not cut the list up.
        QTest::newRow("a restore list starts in restore")
            << QStringList{"zelto", "/work/R.zlt"} << QStringLiteral("/work/R.zlt") << true;
        QTest::newRow("in any case, blanks around")
            << QStringList{"zelto", "/work/R.ZlT "} << QStringLiteral("/work/R.ZlT ") << true;
        QTest::newRow("only as the extension") << QStringList{"zelto", "/work/R.zlt.txt"}
                                               << QStringLiteral("/work/R.zlt.txt") << false;
        QTest::newRow("two names, quotes kept")
            << QStringList{"zelto", "\"a b\"", "c d "} << QStringLiteral("\"a b\" c d ") << false;
        // Names Qt would read as its own options are names like any other.
        QTest::newRow("an option of Qt's")
            << QStringList{"zelto", "-style=x.zlt"} << QStringLiteral("-style=x.zlt") << true;
        QTest::newRow("-- first is dropped")
            << QStringList{"zelto", "--", "-reverse"} << QStringLiteral("-reverse") << false;
        QTest::newRow("-- alone") << QStringList{"zelto", "--"} << QString() << false;
        QTest::newRow("-- later is kept")
            << QStringList{"zelto", "a", "--", "b"} << QStringLiteral("a -- b") << false;
        QTest::newRow("-- twice") << QStringList{"zelto", "--", "--"} << QStringLiteral("--")
                                  << false;
        // The file managers' actions name the mode first, whatever the file is called.
        QTest::newRow("--restore on any file")
            << QStringList{"zelto", "--restore", "/w/D.000"} << QStringLiteral("/w/D.000") << true;
        QTest::newRow("--split on a list")
            << QStringList{"zelto", "--split", "/w/R.zlt"} << QStringLiteral("/w/R.zlt") << false;
        QTest::newRow("--restore alone") << QStringList{"zelto", "--restore"} << QString() << true;
        QTest::newRow("a mode only as the first argument")
            << QStringList{"zelto", "/w/a", "--restore"} << QStringLiteral("/w/a --restore")
            << false;
        QTest::newRow("a name that only starts like a mode")
            << QStringList{"zelto", "--restored.zlt"} << QStringLiteral("--restored.zlt") << true;
        QTest::newRow("-- after the mode") << QStringList{"zelto", "--split", "--", "--restore"}
                                           << QStringLiteral("--restore") << false;
        // Nemo's actions pass the file's URI, which no quoting of Nemo's can break.
        QTest::newRow("a URI after the mode")
            << QStringList{"zelto", "--restore", "file:///w/a%20%20b%27%22%24%5C.zlt"}
            << QStringLiteral("/w/a  b'\"$\\.zlt") << true;
        // "Verify with Zelto": the list in the box, restore chosen, the verify window on top.
        QTest::newRow("--verify on a list")
            << QStringList{"zelto", "--verify", "/w/R.zlt"} << QStringLiteral("/w/R.zlt") << true;
        QTest::newRow("a URI after --verify")
            << QStringList{"zelto", "--verify", "file:///w/-a%20%20b%24.zlt"}
            << QStringLiteral("/w/-a  b$.zlt") << true;
        QTest::newRow("a URI without a mode is a name")
            << QStringList{"zelto", "file:///w/a%20b"} << QStringLiteral("file:///w/a%20b")
            << false;
    }
    void CommandLineIsTheInputUnchanged() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(bool, restore);
        QString text = CSplitApp::CommandLineText(arguments);
        QCOMPARE(text, input);
        DialogUnderTest t(text, CSplitApp::CommandLineMode(arguments));
        QCOMPARE(t.dialog.windowTitle(), QStringLiteral("Zelto"));
        QCOMPARE(t.Edit()->text(), input);
        QCOMPARE(t.Radio(kSplitRadioId)->isChecked(), !restore);
        QCOMPARE(t.Radio(kRestoreRadioId)->isChecked(), restore);
        QVERIFY(!t.dialog.windowIcon().isNull());
    }

    void MainDialogControls() {
        DialogUnderTest t;
        QCOMPARE(t.dialog.Get<QPushButton>(kBrowseButtonId)->text(), QStringLiteral("参照(&B)"));
        QCOMPARE(t.Radio(kSplitRadioId)->text(), QStringLiteral("分割(&S)"));
        QCOMPARE(t.Radio(kRestoreRadioId)->text(), QStringLiteral("復元(&R)"));
        QCOMPARE(t.dialog.Get<QPushButton>(kIdOk)->text(), QStringLiteral("実行(&T)"));
        QCOMPARE(t.dialog.Get<QPushButton>(kSettingsButtonId)->text(), QStringLiteral("設定(&E)"));
        for (QPushButton* button : t.dialog.findChildren<QPushButton*>()) {
            QVERIFY2(!button->isDefault(), qPrintable(button->text()));  // Enter is OK's
        }
        auto* label = t.dialog.findChild<QLabel*>(QStringLiteral("ctl_none_0"));
        QCOMPARE(label->text(), QStringLiteral("入力ﾌｧｲﾙ名(&I)"));
        QCOMPARE(label->buddy(), t.Edit());
    }

    // A split of three pieces with a confirmation at each step: the main dialog is disabled
    // and the progress window is up while the job asks, and all is back after it.
    void SplitThroughTheDialog() {
        TempDir dir;
        WriteFileBytes(dir / "REPORT.DOC", PatternBytes(2500));
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(1000)}, {"Message", RegValue::Number(1)}});
        DialogUnderTest t;
        std::vector<bool> enabledDuringJob;
        QStringList progressCaptions;
        t.onBox = [&](const std::string&) {
            enabledDuringJob.push_back(t.dialog.isEnabled());
            if (CJobProgressWindow* window = OpenProgressWindow()) {
                progressCaptions.push_back(window->windowTitle());
            }
        };
        t.Edit()->setText(QString::fromStdString(dir / "REPORT.DOC"));
        t.Execute();

        QStringList expected{kSplitStart, Q(dir / "REPORT.0を作成します。"),
                             Q(dir / "REPORT.1を作成します。"), Q(dir / "REPORT.2を作成します。")};
        QCOMPARE(t.boxes.mid(0, 4), expected);
        QCOMPARE(enabledDuringJob.at(1), false);
        QCOMPARE(progressCaptions.value(0), QStringLiteral("作業中・・・"));
        QVERIFY(t.dialog.isEnabled());
        QCOMPARE(OpenProgressWindow(), nullptr);
        QCOMPARE(ReadFileBytes(dir / "REPORT.2"), PatternBytes(2500).substr(2000));
        QVERIFY(FileExists(dir / "REPORT.bat"));
        QVERIFY(FileExists(dir / "REPORT.zlt"));
        QCOMPARE(t.Edit()->text(), QString::fromStdString(dir / "REPORT.DOC"));  // stays open
        QVERIFY(t.dialog.isVisible());
    }

    // Split, then rebuild the file from its list by pressing Enter in the box: with no folder
    // stored, the pieces are read and the file written in the list's own folder.
    void RestoreThroughTheDialog() {
        TempDir dir;
        std::string bytes = PatternBytes(2500, 7);
        WriteFileBytes(dir / "DATA.BIN", bytes);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1000)}});
        DialogUnderTest t;
        t.Edit()->setText(Q(dir / "DATA.BIN"));
        t.Execute();
        QCOMPARE(t.boxes, QStringList());
        std::remove((dir / "DATA.BIN").c_str());

        t.Edit()->setText(Q(dir / "DATA.zlt"));
        t.Radio(kRestoreRadioId)->click();
        QTest::keyClick(t.Edit(), Qt::Key_Return);
        QVERIFY2(t.boxes.isEmpty(), qPrintable(t.boxes.join(" / ")));
        QCOMPARE(ReadFileBytes(dir / "DATA.BIN"), bytes);
        QCOMPARE(t.dialog.Mode(), kModeRestore);
    }

    // 復元 with the first piece of a set cut by split, and the pieces removed afterwards as the
    // restore page stored it: the md5 file beside them proves the rebuilt file.
    void RestoreFromAFirstPieceThroughTheDialog() {
        TempDir dir;
        const std::string bytes = PatternBytes(2500, 8);
        WriteFileBytes(dir / "disk.iso.aa", bytes.substr(0, 1000));
        WriteFileBytes(dir / "disk.iso.ab", bytes.substr(1000, 1000));
        WriteFileBytes(dir / "disk.iso.ac", bytes.substr(2000));
        WriteFileBytes(dir / "disk.iso.md5", "MD5 (disk.iso) = " + Md5Hex(bytes) + "\n");
        OptionStore::ForCurrentUser().WriteKey(kPasteKey, {{"RemovePieces", RegValue::Number(1)}});
        DialogUnderTest t;
        t.Edit()->setText(Q(dir / "disk.iso.aa"));
        t.Radio(kRestoreRadioId)->click();
        t.Execute();
        QVERIFY2(t.boxes.isEmpty(), qPrintable(t.boxes.join(" / ")));
        QCOMPARE(ReadFileBytes(dir / "disk.iso"), bytes);
        QCOMPARE(ListDir(dir.Path()), (std::vector<std::string>{"disk.iso", "disk.iso.md5"}));
    }

    // A set split without a restore list but with recovery files, one piece damaged: 復元 from
    // its first piece offers the repair, and Yes repairs the piece and restores the file.
    void RestoreFromAFirstPieceOffersTheRepair() {
        TempDir dir;
        const std::string bytes = PatternBytes(3000, 9);
        WriteFileBytes(dir / "D", bytes);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1000)},
                                                         {"ZltFile", RegValue::Number(0)},
                                                         {"BatFile", RegValue::Number(0)},
                                                         {"Recovery", RegValue::Number(1)}});
        DialogUnderTest t(Q(dir / "D"));
        t.Execute();
        QCOMPARE(t.boxes, QStringList());
        QVERIFY(FileExists(dir / "D.par2"));
        QVERIFY(!FileExists(dir / "D.zlt"));
        std::filesystem::remove(dir / "D");
        std::string damaged = bytes.substr(1000, 1000);
        damaged[17] = static_cast<char>(damaged[17] ^ 0x5a);
        WriteFileBytes(dir / "D.1", damaged);

        t.Edit()->setText(Q(dir / "D.0"));
        t.Radio(kRestoreRadioId)->click();
        t.Execute();
        QVERIFY2(t.boxes.size() == 1 && t.boxes.first().contains(QStringLiteral("修復")),
                 qPrintable(t.boxes.join(" / ")));
        QCOMPARE(ReadFileBytes(dir / "D"), bytes);
        QCOMPARE(ReadFileBytes(dir / "D.1"), bytes.substr(1000, 1000));
    }

    // A restore asking at each piece does the same: the progress window is up and the main
    // dialog disabled while it asks, and both are back after it.
    void RestoreShowsProgressAndDisablesTheDialog() {
        TempDir dir;
        std::string bytes = PatternBytes(2500, 3);
        WriteFileBytes(dir / "DATA.BIN", bytes);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1000)}});
        DialogUnderTest t(Q(dir / "DATA.BIN"));
        t.Execute();
        std::remove((dir / "DATA.BIN").c_str());
        OptionStore::ForCurrentUser().WriteKey(kPasteKey, {{"Message", RegValue::Number(1)}});

        QString lastPieceQuestion = Q(dir / "DATA.2を復元します。");
        QString seenAtLastPiece;
        t.onBox = [&](const std::string& text) {
            if (Q(text) == lastPieceQuestion) {
                CJobProgressWindow* window = OpenProgressWindow();
                seenAtLastPiece = QStringLiteral("enabled=%1 progress=%2")
                                      .arg(t.dialog.isEnabled())
                                      .arg(window ? window->windowTitle() : QStringLiteral("none"));
            }
        };
        t.Edit()->setText(Q(dir / "DATA.zlt"));
        t.Radio(kRestoreRadioId)->click();
        t.Execute();
        QVERIFY2(t.boxes.contains(lastPieceQuestion), qPrintable(t.boxes.join(" / ")));
        QCOMPARE(seenAtLastPiece, QStringLiteral("enabled=0 progress=作業中・・・"));
        QCOMPARE(ReadFileBytes(dir / "DATA.BIN"), bytes);
        QVERIFY(t.dialog.isEnabled());
        QCOMPARE(OpenProgressWindow(), nullptr);
    }

    void EmptyInputGivesOneBox_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
    }
    void EmptyInputGivesOneBox() {
        QFETCH(QString, input);
        DialogUnderTest t(input);
        QTest::keyClick(t.Radio(kSplitRadioId), Qt::Key_Enter);  // Enter on a radio runs it too
        QCOMPARE(t.boxes, QStringList{"ファイルが指定されてません。"});
        QCOMPARE(t.Edit()->text(), input);  // the box keeps what was typed
    }

    // Every way to cancel raises the request; the engine sees it at its next poll, between
    // pieces, and the window stays up until the job ends.
    void ProgressWindowCancelStopsBetweenPieces_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("cancel button") << QStringLiteral("button");
        QTest::newRow("Esc") << QStringLiteral("esc");
        QTest::newRow("Enter") << QStringLiteral("enter");
        QTest::newRow("close box") << QStringLiteral("close");
    }
    void ProgressWindowCancelStopsBetweenPieces() {
        QFETCH(QString, how);
        TempDir dir;
        WriteFileBytes(dir / "F.DAT", PatternBytes(3000));
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(1000)}, {"Message", RegValue::Number(1)}});
        DialogUnderTest t;
        bool windowUpAtStopQuestion = false;
        t.onBox = [&](const std::string& text) {
            CJobProgressWindow* window = OpenProgressWindow();
            if (text == dir / "F.0を作成します。") {
                QPushButton* cancel = window->Get<QPushButton>(kIdCancel);
                QCOMPARE(cancel->text(), QStringLiteral("中止"));
                // Queued: it waits for the next drain, as a click during a copy would.
                if (how == "button") {
                    QMetaObject::invokeMethod(cancel, "click", Qt::QueuedConnection);
                } else if (how == "close") {
                    QMetaObject::invokeMethod(window, "close", Qt::QueuedConnection);
                } else {
                    Qt::Key key = how == "esc" ? Qt::Key_Escape : Qt::Key_Return;
                    QCoreApplication::postEvent(
                        window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
                }
            } else if (text == kSplitStop) {
                windowUpAtStopQuestion = window != nullptr;
            }
        };
        t.Edit()->setText(QString::fromStdString(dir / "F.DAT"));
        t.Execute();
        QStringList expected{kSplitStart, Q(dir / "F.0を作成します。"), kSplitStop, kSplitFailed};
        QCOMPARE(t.boxes, expected);
        QVERIFY(windowUpAtStopQuestion);
        QVERIFY(FileExists(dir / "F.0"));
        QVERIFY(!FileExists(dir / "F.1"));
        QVERIFY(t.dialog.isEnabled());
    }

    // As the program runs it: the main dialog in its modal loop. A click or key press that
    // comes from the window system must still reach the progress window's Cancel.
    void ProgressWindowTakesInputWhileTheMainDialogRunsModally_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("mouse click on 中止") << false;
        QTest::newRow("Esc") << true;
    }
    void ProgressWindowTakesInputWhileTheMainDialogRunsModally() {
        QFETCH(bool, byKey);
        TempDir dir;
        WriteFileBytes(dir / "F.DAT", PatternBytes(3000));
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(1000)}, {"Message", RegValue::Number(1)}});
        DialogUnderTest t;
        t.onBox = [&](const std::string& text) {
            CJobProgressWindow* window = OpenProgressWindow();
            if (text != dir / "F.0を作成します。" || !window) {
                return;
            }
            QWindow* native = window->windowHandle();
            if (byKey) {
                QTest::keyClick(native, Qt::Key_Escape);
            } else {
                QPushButton* cancel = window->Get<QPushButton>(kIdCancel);
                QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier,
                                  cancel->mapTo(window, cancel->rect().center()));
            }
        };
        t.Edit()->setText(Q(dir / "F.DAT"));
        QTimer::singleShot(0, &t.dialog, [&] {
            t.Execute();
            t.dialog.done(QDialog::Rejected);
        });
        t.dialog.hide();  // exec() makes a window modal only as it shows it
        t.dialog.exec();
        QStringList expected{kSplitStart, Q(dir / "F.0を作成します。"), kSplitStop, kSplitFailed};
        QCOMPARE(t.boxes, expected);
        QVERIFY(!FileExists(dir / "F.1"));
    }

    // A box the job asks while its progress window is up: once it is answered, the keyboard
    // is back with the progress window, not with the disabled main dialog, so Esc still
    // cancels. The box is a real one, answered with Enter.
    void ProgressWindowHasTheKeyboardAfterABox() {
        // Away from every window: on X the keyboard would otherwise follow the pointer onto
        // the progress window by chance.
        QCursor::setPos(0, 0);
        DialogUnderTest t;
        t.dialog.Host().SetBoxHook(nullptr);
        bool answered = false;
        bool activeAfterBox = false;
        bool cancelRequested = false;
        QTimer::singleShot(0, &t.dialog, [&] {
            CJobProgressDlg progress(t.dialog.Host());
            progress.Create();  // as the engines do: the first question follows at once
            QTimer::singleShot(0, [&] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    // Answered once it has the keyboard, as a user answers it (on X; the
                    // offscreen platform may hand the activation on at once).
                    (void)QTest::qWaitForWindowActive(box, 1000);
                    answered = true;
                    QTest::keyClick(box, Qt::Key_Return);
                }
            });
            t.dialog.Host().MessageBox("F.0を作成します。", Buttons::YesNo);
            CJobProgressWindow* window = OpenProgressWindow();
            activeAfterBox =
                window && QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
            if (QWindow* focus = QGuiApplication::focusWindow()) {
                QTest::keyClick(focus, Qt::Key_Escape);  // where the user's key press goes
            }
            cancelRequested = progress.PollCancel();
            t.dialog.done(QDialog::Rejected);
        });
        t.dialog.hide();  // exec() makes a window modal only as it shows it
        t.dialog.exec();
        QVERIFY(answered);
        QVERIFY(activeAfterBox);
        QVERIFY(cancelRequested);
    }

    // A click on the greyed-out main dialog during a job: the keyboard stays with the
    // progress window, so Esc still cancels, instead of going to a window that takes no keys.
    void ProgressWindowKeepsTheKeyboardWhenTheMainDialogIsClicked() {
        DialogUnderTest t;
        bool progressActiveFirst = false;
        bool mainDialogActivated = false;
        bool progressActiveAgain = false;
        bool cancelRequested = false;
        QTimer::singleShot(0, &t.dialog, [&] {
            CJobProgressDlg progress(t.dialog.Host());
            progress.Create();
            CJobProgressWindow* window = OpenProgressWindow();
            progressActiveFirst =
                QTest::qWaitFor([&] { return QApplication::activeWindow() == window; });
            QWindow* mainWindow = t.dialog.windowHandle();
            auto watch =
                connect(qApp, &QGuiApplication::focusWindowChanged, &t.dialog,
                        [&](QWindow* focus) { mainDialogActivated |= focus == mainWindow; });
            t.dialog.activateWindow();  // what the window manager does on the click
            progressActiveAgain = QTest::qWaitFor(
                [&] { return mainDialogActivated && QApplication::activeWindow() == window; });
            disconnect(watch);
            if (QWindow* focus = QGuiApplication::focusWindow()) {
                QTest::keyClick(focus, Qt::Key_Escape);
            }
            cancelRequested = progress.PollCancel();
            t.dialog.done(QDialog::Rejected);
        });
        t.dialog.hide();  // exec() makes a window modal only as it shows it
        t.dialog.exec();
        QVERIFY(progressActiveFirst);
        QVERIFY(mainDialogActivated);
        QVERIFY(progressActiveAgain);
        QVERIFY(cancelRequested);
    }

    // A piece of many buffers: the progress window is repainted while the piece is still
    // being written, not only between pieces. A zero timer looks at the piece as the event
    // loop runs, asks for a repaint, and the paint is seen before the piece is whole.
    void ProgressWindowIsRepaintedDuringALargePiece() {
        constexpr qint64 kPiece = 16 * 655360 + 5;  // room for the window to be exposed first
        TempDir dir;
        WriteFileBytes(dir / "BIG.DAT", PatternBytes(2 * kPiece));
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(kPiece)}});
        DialogUnderTest t(Q(dir / "BIG.DAT"));
        t.dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        const QString firstPiece = Q(dir / "BIG.0");
        auto midPiece = [&] {
            QFileInfo info(firstPiece);
            return info.exists() && info.size() > 0 && info.size() < kPiece;
        };
        PaintCounter paints(midPiece);
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, [&] {
            if (CJobProgressWindow* window = OpenProgressWindow()) {
                paints.Watch(window);
                if (midPiece()) {
                    window->update();
                }
            }
        });
        look.start();
        t.Execute();
        look.stop();
        QCOMPARE(t.boxes, QStringList());
        QVERIFY(paints.midPiece > 0);
        QCOMPARE(ReadFileBytes(dir / "BIG.1"), PatternBytes(2 * kPiece).substr(kPiece));
    }

    // A split with recovery files runs in one progress window from the first piece to the last
    // recovery file: it is never closed and made again between the phases, each phase shows
    // its own label, the main dialog stays disabled throughout and repaints in every phase.
    void OneProgressWindowForTheWholeJob() {
        TempDir dir;
        const std::string bytes = PatternBytes(6 * 655360 + 11, 4);
        WriteFileBytes(dir / "BIG.DAT", bytes);
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(655360)}, {"Recovery", RegValue::Number(2)}});
        DialogUnderTest t(Q(dir / "BIG.DAT"));
        t.dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        QSet<CJobProgressWindow*> windows;
        bool closed = false;
        bool openedAgain = false;  // a window seen after one was closed
        bool enabledDuringJob = false;
        BarWatch bar;
        QStringList labels;
        int mainPaintsInRecovery = 0;
        PaintCounter mainPaints([&] {
            return !labels.isEmpty() && !labels.last().contains(QStringLiteral("BIG.DAT"));
        });
        mainPaints.Watch(&t.dialog);
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, [&] {
            CJobProgressWindow* window = OpenProgressWindow();
            if (!window) {
                return;
            }
            openedAgain = openedAgain || closed;
            if (!windows.contains(window)) {
                windows.insert(window);
                connect(window, &QObject::destroyed, [&] { closed = true; });
            }
            enabledDuringJob = enabledDuringJob || t.dialog.isEnabled();
            const QString label = window->StatusLine()->text();
            if (!label.isEmpty() && (labels.isEmpty() || labels.last() != label)) {
                labels.append(label);
            }
            bar.Look(window);
            t.dialog.update();  // a repaint asked of the main dialog in every phase
        });
        look.start();
        t.Execute();
        look.stop();
        mainPaintsInRecovery = mainPaints.midPiece;
        QCOMPARE(t.boxes, QStringList());
        QCOMPARE(windows.size(), 1);
        QVERIFY(!openedAgain);
        QVERIFY(closed);  // at the end of the job
        QVERIFY(!enabledDuringJob);
        QVERIFY(t.dialog.isEnabled());
        QCOMPARE(OpenProgressWindow(), nullptr);
        QVERIFY2(labels.size() >= 2, qPrintable(labels.join(" / ")));
        QVERIFY(labels.first().contains(QStringLiteral("BIG.DAT")));
        QCOMPARE(labels.last(), QStringLiteral("回復用ファイルを作成中"));
        QVERIFY(mainPaintsInRecovery > 0);
        bar.Verify();
        // The pieces' phase keeps to its share (about 60 %): the recovery files have the rest.
        const int piecesEnd = bar.FurthestWhile(QStringLiteral("BIG.DAT"));
        QVERIFY2(piecesEnd > 30 && piecesEnd < 80, qPrintable(QString::number(piecesEnd)));
        QVERIFY(FileExists(dir / "BIG.par2"));
    }

    // A restore of a damaged set with recovery files: the reading of the recovery files, the
    // check of the pieces and the repair take the job's one progress window in turn, each with
    // its label, before the restore's pieces, and the main dialog repaints meanwhile.
    void RestoreWithRepairRunsInTheJobsOneProgressWindow() {
        TempDir dir;
        const std::string bytes = PatternBytes(6 * 655360 + 11, 5);
        WriteFileBytes(dir / "BIG.DAT", bytes);
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(655360)}, {"Recovery", RegValue::Number(1)}});
        {
            DialogUnderTest split(Q(dir / "BIG.DAT"));
            split.Execute();
            QCOMPARE(split.boxes, QStringList());
        }
        std::remove((dir / "BIG.DAT").c_str());
        WriteFileBytes(dir / "BIG.1", "damaged");
        DialogUnderTest t(Q(dir / "BIG.zlt"));
        t.dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        QSet<CJobProgressWindow*> windows;
        bool closed = false, openedAgain = false;
        QStringList labels;
        BarWatch bar;
        PaintCounter mainPaints(
            [&] { return !labels.isEmpty() && !labels.last().contains(QStringLiteral("BIG.")); });
        mainPaints.Watch(&t.dialog);
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, [&] {
            CJobProgressWindow* window = OpenProgressWindow();
            if (!window) {
                return;
            }
            openedAgain = openedAgain || closed;
            if (!windows.contains(window)) {
                windows.insert(window);
                connect(window, &QObject::destroyed, [&] { closed = true; });
            }
            const QString label = window->StatusLine()->text();
            if (!label.isEmpty() && (labels.isEmpty() || labels.last() != label)) {
                labels.append(label);
            }
            bar.Look(window);
            t.dialog.update();
        });
        look.start();
        t.Execute();
        look.stop();
        QCOMPARE(t.boxes, QStringList{QStringLiteral(
                              "壊れているかない断片が 1 個あります。回復用ファイルで修復してから"
                              "復元しますか?")});
        QCOMPARE(windows.size(), 1);
        QVERIFY(!openedAgain);
        const QStringList phases = {QStringLiteral("回復用ファイルを読み込み中"),
                                    QStringLiteral("回復用ファイルを確認中"),
                                    QStringLiteral("断片を修復中")};
        QStringList seen;
        for (const QString& label : labels) {
            if (phases.contains(label)) {
                seen.append(label);
            }
        }
        QVERIFY2(seen == phases, qPrintable(labels.join(" / ")));
        QVERIFY(labels.last().contains(QStringLiteral("BIG.")));  // the restore's pieces after
        QVERIFY(mainPaints.midPiece > 0);
        bar.Verify();
        QCOMPARE(ReadFileBytes(dir / "BIG.DAT"), bytes);
    }

    // Within a large piece the bar and the label move by bytes, and agree: the label is the
    // bar's own fraction, in whole percent, at every moment the window is served.
    void PercentAndBarAgreeDuringALargePiece() {
        constexpr qint64 kPiece = 16 * 655360 + 5;
        TempDir dir;
        WriteFileBytes(dir / "BIG.DAT", PatternBytes(3 * kPiece));
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(kPiece)}});
        DialogUnderTest t(Q(dir / "BIG.DAT"));
        t.dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        QStringList disagreements;
        QSet<QString> labelsInSecondPiece;
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, [&] {
            CJobProgressWindow* window = OpenProgressWindow();
            if (!window) {
                return;
            }
            QProgressBar* bar = window->Bar();
            const QString label = window->PercentLabel()->text();
            const int barPercent = int(qint64(bar->value()) * 100 / bar->maximum());
            if (label != QStringLiteral(" 0 %") && label != QString::number(barPercent) + "%") {
                disagreements.append(label + " / bar " + QString::number(barPercent));
            }
            if (window->StatusLine()->text().endsWith(QStringLiteral("BIG.1"))) {
                labelsInSecondPiece.insert(label);
            }
        });
        look.start();
        t.Execute();
        look.stop();
        QCOMPARE(t.boxes, QStringList());
        QCOMPARE(disagreements, QStringList());
        // The second piece runs from 33% to 66%: the label passes through values between.
        QVERIFY2(labelsInSecondPiece.size() > 5,
                 qPrintable(QStringList(labelsInSecondPiece.values()).join(" ")));
    }

    // A long name in the status line is cut in its middle, so the piece being written stays
    // in view to its number; the whole line is the tooltip. A short line is shown as it is.
    void StatusLineCutsLongNamesInTheirMiddle() {
        TempDir dir;
        const std::string name = std::string(200, 'n') + "の報告書.DOC";  // 221 bytes
        WriteFileBytes(dir / name, PatternBytes(2500));
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutSize", RegValue::Number(1000)}, {"Message", RegValue::Number(1)}});
        DialogUnderTest t(Q(dir / name));
        QString shown;
        QString tip;
        bool fits = false;
        t.onBox = [&](const std::string& text) {
            CJobProgressWindow* window = OpenProgressWindow();
            if (window && text.ends_with("1を作成します。")) {  // piece 0 is written
                QLabel* line = window->StatusLine();
                shown = line->text();
                tip = line->toolTip();
                fits = line->fontMetrics().horizontalAdvance(shown) <= line->contentsRect().width();
            }
        };
        t.Execute();
        const QString piece = Q(std::string(200, 'n') + "の報告書.0");
        QVERIFY2(fits, qPrintable(shown));
        QVERIFY2(shown.startsWith(QStringLiteral("nnn")) && shown.endsWith(QStringLiteral("書.0")),
                 qPrintable(shown));
        QVERIFY(shown.contains(QStringLiteral(" を分割中 ---> ")));
        QCOMPARE(shown.count(QChar(0x2026)), 2);  // each name cut once, in its middle
        QCOMPARE(tip, Q(name) + QStringLiteral(" を分割中 ---> ") + piece);

        QtProgressView view(nullptr);
        QVERIFY(view.Create("作業中・・・", [] {}));
        QLabel* line = view.Window()->StatusLine();
        // A short piece name keeps all of it; the long input name takes the cut.
        view.SetStatusNames("%1 を分割中 ---> %2", name, "R.1");
        QVERIFY2(line->text().endsWith(QStringLiteral("---> R.1")), qPrintable(line->text()));
        QCOMPARE(line->text().count(QChar(0x2026)), 1);
        view.SetStatusNames("%1 を分割中 ---> %2", "R.DOC", "R.1");
        QCOMPARE(line->text(), QStringLiteral("R.DOC を分割中 ---> R.1"));
        QCOMPARE(line->toolTip(), QString());
    }

    // A failure's path box shows a name's line end and U+202E as escapes: raw, they split the
    // name over two lines and showed the rest of it reversed.
    void APathBoxShowsControlAndDirectionCharactersAsEscapes() {
        TempDir dir;
        DialogUnderTest t(Q(dir / "n\nx\u202Eexe.doc"));
        t.Execute();
        const QString shown = Q(dir / "n\\x0Ax\\u202Eexe.doc");
        QVERIFY2(
            std::ranges::any_of(t.boxes, [&](const QString& box) { return box.startsWith(shown); }),
            qPrintable(t.boxes.join(" / ")));
        QVERIFY2(!t.boxes.join(" ").contains(QChar(0x202E)), qPrintable(t.boxes.join(" / ")));
    }

    // The close box of the main dialog during a job is a Cancel: answered No it is forgotten,
    // so a later 中止 answered Yes stops the job but leaves the window open.
    void ClosingDuringAJobAndAnsweringNoKeepsTheWindow() {
        constexpr qint64 kPiece = 4 * 655360 + 5;
        TempDir dir;
        WriteFileBytes(dir / "BIG.DAT", PatternBytes(3 * kPiece));
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(kPiece)}});
        DialogUnderTest t(Q(dir / "BIG.DAT"));
        t.dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        QList<Answer> answers{Answer::No, Answer::Yes};
        t.dialog.Host().SetBoxHook([&](const std::string& text, Buttons buttons) {
            t.boxes.append(Q(text));
            return buttons == Buttons::Ok ? Answer::Ok : answers.takeFirst();
        });
        QStringList pressed;
        QTimer look;
        look.setInterval(0);
        connect(&look, &QTimer::timeout, [&] {
            CJobProgressWindow* window = OpenProgressWindow();
            const QString status = window ? window->StatusLine()->text() : QString();
            if (status.endsWith("BIG.0") && pressed.isEmpty()) {
                pressed.append("close");
                t.dialog.close();
            } else if (status.endsWith("BIG.1") && pressed.size() == 1) {
                pressed.append("cancel");
                window->Get<QPushButton>(kIdCancel)->click();
            }
        });
        look.start();
        QTimer::singleShot(0, &t.dialog, [&] {
            t.Execute();
            look.stop();
            if (t.dialog.isVisible()) {
                t.dialog.done(QDialog::Accepted);
            }
        });
        t.dialog.hide();  // exec() makes a window modal only as it shows it
        t.dialog.exec();
        QCOMPARE(pressed, (QStringList{"close", "cancel"}));
        QCOMPARE(t.boxes, (QStringList{kSplitStop, kSplitStop, kSplitFailed}));
        QVERIFY(FileExists(dir / "BIG.1"));
        QVERIFY(!FileExists(dir / "BIG.2"));
        QCOMPARE(t.dialog.result(), int(QDialog::Accepted));  // still open after the job
    }

    // The view on its own: template text, caption, and no way to close it from the window.
    void ProgressViewShowsAndNeverClosesItself() {
        int cancels = 0;
        QtProgressView view(nullptr);
        QVERIFY(view.Create("作業中・・・", [&] { ++cancels; }));
        CJobProgressWindow* window = view.Window();
        QCOMPARE(view.PercentText(), std::string(" 0 %"));
        QVERIFY(window->Get<QPushButton>(kIdCancel)->isDefault());
        view.SetBarRange(0, 70000);
        view.SetBarPos(35000);
        // The whole 32-bit range, no 16-bit cut: half of it is half the bar.
        QCOMPARE(window->Bar()->value() * 2, window->Bar()->maximum());
        QCoreApplication::postEvent(
            window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(cancels, 0);  // nothing happens until the job drains the queue
        view.PumpMessages();
        QCOMPARE(cancels, 1);
        window->close();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(cancels, 3);
        QVERIFY(window->isVisible());
        view.Destroy();
        QCOMPARE(view.Window(), nullptr);
    }

    // A file error inside the job (here a piece that may not grow so large) is caught at the
    // handler: one clear box, no summary box, and the dialog is usable again.
    void FileErrorGivesOneBox() {
        TempDir dir;
        WriteFileBytes(dir / "IN.DOC", PatternBytes(3000));
        DialogUnderTest t(Q(dir / "IN.DOC"));
        {
            zelto::testing::FileSizeLimit limit(1000);
            t.Execute();
        }
        QCOMPARE(t.boxes.size(), 1);
        QCOMPARE(t.boxes[0], Q(FileErrorMessage(CFileException(
                                 dir / "IN.0", CFileException::Operation::Write, EFBIG))));
        QVERIFY(t.dialog.isEnabled());
        QCOMPARE(OpenProgressWindow(), nullptr);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void EscAndCloseEndTheProgram_data() {
        QTest::addColumn<bool>("viaCloseBox");
        QTest::newRow("Esc") << false;
        QTest::newRow("close box") << true;
    }
    void EscAndCloseEndTheProgram() {
        QFETCH(bool, viaCloseBox);
        DialogUnderTest t(QStringLiteral("/some/file"));
        if (viaCloseBox) {
            t.dialog.close();
        } else {
            QTest::keyClick(t.Edit(), Qt::Key_Escape);
        }
        QCOMPARE(t.dialog.result(), int(QDialog::Rejected));
        QVERIFY(!t.dialog.isVisible());
        QVERIFY(t.boxes.isEmpty());
    }

    void ExtensionSelectsTheMode_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::newRow(".zlt") << "/d/DATA.zlt" << kModeRestore;
        QTest::newRow(".ZLT") << "/d/DATA.ZLT" << kModeRestore;
        QTest::newRow(".Zlt") << "/d/DATA.Zlt" << kModeRestore;
        QTest::newRow(".par2") << "/d/DATA.par2" << kModeRestore;
        QTest::newRow("a recovery volume") << "/d/DATA.vol0+1.PAR2" << kModeRestore;
        QTest::newRow("zlt then more") << "/d/LIST.ZLT.BAK" << kModeSplit;
        QTest::newRow("no extension") << "/d/README" << kModeSplit;
        QTest::newRow("dot in folder only") << "/d.zlt/README" << kModeSplit;
        QTest::newRow("other") << "/d/a.doc" << kModeSplit;
        QTest::newRow("zlt in the name") << "/d/zlt" << kModeSplit;
        QTest::newRow("par2 in the name") << "/d/par2" << kModeSplit;
    }
    void ExtensionSelectsTheMode() {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QCOMPARE(ModeForChosenFile(path), mode);
    }

    // A first piece restores only with its second piece beside it: a lone photo.1 is a file.
    void FirstPieceWithItsSecondSelectsRestore() {
        TempDir dir;
        for (const char* name :
             {"D.0", "D.1", "N.001", "N.002", "xaa", "xab", "photo.1", "A.0", "A.2", "S.0"}) {
            WriteFileBytes(dir / name, "x");
        }
        std::filesystem::create_directory(dir / "S.1");  // a folder is no piece
        const std::vector<std::pair<const char*, int>> cases = {
            {"D.0", kModeRestore},   {"N.001", kModeRestore}, {"xaa", kModeRestore},
            {"photo.1", kModeSplit}, {"A.0", kModeSplit},     {"S.0", kModeSplit},
        };
        for (const auto& [name, mode] : cases) {
            QVERIFY2(ModeForChosenFile(Q(dir / name)) == mode, name);
        }
    }

    void FiltersFollowTheMode() {
        QCOMPARE(QtNameFilters(BrowseFilter(kModeSplit)),
                 (QStringList{"All Files(*.*) (*)", "Zelto復元ﾌｧｲﾙ(*.zlt) (*.[zZ][lL][tT])"}));
        QCOMPARE(QtNameFilters(BrowseFilter(kModeRestore)),
                 (QStringList{"Zelto復元ﾌｧｲﾙ(*.zlt) (*.[zZ][lL][tT])", "All Files(*.*) (*)"}));
    }

    void BrowseSetsInputAndMode() {
        DialogUnderTest t(QStringLiteral("typed"));
        QStringList offered;
        t.dialog.SetFileChooser(
            [&](const QStringList& filters, const QString&) -> std::optional<QString> {
                offered = filters;
                return QStringLiteral("/d/DATA.ZLT");
            });
        t.dialog.Get<QPushButton>(kBrowseButtonId)->click();
        QCOMPARE(offered.value(0), QStringLiteral("All Files(*.*) (*)"));
        QCOMPARE(t.Edit()->text(), QStringLiteral("/d/DATA.ZLT"));
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());

        t.dialog.SetFileChooser(
            [&](const QStringList& filters, const QString&) -> std::optional<QString> {
                offered = filters;
                return QStringLiteral("/d/NOTES");
            });
        t.dialog.Get<QPushButton>(kBrowseButtonId)->click();
        QCOMPARE(offered.value(0), QStringLiteral("Zelto復元ﾌｧｲﾙ(*.zlt) (*.[zZ][lL][tT])"));
        QVERIFY(t.Radio(kSplitRadioId)->isChecked());
    }

    void CancelledBrowseKeepsEverything() {
        DialogUnderTest t(QStringLiteral("start"));
        t.dialog.SetFileChooser(
            [](const QStringList&, const QString&) { return std::optional<QString>(); });
        t.Edit()->setText(QStringLiteral("typed since"));
        t.Radio(kRestoreRadioId)->click();
        t.dialog.Get<QPushButton>(kBrowseButtonId)->click();
        QCOMPARE(t.Edit()->text(), QStringLiteral("typed since"));
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());
    }

    // The file browser opens in the folder of the path in the box when that folder exists,
    // else in the folder of the file last picked in this run; nothing is kept between runs.
    void BrowseStartsInTheInputsFolder() {
        TempDir dir;
        std::filesystem::create_directories(dir / "picked/分割");
        WriteFileBytes(dir / "REPORT.DOC", "x");
        const QString root = QDir::cleanPath(QString::fromStdString(dir.Path()));
        const QString picked = Q(dir / "picked/分割");
        DialogUnderTest t;
        QStringList startedIn;
        std::optional<QString> answer;
        t.dialog.SetFileChooser([&](const QStringList&, const QString& startFolder) {
            startedIn.append(startFolder);
            return answer;
        });
        auto browse = [&](const QString& typed, std::optional<QString> pick = std::nullopt) {
            t.Edit()->setText(typed);
            answer = pick;
            t.dialog.Get<QPushButton>(kBrowseButtonId)->click();
        };
        browse(QString());                                    // nothing typed, nothing picked yet
        browse(QStringLiteral("/no/such/folder/F"));          // a folder that does not exist
        browse(Q(dir / "REPORT.DOC"));                        // an existing file
        browse(Q(dir / "NOT-YET.DOC"), picked + "/A.zlt");    // an existing folder; a pick
        browse(QString());                                    // the folder last picked in
        browse(QStringLiteral("   "));                        // blanks count as nothing
        browse(QStringLiteral("/no/such/folder/F"));          // the folder last picked in
        browse(QStringLiteral(" ") + Q(dir / "REPORT.DOC"));  // blanks around a path
        browse(picked + "/");                                 // a folder named with its '/'
        QCOMPARE(startedIn,
                 (QStringList{"", "", root, root, picked, picked, picked, root, picked}));
        QCOMPARE(t.Edit()->text(), picked + "/");  // the last browse was cancelled

        std::filesystem::remove_all(dir / "picked");
        browse(QString());  // the folder last picked in is gone
        QCOMPARE(startedIn.last(), QString());
        QCOMPARE(BrowseStartFolder(QStringLiteral("REPORT.DOC"), QString()),
                 QDir::currentPath());  // a bare name is in the current folder
    }

    // The first local file is taken whole, and chooses the job as a browsed one does.
    void DropTakesTheFirstLocalFile() {
        DialogUnderTest t;
        QString longPath = QStringLiteral("/tmp/") + QString(300, QLatin1Char('x')) + ".zlt";
        t.dialog.OnDropFiles({QUrl("https://example.org/a"), QUrl::fromLocalFile(longPath),
                              QUrl::fromLocalFile("/tmp/second"), QUrl::fromLocalFile("/tmp/3")});
        QCOMPARE(t.Edit()->text(), longPath);
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());

        t.dialog.OnDropFiles({QUrl("https://example.org/only-remote")});
        QCOMPARE(t.Edit()->text(), longPath);
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());

        t.dialog.OnDropFiles({QUrl::fromLocalFile("/tmp/plain.doc")});
        QVERIFY(t.Radio(kSplitRadioId)->isChecked());
    }

    // A list or first piece dropped, then Enter: the set is restored, never cut into pieces
    // over its own list ("Cannot write over the file being split").
    void DroppedSetIsRestoredOnEnter_data() {
        QTest::addColumn<QString>("dropped");
        QTest::newRow("restore list") << QStringLiteral("DATA.zlt");
        QTest::newRow("first piece") << QStringLiteral("DATA.0");
    }
    void DroppedSetIsRestoredOnEnter() {
        QFETCH(QString, dropped);
        TempDir dir;
        const std::string bytes = PatternBytes(2500, 5);
        WriteFileBytes(dir / "DATA.BIN", bytes);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(1000)}});
        DialogUnderTest t(Q(dir / "DATA.BIN"));
        t.Execute();
        QCOMPARE(t.boxes, QStringList());
        std::filesystem::rename(dir / "DATA.BIN", dir / "DATA.BIN.old");

        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Q(dir / dropped.toStdString()))});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&t.dialog, &enter);
        QVERIFY(enter.isAccepted());
        QCoreApplication::sendEvent(&t.dialog, &drop);
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());
        QTest::keyClick(t.Edit(), Qt::Key_Return);
        QVERIFY2(t.boxes.isEmpty(), qPrintable(t.boxes.join(" / ")));
        QCOMPARE(t.dialog.Mode(), kModeRestore);
        QCOMPARE(ReadFileBytes(dir / "DATA.BIN"), bytes);
    }

    void DropEventReachesTheDialog() {
        DialogUnderTest t;
        QVERIFY(t.dialog.acceptDrops());
        QVERIFY(!t.Edit()->acceptDrops());  // a drop on the box is the dialog's, not text
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile("/tmp/dropped.bin")});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&t.dialog, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&t.dialog, &drop);
        QCOMPARE(t.Edit()->text(), QStringLiteral("/tmp/dropped.bin"));
    }

    void AboutBoxShowsTheVersion_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }
    void AboutBoxShowsTheVersion() {
        QFETCH(int, key);
        CAboutDlg about;
        about.show();
        QCOMPARE(about.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報 Zelto"));
        QCOMPARE(about.Get<QLabel>(kVersionLabelId)->text(), QStringLiteral("Ver 1.4"));
        QVERIFY(about.Get<QLabel>(kProductLabelId)->text() ==
                QStringLiteral("Zelto for Windows95"));
        QTest::keyClick(&about, Qt::Key(key));
        QVERIFY(!about.isVisible());
    }

    // The context menu's entry opens a fresh about box each time; closing it leaves the
    // main dialog as it was.
    void AboutEntryOpensTheAboutBox() {
        DialogUnderTest t(QStringLiteral("/in/put"));
        t.Radio(kRestoreRadioId)->click();
        QMenu menu;
        QAction* entry = t.dialog.AddAboutEntry(&menu);
        QCOMPARE(entry->text(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Zelto) (&A)..."));
        QStringList versions;
        for (int round = 0; round < 2; ++round) {
            // Runs inside the about box's own loop, once it is up.
            QTimer::singleShot(0, [&] {
                auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
                versions.append(about ? about->Get<QLabel>(kVersionLabelId)->text() : "none");
                if (about) {
                    QTest::keyClick(about, Qt::Key_Escape);
                }
            });
            entry->trigger();
        }
        QCOMPARE(versions, (QStringList{"Ver 1.4", "Ver 1.4"}));
        QCOMPARE(t.Edit()->text(), QStringLiteral("/in/put"));
        QVERIFY(t.Radio(kRestoreRadioId)->isChecked());
        QVERIFY(t.dialog.isVisible());
    }

    // Right click, the menu key and Shift+F10 all bring up a context menu that ends with the
    // about entry; on the input box it is the box's own editing menu with the entry added.
    void ContextMenuCarriesTheAboutEntry_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("onEdit");
        QTest::newRow("menu key on the box") << int(Qt::Key_Menu) << 0 << true;
        QTest::newRow("shift+f10 on the box") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
        QTest::newRow("menu key on a radio") << int(Qt::Key_Menu) << 0 << false;
        QTest::newRow("shift+f10 on a radio")
            << int(Qt::Key_F10) << int(Qt::ShiftModifier) << false;
        QTest::newRow("right click") << 0 << 0 << false;
    }
    void ContextMenuCarriesTheAboutEntry() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, onEdit);
        DialogUnderTest t;
        QWidget* target = onEdit ? static_cast<QWidget*>(t.Edit()) : t.Radio(kSplitRadioId);
        target->setFocus();
        QStringList entries;
        bool editingMenu = false;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                for (QAction* action : menu->actions()) {
                    if (!action->isSeparator()) {
                        entries.append(action->text());
                    }
                }
                // Beside the editing entries: 確認と修復 and the about entry.
                editingMenu = entries.size() > 2;
                menu->close();
            }
        });
        if (key == 0) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    t.dialog.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&t.dialog, &event);
        } else {
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        QVERIFY(entries.size() >= 2);
        QCOMPARE(entries.last(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(Zelto) (&A)..."));
        QCOMPARE(entries[entries.size() - 2], QStringLiteral("確認と修復(&V)..."));
        QCOMPARE(editingMenu, onEdit);
    }

    // F1's help window opens beside the main dialog, never over it, on the screen: without a
    // window manager it could not be moved away.
    void HelpWindowOpensBesideTheDialog() {
        DialogUnderTest t;
        QVERIFY(QTest::qWaitForWindowExposed(&t.dialog));
        QTest::keyClick(t.Edit(), Qt::Key_F1);
        HelpWindow* help = t.dialog.Help();
        QVERIFY(help && help->isVisible());
        const QRect screen = t.dialog.screen()->availableGeometry();
        QVERIFY(QTest::qWaitFor([&] { return help->frameGeometry().isValid(); }));
        QVERIFY2(!help->frameGeometry().intersects(t.dialog.frameGeometry()),
                 qPrintable(QStringLiteral("help %1,%2 %3x%4")
                                .arg(help->frameGeometry().x())
                                .arg(help->frameGeometry().y())
                                .arg(help->frameGeometry().width())
                                .arg(help->frameGeometry().height())));
        QVERIFY(screen.contains(help->frameGeometry()));
        help->close();
    }

    void PlaceBesidePicksASideWhereTheWindowFits_data() {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        const QRect big(0, 0, 1920, 1080);
        QTest::newRow("right, level with the top")
            << QRect(800, 500, 300, 90) << big << QRect(1108, 500, 420, 360);
        QTest::newRow("right, moved up to stay on the screen")
            << QRect(800, 900, 300, 90) << big << QRect(1108, 720, 420, 360);
        QTest::newRow("left at the right edge")
            << QRect(1600, 100, 300, 90) << big << QRect(1172, 100, 420, 360);
        QTest::newRow("below on a narrow screen")
            << QRect(10, 10, 300, 90) << QRect(0, 0, 500, 1000) << QRect(10, 108, 420, 360);
        // 1024x768, the dialog in the middle: no side holds it whole; below has the most room.
        QTest::newRow("smaller, below")
            << QRect(362, 339, 300, 90) << QRect(0, 0, 1024, 768) << QRect(362, 437, 420, 331);
        QTest::newRow("no room: at the right, on the screen")
            << QRect(0, 0, 300, 200) << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 300);
        QTest::newRow("a screen not at 0,0")
            << QRect(1920 + 100, 100, 300, 90) << QRect(1920, 0, 1280, 1024)
            << QRect(2328, 100, 420, 360);
    }
    void PlaceBesidePicksASideWhereTheWindowFits() {
        QFETCH(QRect, owner);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        const QRect got = PlaceBeside(owner, QSize(420, 360), screen, QSize(240, 160));
        QCOMPARE(got, placed);
        QVERIFY(screen.contains(got));
        if (placed.size() != screen.size()) {
            QVERIFY(!got.intersects(owner));
        }
    }

    // Each running copy holds the lowest free slot until it ends; its dialog opens a step
    // further down and right, on the screen. A folder that cannot be used gives slot 0.
    void CopiesOfTheProgramTakeSlotsInTurn() {
        TempDir dir;
        const QString folder = Q(dir.Path());
        auto first = std::make_unique<WindowSlot>(folder);
        WindowSlot second(folder);
        QCOMPARE(first->Index(), 0);
        QCOMPARE(second.Index(), 1);
        first.reset();  // the first copy ended
        QCOMPARE(WindowSlot(folder).Index(), 0);
        QCOMPARE(WindowSlot(folder + "no such folder").Index(), 0);

        const QRect screen(0, 0, 1024, 768);
        const QSize size(304, 76);
        QCOMPARE(CascadedPosition(screen, size, 0), QPoint(359, 345));
        QCOMPARE(CascadedPosition(screen, size, 1), QPoint(383, 369));
        QCOMPARE(CascadedPosition(screen, size, 8), QPoint(359, 345));               // round again
        QCOMPARE(CascadedPosition(QRect(0, 0, 400, 100), size, 7), QPoint(96, 24));  // kept on
    }

    // The browse button's file dialog opens large enough that its columns show their whole
    // texts: a size ("82.0 KiB"), a type, a date with its year, month and day.
    void BrowseDialogShowsItsColumnsWhole() {
        TempDir dir;
        WriteFileBytes(dir / "REPORT.DOC", PatternBytes(84000));
        DialogUnderTest t(Q(dir / "REPORT.DOC"));
        QStringList cut;
        QStringList seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                cut.append("no file dialog");
                return;
            }
            auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            if (list && list->isVisible()) {
                dialog->setViewMode(QFileDialog::Detail);
            }
            QModelIndex name;
            (void)QTest::qWaitFor([&] {
                QAbstractItemModel* model = tree->model();
                for (int row = 0; model && row < model->rowCount(tree->rootIndex()); ++row) {
                    QModelIndex index = model->index(row, 0, tree->rootIndex());
                    if (index.data().toString() == "REPORT.DOC") {
                        name = index;
                    }
                }
                return name.isValid() && !name.siblingAtColumn(3).data().toString().isEmpty();
            });
            const int margin =
                2 * (tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1);
            for (int column = 0; column < 4 && name.isValid(); ++column) {
                const QModelIndex index = name.siblingAtColumn(column);
                const QString text = index.data().toString();
                seen.append(text);
                const int need = tree->fontMetrics().horizontalAdvance(text) + margin;
                const int have = tree->visualRect(index).width() -
                                 (column == 0 ? tree->iconSize().width() + 8 : 0);
                if (have < need || tree->visualRect(index).right() > tree->viewport()->width()) {
                    cut.append(QStringLiteral("%1 (%2 of %3)").arg(text).arg(have).arg(need));
                }
            }
            dialog->reject();
        });
        t.dialog.Get<QPushButton>(kBrowseButtonId)->click();
        QCOMPARE(seen.size(), 4);
        QCOMPARE(cut, QStringList());
    }

    // Qt's own file dialog and editing menu speak Japanese like the program's windows.
    void QtsOwnTextsAreJapanese() {
        QVERIFY(CSplitApp::InstallQtTranslations());
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("開く(&O)"));
    }

  private:
    std::unique_ptr<TempDir> m_config;
};

QTEST_MAIN(MainDialogTest)
#include "main_dialog_test.moc"
