#include "gui/help_window.h"

#include <QFile>
#include <QHideEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>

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
    if (!m_placed) {
        PlaceBesideParent();
    }
    show();
    raise();
    activateWindow();
    return found;
}

void HelpWindow::PlaceBesideParent() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible()) {
        return;
    }
    m_placed = true;
    QScreen* screen = owner->screen();
    // The frame is not known before the first showing: take the owner's.
    const QRect ownerFrame = owner->frameGeometry();
    const QSize frame = ownerFrame.size() - owner->geometry().size();
    const QRect place = PlaceBeside(ownerFrame, size() + frame, screen->availableGeometry(),
                                    QSize(240, 160) + frame);
    resize(place.size() - frame);
    move(place.topLeft());  // the frame's corner, as move() takes it
}

void HelpWindow::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (owner && owner->isVisible() && !event->spontaneous()) {
        owner->activateWindow();
    }
}

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& screen,
                  const QSize& minimum) {
    constexpr int kGap = 8;
    // The room on each side of the owner, in the order tried.
    const QRect rooms[] = {
        QRect(QPoint(owner.right() + 1 + kGap, screen.top()), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(owner.left() - 1 - kGap, screen.bottom())),
        QRect(QPoint(screen.left(), owner.bottom() + 1 + kGap), screen.bottomRight()),
        QRect(screen.topLeft(), QPoint(screen.right(), owner.top() - 1 - kGap)),
    };
    // Inside `room`, as near the owner as it goes: level with its top (beside) or its left
    // (below, above).
    auto placeIn = [&](const QRect& room, const QSize& placed, int side) {
        QRect rect(QPoint(), placed);
        if (side < 2) {
            rect.moveLeft(side == 0 ? room.left() : room.right() + 1 - placed.width());
            rect.moveTop(std::clamp(owner.top(), room.top(),
                                    std::max(room.top(), room.bottom() + 1 - placed.height())));
        } else {
            rect.moveTop(side == 2 ? room.top() : room.bottom() + 1 - placed.height());
            rect.moveLeft(std::clamp(owner.left(), room.left(),
                                     std::max(room.left(), room.right() + 1 - placed.width())));
        }
        return rect;
    };
    for (int side = 0; side < 4; ++side) {
        if (rooms[side].width() >= size.width() && rooms[side].height() >= size.height()) {
            return placeIn(rooms[side], size, side);
        }
    }
    int best = -1;
    qint64 bestArea = 0;
    for (int side = 0; side < 4; ++side) {
        const QSize placed = size.boundedTo(rooms[side].size());
        const qint64 area = qint64(placed.width()) * placed.height();
        if (placed.width() >= minimum.width() && placed.height() >= minimum.height() &&
            area > bestArea) {
            best = side;
            bestArea = area;
        }
    }
    if (best >= 0) {
        return placeIn(rooms[best], size.boundedTo(rooms[best].size()), best);
    }
    // No room anywhere: at the owner's right, on the screen.
    const QSize placed = size.boundedTo(screen.size());
    QRect rect(QPoint(owner.right() + 1 + kGap, owner.top()), placed);
    rect.moveLeft(std::clamp(rect.left(), screen.left(), screen.right() + 1 - placed.width()));
    rect.moveTop(std::clamp(rect.top(), screen.top(), screen.bottom() + 1 - placed.height()));
    return rect;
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
