/*
 * Keeps a process-wide count of held processors beside each thread's own share, so that a waiting
 * thread can give back exactly what it holds.
 */
#include "platform/processors_taken.h"

#include <atomic>

namespace vellory {

namespace {

std::atomic<int> &count()
{
    static std::atomic<int> taken{0};
    return taken;
}

// What the calling thread holds of the count.
thread_local int t_held = 0;

} // namespace

ProcessorTaken::ProcessorTaken()
{
    ++t_held;
    count().fetch_add(1, std::memory_order_relaxed);
}

ProcessorTaken::~ProcessorTaken()
{
    --t_held;
    count().fetch_sub(1, std::memory_order_relaxed);
}

int ProcessorTaken::held() { return count().load(std::memory_order_relaxed); }

ProcessorTaken::Waiting::Waiting() : m_lent(t_held)
{
    t_held = 0;
    count().fetch_sub(m_lent, std::memory_order_relaxed);
}

ProcessorTaken::Waiting::~Waiting()
{
    // Overwrites the thread's share, so anything taken during the wait must have ended before
    // this.
    t_held = m_lent;
    count().fetch_add(m_lent, std::memory_order_relaxed);
}

} // namespace vellory
