// Draws the README pictures from the real windows: the main dialog, the progress window in the
// middle of a split, the about box and the settings sheet on each tab, each under a plain caption
// bar with its title, in the language of the environment. Usage: zelto_screenshots OUTPUT_FOLDER
// (run by tools/screenshots.sh once in each language).
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTabWidget>
#include <QTemporaryDir>

#include "gui/about_dialog.h"
#include "gui/main_dialog.h"
#include "gui/progress_window.h"
#include "gui/qt_host.h"
#include "gui/settings_sheet.h"
#include "gui/split_app.h"
#include "progress/job_progress_dlg.h"
#include "split/split_messages.h"
#include "text/catalogue.h"

using namespace zelto;
using namespace zelto::gui;

namespace {

// The window's client area under a caption bar, since offscreen windows have no frame.
QImage WithCaption(QWidget* window) {
    QImage client = window->grab().toImage();
    const int bar = 22;
    QImage image(client.width() + 2, client.height() + bar + 1, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    painter.fillRect(1, 1, client.width(), bar - 1, QColor(0x1f, 0x4e, 0x9c));
    painter.setPen(Qt::white);
    painter.setFont(window->font());
    painter.drawText(QRect(8, 1, client.width() - 30, bar - 1), Qt::AlignVCenter,
                     window->windowTitle());
    painter.drawText(QRect(client.width() - 20, 1, 16, bar - 1), Qt::AlignCenter,
                     QStringLiteral("×"));
    painter.drawImage(1, bar, client);
    return image;
}

bool Save(QWidget* window, const QString& path) {
    window->show();
    DrainEvents();
    bool saved = WithCaption(window).save(path);
    qInfo("%s %s", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CSplitApp::Prepare();  // the fonts and translations the program itself uses
    if (argc != 2) {
        qCritical("usage: zelto_screenshots OUTPUT_FOLDER");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;

    CMainDlg mainDialog(QStringLiteral("/home/user/REPORT.DOC"));
    ok &= Save(&mainDialog, out.filePath(QStringLiteral("main-dialog.png")));

    QtHost host(&mainDialog);
    CJobProgressDlg progress(host);
    progress.Create();
    progress.SetRange(0, 3);
    progress.SetStep(1);
    progress.SetStatusText(Format(Tr(split_text::kStatus), {"REPORT.DOC", "REPORT.1"}));
    progress.StepIt();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = qobject_cast<CJobProgressWindow*>(widget);
            window && window->isVisible()) {
            ok &= Save(window, out.filePath(QStringLiteral("progress.png")));
        }
    }
    progress.DestroyWindow();

    CAboutDlg about;
    ok &= Save(&about, out.filePath(QStringLiteral("about.png")));

    // The sheet as a first run shows it: over an empty store, never written (no OK).
    QTemporaryDir noOptions;
    CMyPropertySheet sheet(
        host, nullptr, OptionStore(noOptions.filePath(QStringLiteral("Zelto.reg")).toStdString()));
    ok &= Save(&sheet, out.filePath(QStringLiteral("settings-split.png")));
    sheet.Tabs()->setCurrentIndex(1);
    ok &= Save(&sheet, out.filePath(QStringLiteral("settings-restore.png")));
    return ok ? 0 : 1;
}
