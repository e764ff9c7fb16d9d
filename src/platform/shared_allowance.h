#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace vellory {

// A fixed number of places that work across the whole process shares, so what it holds at once
// never grows with how much work there is: decodes beside a split, windows heard, recordings
// held in memory. A caller takes places before it works and gives them back when done.
// Waiters are served first come, first served: a place given back goes to the oldest waiter,
// never to a caller that came after it. Any thread; `take` blocks the calling thread (never call
// it on the main thread). A waiter whose work was stopped gives up its place in the line.
class SharedAllowance
{
public:
    explicit SharedAllowance(std::int64_t places);

    // Waits until it is first in line and a place is free, then takes as many of `wanted` as are
    // free (at least 1, at most every place): the places taken. 0, holding none, when `stop` was
    // set first.
    std::int64_t take(std::int64_t wanted, const std::atomic<bool> *stop = nullptr);
    // Takes all of `wanted` at once when nobody waits and they are free; never waits.
    bool tryTake(std::int64_t wanted);
    void giveBack(std::int64_t places);

    std::int64_t places() const { return m_places; }
    std::int64_t freeNow() const;
    int waitingNow() const;

    // Places held for its lifetime.
    class Share
    {
    public:
        // Waits as `take` does; holds none when `stop` came first.
        Share(SharedAllowance &allowance, std::int64_t wanted, const std::atomic<bool> *stop = nullptr)
            : m_allowance(&allowance), m_held(allowance.take(wanted, stop))
        {
        }
        // Places that were taken already (by `tryTake`), now held by this share.
        static Share adopting(SharedAllowance &allowance, std::int64_t held) { return Share(&allowance, held); }
        Share() = default;
        ~Share() { giveBackAll(); }
        Share(Share &&other) noexcept : m_allowance(other.m_allowance), m_held(other.m_held) { other.m_held = 0; }
        Share &operator=(Share &&other) noexcept
        {
            if (this != &other) {
                giveBackAll();
                m_allowance = other.m_allowance;
                m_held = other.m_held;
                other.m_held = 0;
            }
            return *this;
        }
        Share(const Share &) = delete;
        Share &operator=(const Share &) = delete;

        std::int64_t held() const { return m_held; }
        void giveBackAll();

    private:
        Share(SharedAllowance *allowance, std::int64_t held) : m_allowance(allowance), m_held(held) {}
        SharedAllowance *m_allowance = nullptr;
        std::int64_t m_held = 0;
    };

private:
    const std::int64_t m_places;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::int64_t m_free;
    std::deque<std::uint64_t> m_waiting; // tickets, oldest first
    std::uint64_t m_nextTicket = 0;
};

} // namespace vellory
