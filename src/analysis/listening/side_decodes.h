#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace vellory {

// Bounds how many side decodes (the good bits and the nothing check, which read a memo's
// recording beside its split) run at once across every heavy listen. A caller takes a slot
// before it reads and gives it back when done; waiters are served first come, first served,
// and a slot given back passes straight to the oldest waiter. Any thread; `enter` blocks the
// calling thread (never call it on the main thread). A waiter whose memo was skipped gives up
// its place in the line, so skipped work never holds a heavy job's thread.
class SideDecodes
{
public:
    explicit SideDecodes(int free);

    // The process's slots, fixed at first use from the processor count and the heavy width.
    static SideDecodes &shared();
    // What is left of the processors after the heavy width and four more; at least 1.
    static int initialFree(int processors, int heavyWidth);

    // True once the caller holds a slot; false, holding none, when `stop` was set first.
    bool enter(const std::atomic<bool> *stop = nullptr);
    void leave();

    int freeNow() const;
    int waitingNow() const;

    // Holds one slot for its lifetime, unless `stop` came first.
    class Slot
    {
    public:
        Slot(SideDecodes &decodes, const std::atomic<bool> &stop) : m_decodes(decodes), m_held(decodes.enter(&stop)) {}
        ~Slot()
        {
            if (m_held)
                m_decodes.leave();
        }
        bool held() const { return m_held; }
        Slot(const Slot &) = delete;
        Slot &operator=(const Slot &) = delete;

    private:
        SideDecodes &m_decodes;
        bool m_held;
    };

private:
    mutable std::mutex m_lock;
    std::condition_variable m_handed;
    int m_free;
    std::deque<std::uint64_t> m_waiting; // tickets, oldest first
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_lastHanded = 0; // tickets up to this one hold a slot
    bool m_anyHanded = false;
};

} // namespace vellory
