/*
 * Brings the shelf up, takes it away after a delay and matches points to recorded tile frames;
 * show and startLeaving share one timer id, so at most one take-away is pending.
 */
#include "model/windows/drag_shelf_state.h"
#include "platform/assert_main_thread.h"

#include <QPointer>

namespace vellory {

void DragShelfState::show(int memoCount, const QPointF &at)
{
    assertMainThread();
    if (m_leaving) {
        m_clock.cancel(m_leaving);
        m_leaving = 0;
    }
    setCount(memoCount);
    pointer = at;
    setShowing(true);
}

void DragShelfState::startLeaving()
{
    assertMainThread();
    if (!showing())
        return;
    // A repeated call starts the wait afresh.
    if (m_leaving)
        m_clock.cancel(m_leaving);
    QPointer<DragShelfState> weak(this);
    m_leaving = m_clock.schedule(
        kLeavingMs,
        [weak] {
            if (!weak)
                return;
            // Cleared before the setters, so whoever reacts to them finds nothing pending.
            weak->m_leaving = 0;
            weak->setShowing(false);
            weak->pointer.reset();
            weak->setHovered(std::nullopt);
        },
        this);
}

std::optional<DragShelfState::Tile> DragShelfState::tile(const QPointF &at) const
{
    if (!shelfFrame.contains(at))
        return std::nullopt;
    // contains accepts a shared edge but intersects needs real overlap, so a tile merely touching
    // the strip is not matched.
    for (auto it = tileFrames.cbegin(); it != tileFrames.cend(); ++it)
        if (it.value().contains(at) && it.value().intersects(shelfFrame))
            return Tile{it.key()};
    return std::nullopt;
}

void DragShelfState::drop(const QSet<QString> &memoIDs, const Tile &target)
{
    assertMainThread();
    setHovered(std::nullopt);
    if (onDrop)
        onDrop(target, memoIDs);
}

} // namespace vellory
