/*
 * Blocks a split's thread between windows while activity is recent, in short sleeps under a time
 * budget. Activity is the later of two uptime stamps in State, one set by noteInput and the other
 * by a pulse that the main thread answers late; the machine's own idleness can only shorten the
 * resulting idle time. The first splitStarted creates the pulse thread and the last splitEnded
 * joins it, so the calls must come in pairs. One mutex guards the stamps and counters, and notes
 * queued on the main thread hold State weakly, so they do nothing once it is gone.
 */
#include "analysis/stems/give_way.h"

#include "platform/app_identity.h"
#include "platform/main_thread.h"

#include <QObject>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <pthread.h>
#include <thread>

namespace vellory {

double GiveWay::Timing::uptime() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void GiveWay::Timing::sleep(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::optional<double> GiveWay::Timing::machineIdleSeconds() const { return std::nullopt; }

// The pulse: every 100 ms while a split runs, a note to the main thread that says when it was
// sent, so a main thread that answers late counts as a busy user.
class PulseTimer
{
public:
    explicit PulseTimer(std::function<void()> tick)
    {
        m_thread = std::thread([this, tick = std::move(tick)] {
            // Linux refuses a thread name longer than 15 bytes plus its terminator; cutting from
            // the left keeps the suffix.
            const QByteArray name = (bundleIdentifier() + QStringLiteral(".giveway")).toUtf8().right(15);
            pthread_setname_np(pthread_self(), name.constData());
            std::unique_lock lock(m_mutex);
            auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (!m_stopping) {
                if (m_wake.wait_until(lock, next, [this] { return m_stopping; }))
                    break;
                // The tick runs with m_mutex free, so the destructor can set m_stopping meanwhile;
                // the loop condition then sees it before another wait.
                lock.unlock();
                tick();
                lock.lock();
                // Counted from the planned time, not from now, so a slow tick doesn't shift the
                // later ones.
                next += std::chrono::milliseconds(100);
            }
        });
    }
    // Returns only after a tick under way has finished, so it must not run on the pulse's own
    // thread, which can't join itself.
    ~PulseTimer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

struct GiveWay::State
{
    std::shared_ptr<Timing> timing;
    mutable std::mutex lock;
    double lastInput = 0;
    double lastLate = 0;
    int splits = 0;
    std::unique_ptr<PulseTimer> pulse;
    int waits = 0;
    double waitedSeconds = 0;
    int windows = 0;
    bool appOnlyForTest = false;
    double modelSeconds = 0;
    double splitSeconds = 0;

    double idle() const
    {
        double input, late;
        bool appOnly;
        {
            std::lock_guard guard(lock);
            input = lastInput;
            late = lastLate;
            appOnly = appOnlyForTest;
        }
        // The most recent activity decides: at uptime 100.0 with input at 99.5 and lateness at
        // 99.8, idle is 0.2 s, and a machine reading of 0.1 s lowers it to 0.1. The clock calls
        // are made after the guard is released.
        double idle = timing->uptime() - std::max(input, late);
        if (!appOnly) {
            if (std::optional<double> machine = timing->machineIdleSeconds())
                idle = std::min(idle, *machine);
        }
        return idle;
    }

    void noteLate(double postedAt)
    {
        const double now = timing->uptime();
        // The stamp is the time of the answer, not of the posting: a note posted at 10.00 and run
        // at 10.08 sets lastLate to 10.08, while one run at 10.03 changes nothing.
        if (now - postedAt > kLateBy) {
            std::lock_guard guard(lock);
            lastLate = now;
        }
    }

    // Sends the main thread a note of when the pulse fired; only a weak reference travels.
    static void postPulse(const std::weak_ptr<State> &weak)
    {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        const double postedAt = state->timing->uptime();
        runOnMain([weak, postedAt] {
            if (auto alive = weak.lock())
                alive->noteLate(postedAt);
        });
    }
};

GiveWay &GiveWay::shared()
{
    // Never deleted, so no destructor joins the pulse at process exit.
    static GiveWay *instance = new GiveWay;
    return *instance;
}

GiveWay::GiveWay(std::shared_ptr<Timing> timing) : m_state(std::make_shared<State>())
{
    m_state->timing = std::move(timing);
}

GiveWay::~GiveWay()
{
    // Taken out of State and joined while m_state still holds its reference. Left in State, the
    // pulse could be destroyed by postPulse's temporary shared_ptr on the pulse's own thread.
    std::unique_ptr<PulseTimer> pulse;
    {
        std::lock_guard lock(m_state->lock);
        pulse = std::move(m_state->pulse);
    }
}

void GiveWay::splitStarted()
{
    std::lock_guard lock(m_state->lock);
    if (m_state->splits++ > 0)
        return;
    std::weak_ptr<State> weak = m_state;
    m_state->pulse = std::make_unique<PulseTimer>([weak] { State::postPulse(weak); });
}

void GiveWay::splitEnded(double seconds)
{
    std::unique_ptr<PulseTimer> stopped;
    {
        std::lock_guard lock(m_state->lock);
        // Summed over all splits, so overlapping ones can add up to more than the time that
        // passed.
        m_state->splitSeconds += seconds;
        if (--m_state->splits == 0)
            stopped = std::move(m_state->pulse);
    }
    // Stopped outside the lock: the timer's last tick may still be taking it.
}

void GiveWay::pulse() { State::postPulse(m_state); }

void GiveWay::noteLate(double postedAt) { m_state->noteLate(postedAt); }

void GiveWay::noteInput()
{
    const double now = m_state->timing->uptime();
    std::lock_guard lock(m_state->lock);
    m_state->lastInput = now;
}

double GiveWay::idleSeconds() const { return m_state->idle(); }

// A 0.4 s window gives 1.5 s (1.2 is raised), a 2 s window 6 s, and a 5 s window 10 s (15 is cut).
double GiveWay::waitBudget(double windowSeconds)
{
    return 3 * windowSeconds < 1.5 ? 1.5 : std::min(3 * windowSeconds, 10.0);
}

void GiveWay::afterWindow(const SplitTurn::Stop &stop, double seconds)
{
    {
        std::lock_guard lock(m_state->lock);
        ++m_state->windows;
    }
    // idle() locks the same non-recursive mutex, so the guard above has to end first.
    if (m_state->idle() >= kIdleEnough)
        return;
    Timing &timing = *m_state->timing;
    const double start = timing.uptime();
    const double budget = waitBudget(seconds);
    while (!stop.isSet()) {
        if (timing.uptime() - start >= budget)
            break;
        if (m_state->idle() >= kIdleEnough)
            break;
        timing.sleep(kStep);
    }
    // Counted however the pause ended; a stop flag already set adds one wait of almost no time.
    const double waited = timing.uptime() - start;
    std::lock_guard lock(m_state->lock);
    ++m_state->waits;
    m_state->waitedSeconds += waited;
}

void GiveWay::addModelSeconds(double seconds)
{
    std::lock_guard lock(m_state->lock);
    m_state->modelSeconds += seconds;
}

QString GiveWay::summaryLine() const
{
    std::lock_guard lock(m_state->lock);
    return QStringLiteral("%1 windows, %2 s in the model of %3 s splitting, waited %4 times for %5 s")
        .arg(m_state->windows)
        .arg(QString::asprintf("%.1f", m_state->modelSeconds))
        .arg(QString::asprintf("%.1f", m_state->splitSeconds))
        .arg(m_state->waits)
        .arg(QString::asprintf("%.1f", m_state->waitedSeconds));
}

void GiveWay::setAppOnlyForTest(bool on)
{
    std::lock_guard lock(m_state->lock);
    m_state->appOnlyForTest = on;
}

// Copied under one lock, so the values belong to the same moment.
GiveWay::Counters GiveWay::counters() const
{
    std::lock_guard lock(m_state->lock);
    Counters c;
    c.splits = m_state->splits;
    c.windows = m_state->windows;
    c.waits = m_state->waits;
    c.waitedSeconds = m_state->waitedSeconds;
    c.modelSeconds = m_state->modelSeconds;
    c.splitSeconds = m_state->splitSeconds;
    c.lastInput = m_state->lastInput;
    c.lastLate = m_state->lastLate;
    c.pulseRunning = m_state->pulse != nullptr;
    return c;
}

} // namespace vellory
