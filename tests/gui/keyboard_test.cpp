// The keyboard in the desktop program's windows, driven by real key events: the radio groups
// of the main dialog and the split page, F1 on the main dialog, and the keyboard coming back to
// the main dialog when the about box or the settings sheet closes (also run on a real X server
// without a window manager, where nobody else hands it back).
#include <QApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include "app/job_driver.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/input_choice.h"
#include "gui/main_dialog.h"
#include "gui/qt_host.h"
#include "settings_fixture.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;
using namespace zelto::gui::testing_support;

namespace {

// The control ID of the widget that has the focus in `window`, or 0.
int FocusedId(QWidget* window) {
    QWidget* focus = window->focusWidget();
    return focus ? focus->property("controlId").toInt() : 0;
}

// A key press where the user's key goes: to the focused control of `window`.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focus = window->focusWidget();
    QTest::keyClick(focus ? focus : window, key, modifiers);
}

// Presses each key in turn and lists the control that has the focus after each.
QList<int> FocusAfter(QWidget* window, const QList<int>& keys) {
    QList<int> ids;
    for (int key : keys) {
        if (key < 0) {
            Press(window, Qt::Key(-key), Qt::ShiftModifier);
        } else {
            Press(window, Qt::Key(key));
        }
        ids.append(FocusedId(window));
    }
    return ids;
}

bool OnX() {
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// A key as the user presses it: on X a real one (xdotool, `xName` in its names, "alt+r",
// "y"), which goes where the X server sends the keyboard; offscreen, Qt's key event to the
// focused window.
void UserKey(const char* xName, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    if (OnX()) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), xName});
        QTest::qWait(50);  // the server's events reach Qt's queue
        QCoreApplication::processEvents();
    } else if (QWidget* focus = QApplication::focusWidget()) {
        QTest::keyClick(focus, key, modifiers);
    }
}

// Text as a Japanese input method hands it over once its word is chosen: a commit to the
// focused control (no key of the keyboard types a full-width digit).
void Commit(const QString& text) {
    if (QWidget* focus = QApplication::focusWidget()) {
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(focus, &event);
    }
}

// Waits until `window` is the active one and, on X, holds the keyboard.
bool Ready(QWidget* window) {
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 5000)) {
        return false;
    }
    QTest::qWait(OnX() ? 100 : 0);
    return true;
}

constexpr int kTab = Qt::Key_Tab;
constexpr int kBacktab = -Qt::Key_Tab;  // Shift+Tab
constexpr int kLeft = Qt::Key_Left;
constexpr int kRight = Qt::Key_Right;
constexpr int kUp = Qt::Key_Up;
constexpr int kDown = Qt::Key_Down;

}  // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetLanguage(Language::Japanese);  // the texts these tests check
        m_config = std::make_unique<ConfigFolder>();
    }
    void init() { ConfigFolder::Clear(); }

    // Tab into the group lands on the checked button, whichever it is, and Tab leaves the
    // group at once: the group is one stop.
    void TabLandsOnTheCheckedButtonOfTheMainDialog_data() {
        QTest::addColumn<int>("checked");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<int>>("focus");
        QTest::newRow("split, forward")
            << int(kSplitRadioId) << QList<int>{kTab, kTab} << QList<int>{1001, 1};
        QTest::newRow("restore, forward")
            << int(kRestoreRadioId) << QList<int>{kTab, kTab} << QList<int>{1002, 1};
        QTest::newRow("restore, back from 実行")
            << int(kRestoreRadioId) << QList<int>{kTab, kTab, kBacktab, kBacktab}
            << QList<int>{1002, 1, 1002, 1005};
    }
    void TabLandsOnTheCheckedButtonOfTheMainDialog() {
        QFETCH(int, checked);
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, focus);
        CMainDlg dialog{QString()};
        dialog.show();
        dialog.Get<QRadioButton>(checked)->click();
        dialog.Get<QPushButton>(kBrowseButtonId)->setFocus();
        QCOMPARE(FocusAfter(&dialog, keys), focus);
    }

    // The arrows move through the group in template order, wrapping around, and check the
    // button they reach, whether or not the button they leave was checked.
    void ArrowsMoveAndSelectInTheMainDialog() {
        CMainDlg dialog{QString()};
        dialog.show();
        dialog.Get<QRadioButton>(kSplitRadioId)->setFocus();
        QCOMPARE(FocusAfter(&dialog, {kRight}), QList<int>{1002});
        QVERIFY(dialog.Get<QRadioButton>(kRestoreRadioId)->isChecked());
        dialog.UpdateData(true);
        QCOMPARE(dialog.Mode(), kModeRestore);
        QCOMPARE(FocusAfter(&dialog, {kDown, kUp, kLeft}), (QList<int>{1001, 1002, 1001}));
        QVERIFY(dialog.Get<QRadioButton>(kSplitRadioId)->isChecked());
        QVERIFY(!dialog.Get<QRadioButton>(kRestoreRadioId)->isChecked());

        // From a button that has the focus but is not checked (clicked into focus elsewhere).
        dialog.Get<QRadioButton>(kRestoreRadioId)->setFocus();
        QCOMPARE(FocusAfter(&dialog, {kLeft}), QList<int>{1001});
        QVERIFY(dialog.Get<QRadioButton>(kSplitRadioId)->isChecked());
    }

    // The split page's two groups: Tab reaches "ｻｲｽﾞ指定" and ".001" when they are checked, the
    // count box of "分割数" lies between the size box and the numbering, and the arrows run the
    // preset handler of the button they check.
    void SplitPageGroupsTakeTheKeyboard() {
        Store().WriteKey(kCutKey,
                         {{"CutSize", RegValue::Number(500)}, {"FirstExt", RegValue::Number(1)}});
        SheetUnderTest t;
        QWidget* sheet = &t.sheet;
        t.SplitEdit(kCutSizeEditId)->setFocus();
        // The count box of "分割数" is off while that choice is: Tab passes it by.
        QCOMPARE(FocusAfter(sheet, {kBacktab, kTab, kTab, kTab}),
                 (QList<int>{kSizeGivenId, kCutSizeEditId, kFirstExt001Id, kExtZeroCheckId}));

        t.SplitButton(kSizeGivenId)->setFocus();
        // "分割数", then a wrap to the first
        QCOMPARE(FocusAfter(sheet, {kDown, kDown}), (QList<int>{kPartsChoiceId, kSize640KId}));
        QCOMPARE(t.CheckedSizeButton(), kSize640KId);
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("637952"));
        QCOMPARE(FocusAfter(sheet, {kRight, kRight}), (QList<int>{2002, 2003}));
        QCOMPARE(t.CheckedSizeButton(), 2003);
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("1457664"));
        QCOMPARE(FocusAfter(sheet, {kUp, kUp, kUp, kUp}),
                 (QList<int>{2002, 2001, kPartsChoiceId, kSizeGivenId}));
        QCOMPARE(t.CheckedSizeButton(), kSizeGivenId);
        QCOMPARE(t.SplitEdit(kCutSizeEditId)->text(), QStringLiteral("637952"));  // kept

        t.SplitButton(kFirstExt001Id)->setFocus();
        QCOMPARE(FocusAfter(sheet, {kDown}), QList<int>{kFirstExt000Id});
        QVERIFY(t.SplitButton(kFirstExt000Id)->isChecked());
        QCOMPARE(t.Boxes(), QStringList());
        t.Ok();
        QCOMPARE(ReadSplitOptions(Store()).cutSize, 637952);
        QCOMPARE(ReadSplitOptions(Store()).firstExt, 0);
    }

    // F1 asks for the help of the choice the radio buttons show right now, read or not.
    void F1OpensTheHelpOfTheCurrentChoice() {
        CMainDlg dialog{QString()};
        dialog.show();
        std::vector<int> asked;
        dialog.SetHelpRequest([&](int context) { asked.push_back(context); });
        dialog.Get<QLineEdit>(kInputEditId)->setFocus();
        Press(&dialog, Qt::Key_F1);
        dialog.Get<QRadioButton>(kSplitRadioId)->setFocus();
        Press(&dialog, Qt::Key_Right);  // 復元
        Press(&dialog, Qt::Key_F1);
        QCOMPARE(asked, (std::vector<int>{8, 16}));

        dialog.SetHelpRequest(nullptr);  // the real help window
        Press(&dialog, Qt::Key_F1);
        QVERIFY(dialog.Help() && dialog.Help()->isVisible());
        QCOMPARE(dialog.Help()->Context(), 16);
        QVERIFY(dialog.Help()->Browser()->toPlainText().contains(QStringLiteral("復元先")));
    }

    // When the about box or the settings sheet closes, the main dialog has the keyboard again:
    // a Tab goes to its controls at once. On X the Tab is a real key press (xdotool), so it
    // goes where the X server sends keys, not where Qt believes the focus is.
    void TheMainDialogHasTheKeyboardAfterAModalWindow_data() {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("about box") << false;
        QTest::newRow("settings sheet") << true;
    }
    void TheMainDialogHasTheKeyboardAfterAModalWindow() {
        QFETCH(bool, sheet);
        const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
        // Away from every window: on X the keyboard would otherwise follow the pointer.
        QCursor::setPos(0, 0);
        CMainDlg dialog{QString()};
        bool closed = false;
        bool activeAgain = false;
        bool tabReached = false;
        QTimer::singleShot(0, &dialog, [&] {
            (void)QTest::qWaitForWindowActive(&dialog, 1000);
            dialog.Get<QLineEdit>(kInputEditId)->setFocus();
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                if (modal && modal != &dialog) {
                    (void)QTest::qWaitForWindowActive(modal, 1000);
                    QTest::qWait(100);  // the X server has given it the keyboard by now
                    closed = true;
                    QTest::keyClick(modal, Qt::Key_Escape);
                }
            });
            if (sheet) {
                dialog.Get<QPushButton>(kSettingsButtonId)->click();
            } else {
                dialog.OnAbout();
            }
            activeAgain = QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; });
            if (onX) {
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QStringLiteral("Tab")});
            } else if (QWindow* focus = QGuiApplication::focusWindow()) {
                QTest::keyClick(focus, Qt::Key_Tab);
            }
            tabReached =
                QTest::qWaitFor([&] { return FocusedId(&dialog) == kBrowseButtonId; }, 2000);
            dialog.done(QDialog::Rejected);
        });
        dialog.exec();
        QVERIFY(closed);
        QVERIFY(activeAgain);
        QVERIFY(tabReached);
    }

    // F1 opens the help window with the keyboard; Esc closes it and the main dialog has the
    // keyboard again. On X every key is a real one: without a window manager the X server
    // would send the Tab to the root window.
    void TheMainDialogHasTheKeyboardAfterTheHelpWindow() {
        const bool onX = QGuiApplication::platformName() == QStringLiteral("xcb");
        QCursor::setPos(0, 0);  // on X the keyboard would otherwise follow the pointer
        CMainDlg dialog{QString()};
        dialog.show();
        dialog.activateWindow();  // as the modal run does
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        dialog.Get<QLineEdit>(kInputEditId)->setFocus();
        auto key = [&](Qt::Key qtKey, const char* xName) {
            if (onX) {
                QProcess::execute(QStringLiteral("xdotool"),
                                  {QStringLiteral("key"), QString::fromLatin1(xName)});
            } else if (QWindow* focus = QGuiApplication::focusWindow()) {
                QTest::keyClick(focus, qtKey);
            }
        };
        key(Qt::Key_F1, "F1");
        QVERIFY(QTest::qWaitFor([&] { return dialog.Help() && dialog.Help()->isActiveWindow(); }));
        QTest::qWait(100);  // the X server has given it the keyboard by now
        key(Qt::Key_Escape, "Escape");
        QVERIFY(QTest::qWaitFor([&] { return !dialog.Help()->isVisible(); }));
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
        key(Qt::Key_Tab, "Tab");
        QVERIFY(QTest::qWaitFor([&] { return FocusedId(&dialog) == kBrowseButtonId; }, 2000));
    }

    // Every control of the main dialog is reached by its accelerator (Alt and the letter):
    // the label's goes to the box after it, a radio button's checks it.
    void MainDialogAccelerators() {
        QCursor::setPos(0, 0);
        CMainDlg dialog{QString()};
        int browsed = 0;
        dialog.SetFileChooser([&](const QStringList&, const QString&) {
            ++browsed;
            return std::optional<QString>();
        });
        dialog.show();
        QVERIFY(Ready(&dialog));
        dialog.Get<QPushButton>(kSettingsButtonId)->setFocus();
        UserKey("alt+i", Qt::Key_I, Qt::AltModifier);
        QCOMPARE(FocusedId(&dialog), kInputEditId);
        // A button's accelerator clicks it as a short animation does.
        UserKey("alt+r", Qt::Key_R, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor(
            [&] { return dialog.Get<QRadioButton>(kRestoreRadioId)->isChecked(); }, 2000));
        UserKey("alt+s", Qt::Key_S, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor(
            [&] { return dialog.Get<QRadioButton>(kSplitRadioId)->isChecked(); }, 2000));
        UserKey("alt+b", Qt::Key_B, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return browsed == 1; }, 2000));
    }

    // On the split page: Alt+P chooses "分割数" and opens its count box, which takes a
    // full-width digit as an input method types it; Alt+V turns on the recovery files and
    // their count box; OK stores both.
    void SheetAcceleratorsAndFullWidthDigits() {
        QCursor::setPos(0, 0);
        SheetUnderTest t;
        QVERIFY(Ready(&t.sheet));
        QVERIFY(!t.SplitEdit(kCutPartsEditId)->isEnabled());
        QVERIFY(!t.SplitEdit(kRecoveryCountEditId)->isEnabled());
        UserKey("alt+p", Qt::Key_P, Qt::AltModifier);
        QVERIFY(QTest::qWaitFor([&] { return t.SplitButton(kPartsChoiceId)->isChecked(); }, 2000));
        QVERIFY(t.SplitEdit(kCutPartsEditId)->isEnabled());
        UserKey("Tab", Qt::Key_Tab);  // the size box, then the count box
        UserKey("Tab", Qt::Key_Tab);
        QCOMPARE(FocusedId(&t.sheet), kCutPartsEditId);
        t.SplitEdit(kCutPartsEditId)->selectAll();
        Commit(QStringLiteral("３"));
        QVERIFY(QTest::qWaitFor(
            [&] { return t.SplitEdit(kCutPartsEditId)->text() == QStringLiteral("３"); }, 2000));
        UserKey("alt+v", Qt::Key_V, Qt::AltModifier);
        QVERIFY(
            QTest::qWaitFor([&] { return t.SplitButton(kRecoveryCheckId)->isChecked(); }, 2000));
        QVERIFY(t.SplitEdit(kRecoveryCountEditId)->isEnabled());
        UserKey("Return", Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !t.sheet.isVisible(); }, 2000));
        QCOMPARE(t.Boxes(), QStringList());
        QCOMPARE(ReadSplitOptions(Store()).cutParts, 3);
        QCOMPARE(ReadSplitOptions(Store()).recovery, 1);
    }

    // Tab goes through the split page as it reads: the size group, the numbering group, then
    // the switches row by row (left, right), the folder and its browser, then the sheet's
    // buttons. Each group is one stop, on its checked button.
    void SplitPageTabOrderReadsThePage() {
        Store().WriteKey(kCutKey, {{"Recovery", RegValue::Number(2)}});
        SheetUnderTest t;
        QWidget* sheet = &t.sheet;
        t.SplitButton(2003)->setFocus();  // 1.44MByte, checked by the jobs' default
        const QList<int> keys(12, kTab);
        QCOMPARE(FocusAfter(sheet, keys),
                 (QList<int>{kCutSizeEditId, kFirstExt000Id, kExtZeroCheckId, kBatFileCheckId,
                             kCutMessageCheckId, kZltFileCheckId, kSumFileCheckId, kShFileCheckId,
                             kRecoveryCheckId, kRecoveryCountEditId, kCutPathEditId,
                             kPageBrowseButtonId}));
    }

    // The question boxes answer to Y and N in both languages (はい(&Y) / いいえ(&N)).
    void QuestionBoxesTakeYAndN_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Japanese, y") << Language::Japanese << "y" << int(Answer::Yes);
        QTest::newRow("Japanese, n") << Language::Japanese << "n" << int(Answer::No);
        QTest::newRow("English, n") << Language::English << "n" << int(Answer::No);
    }
    void QuestionBoxesTakeYAndN() {
        QFETCH(Language, language);
        QFETCH(QString, key);
        QFETCH(int, answer);
        SetLanguage(language);
        QCursor::setPos(0, 0);
        QtHost host(nullptr);
        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (box && Ready(box)) {
                pressed = true;
                const QByteArray name = key.toLatin1();
                UserKey(name.constData(), key == QStringLiteral("y") ? Qt::Key_Y : Qt::Key_N);
            }
        });
        const Answer given = host.MessageBox(Tr("分割を始めます。"), Buttons::YesNo);
        SetLanguage(Language::Japanese);
        QVERIFY(pressed);
        QCOMPARE(int(given), answer);
    }

  private:
    std::unique_ptr<ConfigFolder> m_config;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
