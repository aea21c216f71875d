// Which running copy of the desktop program this is, so that the main dialogs of two copies do
// not open exactly over each other: each copy holds the lowest free slot, a lock on a file of the
// user's runtime folder, until it ends (or dies: the system drops the lock then).
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

namespace zelto::gui {

class WindowSlot {
  public:
    // Takes the lowest free slot in `folder` (empty: the user's runtime folder). When none can
    // be taken (no folder, every slot held) the slot is 0, as for the only copy.
    explicit WindowSlot(const QString& folder = QString());
    ~WindowSlot();
    WindowSlot(const WindowSlot&) = delete;
    WindowSlot& operator=(const WindowSlot&) = delete;

    int Index() const { return m_index; }

    static constexpr int kSlots = 16;

  private:
    int m_index = 0;
    int m_fd = -1;
};

// Where a window of `size` opens for slot `index`: centred on `screen`, moved down and to the
// right by one step per slot (cascading back to the centre every 8), and always on the screen.
QPoint CascadedPosition(const QRect& screen, const QSize& size, int index);

}  // namespace zelto::gui
