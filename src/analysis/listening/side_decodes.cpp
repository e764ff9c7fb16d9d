#include "analysis/listening/side_decodes.h"

#include "analysis/parallel_width.h"

#include <QThread>
#include <algorithm>
#include <chrono>

namespace vellory {

SideDecodes::SideDecodes(int free) : m_free(std::max(0, free)) {}

SideDecodes &SideDecodes::shared()
{
    static SideDecodes decodes(initialFree(QThread::idealThreadCount(), parallelWidth("heavyWidth", 5)));
    return decodes;
}

int SideDecodes::initialFree(int processors, int heavyWidth) { return std::max(1, processors - heavyWidth - 4); }

bool SideDecodes::enter(const std::atomic<bool> *stop)
{
    std::unique_lock lock(m_lock);
    if (m_free > 0) {
        --m_free;
        return true;
    }
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    // Slots are handed over in ticket order, so "handed" is every ticket up to the last one.
    const auto handed = [&] { return m_anyHanded && ticket <= m_lastHanded; };
    while (!handed()) {
        if (stop && stop->load()) {
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
            return false;
        }
        m_handed.wait_for(lock, std::chrono::milliseconds(stop ? 20 : 1000));
    }
    return true;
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
