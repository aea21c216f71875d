// One font everywhere: once the program has made the dialog font its own, the windows Qt
// builds by itself (message boxes, menus, the help window, the file dialog) use it too.
#include <QFileDialog>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QTextBrowser>
#include <QtTest>

#include "gui/dialog_builder.h"
#include "gui/help_window.h"
#include "gui/main_dialog.h"
#include "gui/split_app.h"
#include "text/language.h"

using namespace zelto::gui;

class AppFontTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        zelto::SetLanguage(zelto::Language::Japanese);  // the texts these tests check
    }
    void EveryWindowUsesTheDialogFont() {
        CSplitApp::Prepare();  // as the program starts
        const QFontInfo dialog(DialogFont(*DialogTemplate::Load(kMainTemplateId)));
        QVERIFY(!dialog.fixedPitch());

        QMessageBox box;
        box.setText(QStringLiteral("分割を始めます。"));
        QMenu menu;
        HelpWindow help;
        QFileDialog files;
        files.setOption(QFileDialog::DontUseNativeDialog);
        QList<QWidget*> widgets{&box, &menu, help.Browser(), &files};
        widgets.append(files.findChild<QListView*>());
        for (QWidget* widget : widgets) {
            QVERIFY(widget);
            const QFontInfo info(widget->font());
            QCOMPARE(info.family(), dialog.family());
            QCOMPARE(info.pointSize(), dialog.pointSize());
        }
    }
};

QTEST_MAIN(AppFontTest)
#include "app_font_test.moc"
