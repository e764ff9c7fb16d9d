/*
 * Keeps the undo steps in a list with the newest at the end, where steps are added, extended and
 * taken off.
 */
#include "songs/undo_history.h"

#include <atomic>

namespace vellory {

void UndoHistory::record(UndoStep step)
{
    // Shared by all histories and atomic; the first step gets 1, so 0 marks an unrecorded step.
    static std::atomic<quint64> lastSerial{0};
    step.serial = ++lastSerial;
    m_steps.append(std::move(step));
    if (m_steps.size() > kLimit)
        m_steps.remove(0, m_steps.size() - kLimit);
}

void UndoHistory::attachToLast(UndoStep::Action action)
{
    if (m_steps.isEmpty())
        return;
    UndoStep &step = m_steps.last();
    // Moved out first, so that the new action can own and run the old one.
    UndoStep::Action before = std::move(step.alsoRestore);
    step.alsoRestore = [before = std::move(before), action = std::move(action)] {
        if (before)
            before();
        if (action)
            action();
    };
}

std::optional<UndoStep> UndoHistory::takeLast()
{
    if (m_steps.isEmpty())
        return std::nullopt;
    return m_steps.takeLast();
}

void UndoHistory::removeLast()
{
    if (!m_steps.isEmpty())
        m_steps.removeLast();
}

bool UndoHistory::isLatest(const QUuid &token) const
{
    return !m_steps.isEmpty() && m_steps.last().token && *m_steps.last().token == token;
}

} // namespace vellory
