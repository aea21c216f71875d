#include "gui/help_window.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "gui/resources.h"
#include "text/language.h"

namespace zelto::gui {

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("help_window"));
    setWindowTitle(Translated(QStringLiteral("Zelto ヘルプ")));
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
    // The English topics stand beside the Japanese ones, under the same numbers.
    return (CurrentLanguage() == Language::Japanese
                ? QStringLiteral(":/res/help/context%1.html")
                : QStringLiteral(":/res/help/en/context%1.html"))
        .arg(context);
}

QString HelpWindow::TopicHtml(int context) {
    QFile file(TopicPath(context));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return JoinJapaneseLines(QString::fromUtf8(file.readAll()));
}

QString JoinJapaneseLines(const QString& html) {
    // Kana, kanji, Japanese punctuation and the full- and half-width forms.
    static const QString wide =
        QStringLiteral("[\\x{2E80}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{FF00}-\\x{FFEF}]");
    static const QRegularExpression betweenWide(QStringLiteral("(") + wide +
                                                QStringLiteral(")[ \\t]*\\r?\\n[ \\t]*(?=") + wide +
                                                QStringLiteral(")"));
    // After a Japanese comma or full stop no space follows, whatever comes next ("。0 を").
    static const QRegularExpression afterStop(
        QStringLiteral("([\\x{3001}\\x{3002}])[ \\t]*\\r?\\n[ \\t]*(?=\\S)"));
    QString joined = html;
    joined.replace(betweenWide, QStringLiteral("\\1"));
    return joined.replace(afterStop, QStringLiteral("\\1"));
}

bool HelpWindow::ShowTopic(int context) {
    m_context = context;
    QString html = TopicHtml(context);
    bool found = !html.isEmpty();
    if (found) {
        m_browser->setHtml(html);
    } else {
        m_browser->setPlainText(
            Translated(QStringLiteral("ヘルプの項目 %1 はありません。")).arg(context));
    }
    show();
    raise();
    activateWindow();
    return found;
}

void ShowHelpTopic(QWidget* parent, HelpWindow*& window,
                   const std::function<void(int context)>& request, int context) {
    if (request) {
        request(context);
        return;
    }
    if (!window) {
        window = new HelpWindow(parent);
    }
    window->ShowTopic(context);
}

}  // namespace zelto::gui
