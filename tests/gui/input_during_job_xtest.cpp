// The desktop program on a real X server, driven by real input while a job copies a large
// piece: a click on 中止, Esc, Enter and the close box (the window manager's WM_DELETE_WINDOW)
// of the progress window, and the close box of the main dialog. Run with and without a window
// manager (tests/system/on_x.sh). Each press is made once the first piece is half written, and
// the stop question must come at the end of that piece.
#include <xcb/xcb.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QtTest>
#include <chrono>

#include "gui/input_choice.h"
#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/verify_window.h"
#include "settings/option_store.h"
#include "temp_dir.h"
#include "x_input_helper.h"

using namespace zelto;
using namespace zelto::gui;
using zelto::testing::FileExists;
using zelto::testing::PatternBytes;
using zelto::testing::ReadFileBytes;
using zelto::testing::TempDir;
using zelto::testing::WriteFileBytes;

namespace {

constexpr std::int64_t kPiece = 24 * 655360 + 3;  // many chunks: many keep-alive calls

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

// What the window manager sends for a click on a window's close box, from a connection of its
// own as the window manager's is.
bool SendDeleteWindow(QWidget* window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr);
        xcb_atom_t result = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // A round trip: the server has handled the message before this connection goes.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

// Whether the X server sends the keyboard to `window` itself: what a user sees before pressing
// a key. Qt may call a window active a moment before the window manager has moved the focus.
bool HasXFocus(QWidget* window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool focused = false;
    if (!xcb_connection_has_error(connection)) {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        focused = reply && reply->focus == static_cast<xcb_window_t>(window->winId());
        std::free(reply);
    }
    xcb_disconnect(connection);
    return focused;
}

// Waits here are for a thing to happen; their minute is only a safety net, long enough for a
// loaded machine's X server and window manager.
constexpr int kSafetyNetMs = 60000;

bool WaitForXFocus(QWidget* window) {
    return QTest::qWaitFor([&] { return HasXFocus(window); }, kSafetyNetMs);
}

// Sees the end of a press as the program is handed it: a mouse button or a key let go, or a
// close request from the window manager's side. Made by another process and sent through the X
// server, a press reaches the program at a time no fixed wait can promise on a loaded machine.
class PressSeen : public QObject {
  public:
    PressSeen() { QApplication::instance()->installEventFilter(this); }
    ~PressSeen() override { QApplication::instance()->removeEventFilter(this); }
    bool Seen() const { return m_seen; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonRelease:
            case QEvent::KeyRelease:
            case QEvent::Close:
                m_seen = true;
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_seen = false;
};

// A main dialog running modally, as in the program, whose boxes are answered by a script.
struct JobUnderTest {
    JobUnderTest() : dialog(QString()) {
        dialog.Host().SetKeepAliveInterval(std::chrono::milliseconds(0));
        dialog.Host().SetBoxHook([this](const std::string& text, Buttons buttons) {
            boxes.append(Q(text));
            if (onBox) {
                onBox(Q(text));
            }
            return buttons == Buttons::Ok ? Answer::Ok : answer;
        });
    }

    // Runs the job of `input` in `mode` from the dialog's modal loop. `press` is called once,
    // inside the job, when the progress window's status line first contains `midPiece`; the
    // copy goes on only once the program has been handed the events it made.
    void Run(const std::string& input, int mode, const QString& midPiece,
             const std::function<bool(CJobProgressWindow*)>& press) {
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            CJobProgressWindow* window = OpenProgressWindow();
            if (pressed || !window || !window->StatusLine()->text().contains(midPiece)) {
                return;
            }
            pressed = true;
            // The window is on screen and has the keyboard, as for a user who presses a key.
            if (QTest::qWaitForWindowExposed(window, kSafetyNetMs) && WaitForXFocus(window)) {
                const PressSeen seen;
                pressMade =
                    press(window) && QTest::qWaitFor([&] { return seen.Seen(); }, kSafetyNetMs);
            }
        });
        QTimer::singleShot(0, &dialog, [&] {
            dialog.Get<QLineEdit>(kInputEditId)->setText(Q(input));
            dialog.Get<QRadioButton>(mode == kModeSplit ? kSplitRadioId : kRestoreRadioId)->click();
            // The user works in the dialog before the job starts. A window manager that keeps
            // new windows from taking the focus from the one in use judges by the time of the
            // user's last input; without it, the progress window may open behind the dialog.
            // The job starts once the program has been handed the click.
            QLineEdit* edit = dialog.Get<QLineEdit>(kInputEditId);
            if (QTest::qWaitForWindowExposed(&dialog, kSafetyNetMs) && WaitForXFocus(&dialog)) {
                const PressSeen seen;
                if (ClickAt(edit)) {
                    static_cast<void>(QTest::qWaitFor([&] { return seen.Seen(); }, kSafetyNetMs));
                }
            }
            look.start();
            dialog.Get<QPushButton>(kIdOk)->click();
            look.stop();
            jobDone = true;
            QTest::qWait(settleMs);  // input still on its way is served before the end
            if (dialog.isVisible()) {
                dialog.done(QDialog::Accepted);
            }
        });
        dialog.exec();
    }

    CMainDlg dialog;
    QStringList boxes;
    Answer answer = Answer::Yes;
    std::function<void(const QString&)> onBox;
    bool pressed = false;
    bool pressMade = false;
    bool jobDone = false;
    int settleMs = 0;
};

bool ClickCancel(CJobProgressWindow* window) {
    return ClickAt(window->Get<QPushButton>(kIdCancel));
}

bool PressKey(const QString& key) {
    return Xdotool({"key", key});
}

}  // namespace

class InputDuringJobTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(QGuiApplication::platformName() == QStringLiteral("xcb"));
        m_config = std::make_unique<TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config->Path()));
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutSize", RegValue::Number(kPiece)}});
        m_dir = std::make_unique<TempDir>();
        WriteFileBytes(*m_dir / "BIG.DAT", PatternBytes(3 * kPiece));
        // The set the restores read: pieces BIG.0 to BIG.2 and their list.
        JobUnderTest split;
        split.Run(*m_dir / "BIG.DAT", kModeSplit, QStringLiteral("no press"), {});
        QCOMPARE(split.boxes, QStringList());
        std::filesystem::create_directories(*m_dir / "set");
        for (const char* name : {"BIG.0", "BIG.1", "BIG.2", "BIG.zlt"}) {
            std::filesystem::rename(*m_dir / name, *m_dir / "set/" + name);
        }
    }
    void init() {
        std::filesystem::remove_all(*m_dir / "out");
        std::filesystem::remove(*m_dir / "set/BIG.DAT");
    }

    // Every way of saying stop, made while the first piece is half copied, is taken then and
    // asked at the end of that piece; Yes stops the job there.
    void StopDuringALargePieceIsAskedAtItsEnd_data() {
        QTest::addColumn<QString>("job");
        QTest::addColumn<QString>("how");
        // The join is the restore from a first piece (BIG.0), without the list.
        for (const char* job : {"split", "restore", "join"}) {
            for (const char* how : {"click", "Escape", "Return", "close box"}) {
                QTest::addRow("%s, %s", job, how)
                    << QString::fromLatin1(job) << QString::fromLatin1(how);
            }
        }
    }
    void StopDuringALargePieceIsAskedAtItsEnd() {
        QFETCH(QString, job);
        QFETCH(QString, how);
        const bool split = job == "split";
        const int mode = split ? kModeSplit : kModeRestore;
        const std::string input = split              ? *m_dir / "BIG.DAT"
                                  : job == "restore" ? *m_dir / "set/BIG.zlt"
                                                     : *m_dir / "set/BIG.0";
        // The split writes its pieces apart; the restore reads the set and writes beside it.
        const std::string out = split ? *m_dir / "out/" : *m_dir / "set/";
        std::filesystem::create_directories(out);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutPath", RegValue::Text(out)}});
        JobUnderTest t;
        QString statusAtQuestion;
        bool secondPieceStarted = true;
        const QString stop = split ? QStringLiteral("分割を中止してもよろしいですか?")
                                   : QStringLiteral("復元を中止してもよろしいですか?");
        t.onBox = [&](const QString& text) {
            if (text == stop) {
                CJobProgressWindow* window = OpenProgressWindow();
                statusAtQuestion = window ? window->StatusLine()->text() : QString();
                secondPieceStarted = split && FileExists(out + "BIG.1");
            }
        };
        t.Run(input, mode, split ? QStringLiteral("BIG.0") : QStringLiteral("BIG.0 "),
              [&](CJobProgressWindow* window) {
                  if (how == "click") {
                      return ClickCancel(window);
                  }
                  if (how == "close box") {
                      return SendDeleteWindow(window);
                  }
                  return PressKey(how);
              });
        QVERIFY2(t.pressMade, qPrintable(t.boxes.join(" / ")));
        const QString failed = split ? QStringLiteral("ファイルの分割に失敗しました。")
                                     : QStringLiteral("ファイルの復元に失敗しました。");
        QCOMPARE(t.boxes, (QStringList{stop, failed}));
        QVERIFY2(statusAtQuestion.startsWith(split ? "BIG.DAT" : "BIG.0"),
                 qPrintable(statusAtQuestion));
        QVERIFY(!secondPieceStarted);
        if (split) {
            QCOMPARE(ReadFileBytes(out + "BIG.0").size(), std::size_t(kPiece));
        } else {
            using Names = std::vector<std::string>;
            QCOMPARE(zelto::testing::ListDir(out), (Names{"BIG.0", "BIG.1", "BIG.2", "BIG.zlt"}));
        }
        QVERIFY(t.dialog.isEnabled());
    }

    // The main dialog's own buttons take no click while its job runs, though the job serves
    // input between its chunks: 実行 clicked during a piece starts no second job, then or later.
    void ClicksOnTheMainDialogDuringAJobStartNothing() {
        const std::string out = *m_dir / "out/";
        std::filesystem::create_directories(out);
        OptionStore::ForCurrentUser().WriteKey(
            kCutKey, {{"CutPath", RegValue::Text(out)}, {"Message", RegValue::Number(1)}});
        JobUnderTest t;
        t.settleMs = 300;
        t.Run(*m_dir / "BIG.DAT", kModeSplit, QStringLiteral("BIG.0"),
              [&](CJobProgressWindow*) { return ClickAt(t.dialog.Get<QPushButton>(kIdOk)); });
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"Message", RegValue::Number(0)}});
        QVERIFY(t.pressMade);
        // One job's questions, once each.
        QCOMPARE(t.boxes,
                 (QStringList{"分割を始めます。", Q(out + "BIG.0を作成します。"),
                              Q(out + "BIG.1を作成します。"), Q(out + "BIG.2を作成します。"),
                              "復元用Batファイルを作成します", "復元用Zltファイルを作成します"}));
        QCOMPARE(ReadFileBytes(out + "BIG.2"), PatternBytes(3 * kPiece).substr(2 * kPiece));
    }

    // The main dialog's close box during a job asks as 中止 does. Yes stops the job at the
    // end of the piece and then closes the program's window; No lets the job finish and the
    // window stays.
    void ClosingTheMainDialogDuringAJobAsks_data() {
        QTest::addColumn<bool>("stop");
        QTest::newRow("Yes: stopped, then closed") << true;
        QTest::newRow("No: finished, and open") << false;
    }
    void ClosingTheMainDialogDuringAJobAsks() {
        QFETCH(bool, stop);
        const std::string out = *m_dir / "out/";
        std::filesystem::create_directories(out);
        OptionStore::ForCurrentUser().WriteKey(kCutKey, {{"CutPath", RegValue::Text(out)}});
        JobUnderTest t;
        t.answer = stop ? Answer::Yes : Answer::No;
        bool closedDuringJob = false;
        t.onBox = [&](const QString&) { closedDuringJob |= !t.dialog.isVisible(); };
        t.Run(*m_dir / "BIG.DAT", kModeSplit, QStringLiteral("BIG.0"),
              [&](CJobProgressWindow*) { return SendDeleteWindow(&t.dialog); });
        QVERIFY(t.pressMade);
        QVERIFY(t.jobDone);
        QVERIFY(!closedDuringJob);
        if (stop) {
            QCOMPARE(t.boxes, (QStringList{"分割を中止してもよろしいですか?",
                                           "ファイルの分割に失敗しました。"}));
            QCOMPARE(t.dialog.result(), int(QDialog::Rejected));  // closed, not by the test
            QVERIFY(!FileExists(out + "BIG.1"));
        } else {
            QCOMPARE(t.boxes, QStringList{"分割を中止してもよろしいですか?"});
            QCOMPARE(t.dialog.result(), int(QDialog::Accepted));
            QCOMPARE(ReadFileBytes(out + "BIG.2"), PatternBytes(3 * kPiece).substr(2 * kPiece));
        }
    }

    // The verify window's own Stop, clicked while the verify reads the set (after its first
    // piece), and Esc, which is the same while a job runs: the verify's stop question, and on
    // Yes the verify ends there, short of the set's last piece, in the window itself (no
    // progress window beside it), which stays open with Close back on.
    void StopInTheVerifyWindowStopsTheVerify_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("Escape") << QStringLiteral("Escape");
    }
    void StopInTheVerifyWindowStopsTheVerify() {
        QFETCH(QString, how);
        CMainDlg dialog{Q(*m_dir / "set/BIG.zlt")};
        QStringList boxes;
        dialog.Host().SetBoxHook([&](const std::string& text, Buttons buttons) {
            boxes.append(Q(text));
            return buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
        });
        bool pressed = false, pressMade = false, progressWindow = false;
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            progressWindow = progressWindow || OpenProgressWindow() != nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* window = qobject_cast<CVerifyWindow*>(widget);
                if (pressed || !window || !window->Running() ||
                    window->Rows()->topLevelItemCount() == 0) {
                    continue;
                }
                pressed = true;
                if (QTest::qWaitForWindowExposed(window, kSafetyNetMs) &&
                    (how == "click" || WaitForXFocus(window))) {
                    const PressSeen seen;
                    pressMade = (how == "click" ? ClickAt(window->StopButton()) : PressKey(how)) &&
                                QTest::qWaitFor([&] { return seen.Seen(); }, kSafetyNetMs);
                }
            }
        });
        int rows = -1;
        bool closeOn = false;
        dialog.SetVerifyShown([&](CVerifyWindow& window) {
            rows = window.Rows()->topLevelItemCount();
            closeOn = window.CloseButton()->isEnabled() && !window.StopButton()->isEnabled();
        });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog, kSafetyNetMs));
        look.start();
        dialog.OnVerify();
        look.stop();
        QVERIFY2(pressMade, qPrintable(boxes.join(" / ")));
        QVERIFY(!progressWindow);
        QCOMPARE(boxes, (QStringList{"確認を中止してもよろしいですか?", "確認を中止しました。"}));
        QVERIFY2(rows >= 1 && rows < 3, qPrintable(QString::number(rows)));
        QVERIFY(closeOn);
        QVERIFY(dialog.isEnabled());
    }

  private:
    std::unique_ptr<TempDir> m_config;
    std::unique_ptr<TempDir> m_dir;
};

QTEST_MAIN(InputDuringJobTest)
#include "input_during_job_xtest.moc"
