#include "analysis/listening/side_decodes.h"

#include "analysis/listening/parallel_width.h"

#include <QThread>
#include <algorithm>

namespace vellory {

SideDecodes::SideDecodes(int free) : m_free(std::max(0, free)) {}

SideDecodes &SideDecodes::shared()
{
    static SideDecodes decodes(initialFree(QThread::idealThreadCount(), parallelWidth("heavyWidth", 5)));
    return decodes;
}

int SideDecodes::initialFree(int processors, int heavyWidth) { return std::max(1, processors - heavyWidth - 4); }

void SideDecodes::enter()
{
    std::unique_lock lock(m_lock);
    if (m_free > 0) {
        --m_free;
        return;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    // Slots are handed over in ticket order, so "handed" is every ticket up to the last one.
    m_handed.wait(lock, [&] { return m_anyHanded && ticket <= m_lastHanded; });
}

void SideDecodes::leave()
{
    {
        std::lock_guard lock(m_lock);
        if (m_waiting.empty()) {
            ++m_free;
            return;
        }
        m_lastHanded = m_waiting.front();
        m_anyHanded = true;
        m_waiting.pop_front();
    }
    m_handed.notify_all();
}

int SideDecodes::freeNow() const
{
    std::lock_guard lock(m_lock);
    return m_free;
}

int SideDecodes::waitingNow() const
{
    std::lock_guard lock(m_lock);
    return int(m_waiting.size());
}

} // namespace vellory
