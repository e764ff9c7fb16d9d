/*
 * Measures how long the main thread leaves a queued call unanswered. A helper thread loops about
 * every 8 ms: tick notes the time and posts a call to the application object, and answered, run on
 * that object's thread, turns the noted time into a wait and clears it. While a ping is out no
 * second one is sent; the loop only stretches the longest wait. Both threads meet in State, under
 * its one lock.
 */
#include "platform/stall_monitor.h"

#include "platform/uptime.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <time.h>

namespace vellory {

struct StallMonitor::State
{
    mutable std::mutex lock;
    std::condition_variable wake;
    bool running = false;
    std::optional<double> waitingSince;
    double longest = 0; // seconds
    int over100 = 0;
    int pings = 0;

    void answered(double sentAt)
    {
        const double wait = systemUptime() - sentAt;
        std::lock_guard guard(lock);
        longest = std::max(longest, wait);
        if (wait > 0.1)
            ++over100;
        ++pings;
        waitingSince.reset();
    }
};

namespace {

void tick(const std::shared_ptr<StallMonitor::State> &state)
{
    const double now = systemUptime();
    {
        std::lock_guard guard(state->lock);
        // A ping sent at 10.0 s and still out at 10.5 s makes the longest wait 0.5 s already;
        // over100 and pings move only once it is answered.
        if (state->waitingSince) {
            state->longest = std::max(state->longest, now - *state->waitingSince);
            return;
        }
        state->waitingSince = now;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // The answer holds the state weakly: a monitor dropped meanwhile is not answered.
    QMetaObject::invokeMethod(
        app,
        [weak = std::weak_ptr<StallMonitor::State>(state), now] {
            if (const auto alive = weak.lock())
                alive->answered(now);
        },
        Qt::QueuedConnection);
}

} // namespace

StallMonitor::StallMonitor() : m_state(std::make_shared<State>()) {}

StallMonitor::~StallMonitor() { stop(); }

void StallMonitor::start()
{
    // Assigning over a joinable std::thread ends the program, so an earlier run is joined first.
    stop();
    {
        std::lock_guard guard(m_state->lock);
        m_state->waitingSince.reset();
        m_state->longest = 0;
        m_state->over100 = 0;
        m_state->pings = 0;
        m_state->running = true;
    }
    m_thread = std::thread([state = m_state] {
        // The lock is let go around tick, which takes it itself and would deadlock otherwise.
        std::unique_lock guard(state->lock);
        while (state->running) {
            guard.unlock();
            tick(state);
            guard.lock();
            state->wake.wait_for(guard, std::chrono::milliseconds(8), [&] { return !state->running; });
        }
    });
}

// The lock is released before the join, since the helper needs it to see that running is false.
// With no thread running this only reads the counters.
StallMonitor::Reading StallMonitor::stop()
{
    {
        std::lock_guard guard(m_state->lock);
        m_state->running = false;
    }
    m_state->wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard guard(m_state->lock);
    return {m_state->over100, m_state->pings, m_state->longest * 1000.0};
}

double StallMonitor::threadCpuSeconds() const
{
    if (!m_thread.joinable())
        return 0;
    clockid_t clock{};
    if (pthread_getcpuclockid(const_cast<std::thread &>(m_thread).native_handle(), &clock) != 0)
        return 0;
    timespec spent{};
    if (clock_gettime(clock, &spent) != 0)
        return 0;
    return double(spent.tv_sec) + double(spent.tv_nsec) / 1e9;
}

double StallMonitor::longestMs() const
{
    std::lock_guard guard(m_state->lock);
    return m_state->longest * 1000.0;
}

} // namespace vellory
