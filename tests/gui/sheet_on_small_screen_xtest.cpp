// The settings sheet on a screen too small for it: 800x600 at QT_SCALE_FACTOR=2 leaves 400x300
// pixels of Qt's, and the sheet needs about 400x360. Run on Xvfb with and without a window
// manager (tests/system/CMakeLists.txt). The whole sheet stays on the screen, its buttons in
// view and reached by a real click, and its pages scroll to the control the keyboard is on.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QtTest>

#include "gui/main_dialog.h"
#include "gui/settings_sheet.h"
#include "gui/split_settings_page.h"
#include "settings/option_store.h"
#include "temp_dir.h"
#include "text/language.h"
#include "x_input_helper.h"

using namespace zelto;
using namespace zelto::gui;

namespace {}  // namespace

class SheetOnSmallScreenTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        QVERIFY(QGuiApplication::platformName() == QStringLiteral("xcb"));
        m_config = std::make_unique<zelto::testing::TempDir>();
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(m_config->Path()));
    }

    void SheetFitsAndItsButtonsAreReached_data() {
        QTest::addColumn<Language>("language");
        QTest::addColumn<bool>("byClick");  // Cancel clicked, or OK by Enter
        QTest::newRow("Japanese, Enter") << Language::Japanese << false;
        QTest::newRow("English, click on Cancel") << Language::English << true;
    }
    void SheetFitsAndItsButtonsAreReached() {
        QFETCH(Language, language);
        QFETCH(bool, byClick);
        SetLanguage(language);
        std::remove(OptionStore::DefaultPath().c_str());
        CMainDlg dialog{QString()};
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QRect screen, frame;
        QStringList outside;
        bool scrolled = false, followed = false, pressed = false;
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CMyPropertySheet*>(QApplication::activeModalWidget());
            if (!sheet || !QTest::qWaitForWindowExposed(sheet)) {
                return;
            }
            // The window manager frames and places the sheet when it gets to it, which on a
            // busy machine is late: wait for the frame to stand on the screen (the check below
            // says so when it never does).
            screen = sheet->screen()->availableGeometry();
            (void)QTest::qWaitFor([&] { return screen.contains(sheet->frameGeometry()); }, 30000);
            QTest::qWait(100);
            frame = sheet->frameGeometry();
            for (QPushButton* button : {sheet->OkButton(), sheet->CancelButton(),
                                        sheet->ApplyButton(), sheet->HelpButton()}) {
                if (!screen.contains(GlobalRect(button))) {
                    outside << button->text();
                }
            }
            auto* area = sheet->findChild<QScrollArea*>(QStringLiteral("sheet_scroll"));
            scrolled = area && area->viewport()->size() != sheet->Tabs()->size();
            // The folder box, at the bottom of the page: reached from the keyboard, it is
            // scrolled into view.
            QWidget* folder = sheet->SplitPage().Control(kCutPathEditId);
            // Keys go to the window that has the X focus: the sheet, once it is given it.
            (void)QTest::qWaitFor([&] { return sheet->isActiveWindow(); }, 30000);
            sheet->SplitPage().Control(kShFileCheckId)->setFocus();
            Xdotool({"key", "Tab", "Tab"});  // the recovery box, then the folder box
            // followed says whether it came.
            (void)QTest::qWaitFor([&] { return folder->hasFocus(); }, 30000);
            QTest::qWait(100);
            followed = folder->hasFocus() && area &&
                       GlobalRect(area->viewport()).contains(GlobalRect(folder));
            pressed = byClick ? ClickAt(sheet->CancelButton()) : Xdotool({"key", "Return"});
            if (!QTest::qWaitFor([&] { return !sheet->isVisible(); }, 30000)) {
                sheet->reject();  // the test fails below, and goes on
                pressed = false;
            }
        });
        dialog.Get<QPushButton>(kSettingsButtonId)->click();
        SetLanguage(Language::Japanese);
        QVERIFY2(screen.contains(frame), qPrintable(Describe(frame) + " on " + Describe(screen)));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(", ")));
        QVERIFY(scrolled);
        QVERIFY(followed);
        QVERIFY(pressed);
        // OK by Enter stored the page; Cancel stored nothing.
        QCOMPARE(OptionStore::ForCurrentUser().ReadKey(kCutKey).has_value(), !byClick);
    }

  private:
    std::unique_ptr<zelto::testing::TempDir> m_config;
};

QTEST_MAIN(SheetOnSmallScreenTest)
#include "sheet_on_small_screen_xtest.moc"
