/*
 * Converts dates to and from seconds since 2001 and supplies two clocks behind one interface: one
 * runs on Qt timers, the other moves only when told to. Callers reach the current clock through
 * one atomic pointer, where null selects the system clock. Both clocks hand out ids under a mutex
 * and run callbacks with that mutex released, so a callback may schedule or cancel in turn.
 */
#include "platform/clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_set>

namespace vellory {

namespace {

constexpr qint64 kReferenceEpochMs = 978307200LL * 1000; // 2001-01-01T00:00:00Z
// Well inside QDateTime's range and exact in a double's millisecond arithmetic.
constexpr double kLargestReferenceSeconds = 1e13;

std::atomic<Clock *> g_sharedClock{nullptr};

} // namespace

double toReferenceSeconds(const QDateTime &date)
{
    if (!date.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    // The subtraction is done in whole milliseconds, so only the division can round.
    return double(date.toMSecsSinceEpoch() - kReferenceEpochMs) / 1000.0;
}

QDateTime fromReferenceSeconds(double seconds)
{
    // Checked before rounding, because llround has no defined result for NaN or values beyond its
    // range. 1.5 passes and becomes 1500 ms, that is 00:00:01.500 on the first day.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLargestReferenceSeconds)
        return QDateTime();
    const qint64 ms = std::llround(seconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(kReferenceEpochMs + ms, Qt::UTC);
}

Clock &Clock::shared()
{
    static SystemClock system;
    // Acquire pairs with the release in setShared, so a thread that sees the pointer also sees the
    // clock behind it fully built.
    Clock *clock = g_sharedClock.load(std::memory_order_acquire);
    return clock ? *clock : system;
}

void Clock::setShared(Clock *clock) { g_sharedClock.store(clock, std::memory_order_release); }

// ---- SystemClock

struct SystemClock::State
{
    QElapsedTimer started;
    std::mutex mutex;
    std::unordered_set<TimerId> live;
    TimerId nextId = 1;

    // Whoever takes the id first (the timer firing or a cancel) decides its fate.
    bool take(TimerId id)
    {
        std::lock_guard lock(mutex);
        return live.erase(id) > 0;
    }
};

SystemClock::SystemClock() : m_state(std::make_shared<State>()) { m_state->started.start(); }

QDateTime SystemClock::now() const { return QDateTime::currentDateTimeUtc(); }

qint64 SystemClock::elapsedMs() const { return m_state->started.elapsed(); }

Clock::TimerId SystemClock::schedule(qint64 delayMs, std::function<void()> callback, QObject *context)
{
    QObject *target = context ? context : QCoreApplication::instance();
    // Ids start at 1, so 0 never names a timer and cancelling it does nothing.
    if (!target)
        return 0;
    TimerId id;
    {
        std::lock_guard lock(m_state->mutex);
        id = m_state->nextId++;
        // The id must be live before the call below, which runs at once when already on the
        // target's thread; otherwise take() could miss it.
        m_state->live.insert(id);
    }
    // QTimer counts in int milliseconds: negative delays become 0, and those above about 24.8 days
    // are cut to that.
    const int interval = int(std::clamp<qint64>(delayMs, 0, std::numeric_limits<int>::max()));
    // The timer is made on the target's thread, as its child, so it dies with it.
    auto state = m_state;
    QMetaObject::invokeMethod(target, [state, id, interval, target, callback = std::move(callback)] {
        auto *timer = new QTimer(target);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [state, id, timer, callback] {
            // Deferred deletion keeps this lambda and its captures alive while the callback runs,
            // and also frees the timer of a cancelled id.
            timer->deleteLater();
            if (state->take(id))
                callback();
        });
        timer->start(interval);
    });
    return id;
}

void SystemClock::cancel(TimerId id)
{
    // The timer itself stays until its time and then does nothing.
    m_state->take(id);
}

// ---- ManualClock

ManualClock::ManualClock(QDateTime start) : m_start(start.toUTC()) {}

QDateTime ManualClock::now() const
{
    std::lock_guard lock(m_mutex);
    return m_start.addMSecs(m_elapsedMs + m_wallOffsetMs);
}

qint64 ManualClock::elapsedMs() const
{
    std::lock_guard lock(m_mutex);
    return m_elapsedMs;
}

Clock::TimerId ManualClock::schedule(qint64 delayMs, std::function<void()> callback, QObject *context)
{
    std::lock_guard lock(m_mutex);
    const TimerId id = m_nextId++;
    // A QPointer is null both for no context and for a destroyed one; the flag tells them apart.
    Timer timer{std::move(callback), QPointer<QObject>(context), context != nullptr};
    // At 100 ms elapsed, a delay of 50 with id 3 gets the key {150, 3}. A delay of 0 or less still
    // waits for the next advance().
    m_timers.emplace(Key{m_elapsedMs + std::max<qint64>(delayMs, 0), id}, std::move(timer));
    return id;
}

void ManualClock::cancel(TimerId id)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->first.second == id) {
            m_timers.erase(it);
            return;
        }
    }
}

void ManualClock::advance(qint64 ms)
{
    std::unique_lock lock(m_mutex);
    const qint64 target = m_elapsedMs + std::max<qint64>(ms, 0);
    while (!m_timers.empty() && m_timers.begin()->first.first <= target) {
        // Taken out before unlocking, so a nested advance() cannot fire it again; the loop then
        // looks up the first timer afresh, as callbacks may change the map.
        auto node = m_timers.extract(m_timers.begin());
        m_elapsedMs = std::max(m_elapsedMs, node.key().first);
        Timer timer = std::move(node.mapped());
        lock.unlock();
        if (!timer.hasContext || timer.context)
            timer.callback();
        lock.lock();
    }
    // A callback may have advanced the clock further itself.
    m_elapsedMs = std::max(m_elapsedMs, target);
}

void ManualClock::setNow(const QDateTime &now)
{
    std::lock_guard lock(m_mutex);
    // Elapsed time is subtracted because now() adds it back: 5000 ms in, setting a time one hour
    // after the start stores 3595000.
    m_wallOffsetMs = m_start.msecsTo(now.toUTC()) - m_elapsedMs;
}

int ManualClock::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return int(m_timers.size());
}

} // namespace vellory
