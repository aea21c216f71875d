// The main dialog's settings button opens the settings sheet.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "app/job_driver.h"
#include "gui/main_dialog.h"
#include "settings_fixture.h"
#include "text/language.h"

using namespace zelto;
using namespace zelto::gui;
using namespace zelto::gui::testing_support;

class SettingsButtonTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        SetLanguage(Language::Japanese);  // the texts these tests check
        m_config = std::make_unique<ConfigFolder>();
    }
    void init() { ConfigFolder::Clear(); }

    // The main dialog's settings button runs the sheet modally over the dialog and stores
    // what its OK stores.
    void SettingsButtonRunsTheSheet() {
        CMainDlg dialog(QString{});
        dialog.show();
        CMyPropertySheet* seen = nullptr;
        QTimer::singleShot(0, [&] {
            seen = qobject_cast<CMyPropertySheet*>(QApplication::activeModalWidget());
            if (seen) {
                QCOMPARE(seen->parentWidget(), &dialog);
                seen->OkButton()->click();
            }
        });
        dialog.Get<QPushButton>(kSettingsButtonId)->click();
        QVERIFY(seen);
        QCOMPARE(ReadSplitOptions(Store()).cutSize, 1457664);
        QVERIFY(!ReadKey(kPasteKey));
    }

  private:
    std::unique_ptr<ConfigFolder> m_config;
};

QTEST_MAIN(SettingsButtonTest)
#include "settings_button_test.moc"
