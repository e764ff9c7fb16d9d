#pragma once
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace vellory {

// Dates in state files are seconds since 2001-01-01 00:00:00 UTC.
// An invalid date gives NaN; a non-finite or out-of-range number gives an invalid date.
double toReferenceSeconds(const QDateTime &date);
QDateTime fromReferenceSeconds(double seconds);

// The one source of time for every delay, so tests can drive time by hand.
class Clock
{
public:
    using TimerId = quint64;

    virtual ~Clock() = default;

    // Wall-clock time, UTC.
    virtual QDateTime now() const = 0;

    // Monotonic milliseconds since the clock was made; never goes back.
    virtual qint64 elapsedMs() const = 0;

    // Calls `callback` once, `delayMs` from now, on the thread of `context`
    // (the application object when none); dropped when `context` is destroyed first.
    // Safe to call from any thread.
    virtual TimerId schedule(qint64 delayMs, std::function<void()> callback, QObject *context = nullptr) = 0;
    // A timer that has not fired yet never fires.
    virtual void cancel(TimerId id) = 0;

    // The process-wide clock: the system clock unless a test put another in place.
    static Clock &shared();
    // nullptr puts the system clock back. The clock must outlive its use.
    static void setShared(Clock *clock);
};

class SystemClock : public Clock
{
public:
    SystemClock();

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> callback, QObject *context = nullptr) override;
    void cancel(TimerId id) override;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// Time stands still until advance(): then due timers fire in due order (ties in the
// order they were scheduled), on the thread that calls advance(), each seeing now()
// and elapsedMs() at its own due time. Timers scheduled while firing fire in the same
// advance when they fall due within it.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC));

    QDateTime now() const override;
    qint64 elapsedMs() const override;
    TimerId schedule(qint64 delayMs, std::function<void()> callback, QObject *context = nullptr) override;
    void cancel(TimerId id) override;

    void advance(qint64 ms);
    // Moves the wall clock only (a user changing the date); timers keep their place.
    void setNow(const QDateTime &now);
    int pendingCount() const;

private:
    struct Timer
    {
        std::function<void()> callback;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    using Key = std::pair<qint64, TimerId>; // due, then order of scheduling

    mutable std::mutex m_mutex;
    QDateTime m_start;
    qint64 m_wallOffsetMs = 0;
    qint64 m_elapsedMs = 0;
    TimerId m_nextId = 1;
    std::map<Key, Timer> m_timers;
};

} // namespace vellory
