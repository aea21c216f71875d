#include "gui/split_app.h"

#include <QApplication>

#include "gui/main_dialog.h"
#include "gui/resources.h"

namespace zelto::gui {

QString CSplitApp::CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}

int CSplitApp::Run(int& argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setWindowIcon(ResourceIcon(kAppIconId));
    // Lets the desktop match our windows to zelto.desktop (its icon, its name).
    QGuiApplication::setDesktopFileName(QStringLiteral("zelto"));
    CMainDlg dialog(CommandLineText(QApplication::arguments()));
    dialog.exec();
    return 0;
}

}  // namespace zelto::gui
