// Where the desktop program's windows come up and how large, on a real X server with and
// without a window manager (tests/system/on_xvfb.sh, a 1024x768 screen): what a window manager
// adds, its frame, counts.
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include "gui/main_dialog.h"
#include "gui/qt_host.h"
#include "x_input_helper.h"

using namespace zelto;
using namespace zelto::gui;

namespace {}  // namespace

class WindowGeometryTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QVERIFY(QGuiApplication::platformName() == QStringLiteral("xcb")); }

    // A box naming a 300-character path stays on a 1024-pixel screen, its frame included,
    // and shows the path whole. The main dialog with that path in its box keeps its width.
    void ALongPathWidensNoWindowPastTheScreen() {
        const QString path = "/tmp/" + QString(150, QLatin1Char('a')) + "/" +
                             QString(145, QLatin1Char('b')) + ".DOC";
        QtHost host(nullptr);
        QRect frame;
        QRect screen;
        QString shown;
        int layoutsWhileShown = -1;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                return;
            }
            (void)QTest::qWaitForWindowExposed(box);
            struct Counter : QObject {
                bool eventFilter(QObject*, QEvent* event) override {
                    layouts += event->type() == QEvent::LayoutRequest;
                    return false;
                }
                int layouts = 0;
            } counter;
            box->installEventFilter(&counter);
            QTest::qWait(500);  // the window manager's frame is known by now
            layoutsWhileShown = counter.layouts;
            box->removeEventFilter(&counter);
            frame = box->frameGeometry();
            screen = box->screen()->availableGeometry();
            shown = box->text();
            box->close();
        });
        host.MessageBox(path.toStdString(), Buttons::Ok);
        QVERIFY2(screen.contains(frame), qPrintable(Describe(frame) + " on " + Describe(screen)));
        QCOMPARE(shown, path);
        // Qt's sizing and the fit do not take turns: Qt's own box asks for one layout too.
        QVERIFY2(layoutsWhileShown >= 0 && layoutsWhileShown <= 1,
                 qPrintable(QString::number(layoutsWhileShown)));

        CMainDlg dialog{QString()};
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const int width = dialog.frameGeometry().width();
        dialog.Get<QLineEdit>(kInputEditId)->setText(path);
        QTest::qWait(100);
        QCOMPARE(dialog.frameGeometry().width(), width);
    }
};

QTEST_MAIN(WindowGeometryTest)
#include "window_geometry_xtest.moc"
