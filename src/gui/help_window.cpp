#include "gui/help_window.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "gui/resources.h"

namespace zelto::gui {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("help_window"));
    setWindowTitle(QStringLiteral("Zelto ヘルプ"));
    setWindowIcon(ResourceIcon(kAppIconId));
    // A reading window beside the sheet: it does not block the sheet it was asked from.
    setModal(false);
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(420, 360);
}

QString HelpWindow::TopicPath(int context) {
    return QStringLiteral(":/res/help/context%1.html").arg(context);
}

QString HelpWindow::TopicHtml(int context) {
    QFile file(TopicPath(context));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

bool HelpWindow::ShowTopic(int context) {
    m_context = context;
    QString html = TopicHtml(context);
    bool found = !html.isEmpty();
    if (found) {
        m_browser->setHtml(html);
    } else {
        m_browser->setPlainText(QStringLiteral("ヘルプの項目 %1 はありません。").arg(context));
    }
    show();
    raise();
    activateWindow();
    return found;
}

}  // namespace zelto::gui
