/*
 * Hands out a fixed count of places under one mutex, with a line of tickets for callers that must
 * wait. A blocking caller is served at once if the line is empty and something is free; otherwise
 * it sleeps until its ticket is at the front and a place is free. Wake-ups go to all waiters,
 * since each has to check for itself whether it is first.
 */
#include "platform/shared_allowance.h"

#include <algorithm>
#include <chrono>

namespace vellory {

SharedAllowance::SharedAllowance(std::int64_t places) : m_places(std::max<std::int64_t>(0, places)), m_free(m_places) {}

std::int64_t SharedAllowance::take(std::int64_t wanted, const std::atomic<bool> *stop)
{
    // With 4 places, a wish for 10 becomes 4 and a wish for 0 becomes 1.
    wanted = std::clamp<std::int64_t>(wanted, 1, std::max<std::int64_t>(1, m_places));
    std::unique_lock lock(m_lock);
    const auto grant = [&] {
        const std::int64_t taken = std::min(wanted, m_free);
        m_free -= taken;
        return taken;
    };
    if (m_waiting.empty() && m_free > 0)
        return grant();
    const std::uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    while (m_waiting.front() != ticket || m_free == 0) {
        if (stop && stop->load()) {
            m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
            lock.unlock();
            m_changed.notify_all(); // the next in line may be first now
            return 0;
        }
        // Setting `stop` wakes nobody by itself, so a waiter that has one looks again every 20 ms.
        m_changed.wait_for(lock, std::chrono::milliseconds(stop ? 20 : 1000));
    }
    m_waiting.pop_front();
    const std::int64_t taken = grant();
    // If 5 places are free and this waiter takes 2, the next in line can use the other 3 and has
    // to be woken.
    const bool more = m_free > 0 && !m_waiting.empty();
    lock.unlock();
    if (more)
        m_changed.notify_all();
    return taken;
}

bool SharedAllowance::tryTake(std::int64_t wanted)
{
    std::lock_guard guard(m_lock);
    if (!m_waiting.empty() || wanted > m_free)
        return false;
    m_free -= std::max<std::int64_t>(0, wanted);
    return true;
}

void SharedAllowance::giveBack(std::int64_t places)
{
    if (places <= 0)
        return;
    {
        std::lock_guard guard(m_lock);
        // Capped so that giving back too much cannot raise the total above the fixed count.
        m_free = std::min(m_places, m_free + places);
    }
    m_changed.notify_all();
}

std::int64_t SharedAllowance::freeNow() const
{
    std::lock_guard guard(m_lock);
    return m_free;
}

int SharedAllowance::waitingNow() const
{
    std::lock_guard guard(m_lock);
    return int(m_waiting.size());
}

void SharedAllowance::Share::giveBackAll()
{
    if (m_allowance && m_held > 0)
        m_allowance->giveBack(m_held);
    // Zeroed so that the destructor gives nothing back a second time after an explicit call.
    m_held = 0;
}

} // namespace vellory
