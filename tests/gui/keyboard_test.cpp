// The keyboard in the desktop program's windows, driven by real key events: the radio groups
// of the main dialog and the split page, F1 on the main dialog, and the keyboard coming back to
// the main dialog when the about box or the settings sheet closes (also run on a real X server
// without a window manager, where nobody else hands it back).
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QtTest>

#include "app/job_driver.h"
#include "gui/about_dialog.h"
#include "gui/help_window.h"
#include "gui/input_choice.h"
#include "gui/main_dialog.h"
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
        QCOMPARE(FocusAfter(sheet, {kBacktab, kTab, kTab, kTab}),
                 (QList<int>{kSizeGivenId, kCutSizeEditId, kCutPartsEditId, kFirstExt001Id}));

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

  private:
    std::unique_ptr<ConfigFolder> m_config;
};

QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
