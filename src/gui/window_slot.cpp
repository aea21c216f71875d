/*
 * Numbers running copies of the program by lock files and turns the number into a window offset. A
 * copy takes the first file it can lock and keeps the descriptor open, because closing it frees
 * the slot.
 */
#include "gui/window_slot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <algorithm>

namespace zelto::gui {

WindowSlot::WindowSlot(const QString& folder) {
    const QString dir = folder.isEmpty()
                            ? QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
                            : folder;
    if (dir.isEmpty()) {
        return;
    }
    for (int index = 0; index < kSlots; ++index) {
        const QByteArray path =
            QFile::encodeName(dir + QStringLiteral("/zelto-window-%1").arg(index));
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        if (fd < 0) {
            return;  // the folder cannot be used: the slot stays 0
        }
        // A lock held elsewhere fails at once instead of waiting, and the next file is tried.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_index = index;
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

WindowSlot::~WindowSlot() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

QPoint CascadedPosition(const QRect& screen, const QSize& size, int index) {
    constexpr int kStep = 24;  // about a caption's height
    // Slot 3 shifts by 72 pixels; slot 8 is back at 0.
    const int step = (index % 8) * kStep;
    QPoint corner =
        screen.center() - QPoint(size.width() / 2, size.height() / 2) + QPoint(step, step);
    // QRect::right() is left + width - 1, hence the + 1. For a window wider than the screen, max
    // keeps clamp's bounds in order and the left edges line up.
    corner.setX(std::clamp(corner.x(), screen.left(),
                           std::max(screen.left(), screen.right() + 1 - size.width())));
    corner.setY(std::clamp(corner.y(), screen.top(),
                           std::max(screen.top(), screen.bottom() + 1 - size.height())));
    return corner;
}

}  // namespace zelto::gui
