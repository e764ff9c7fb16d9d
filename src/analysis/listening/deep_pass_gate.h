#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace vellory {

class Clock;
class Defaults;
class SystemStateReader;

// Decides whether background listening may go on right now. Job loops ask between
// jobs; while the machine saves power, runs hot, runs on a low battery or is kept busy
// by other programs the gate holds them, checking again every 10 seconds.
// Main thread only.
class DeepPassGate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool waiting READ waiting NOTIFY waitingChanged)
    Q_PROPERTY(double waitedSeconds READ waitedSeconds NOTIFY waitedSecondsChanged)
public:
    using WaitId = quint64;

    // Made on first use over the machine's own readers.
    static DeepPassGate &shared();

    // Null clock or defaults use the shared ones.
    explicit DeepPassGate(std::unique_ptr<SystemStateReader> reader, Clock *clock = nullptr,
                          Defaults *defaults = nullptr, QObject *parent = nullptr);
    ~DeepPassGate() override;

    bool waiting() const { return m_waiting; }
    double waitedSeconds() const { return m_waitedSeconds; }
    const std::optional<QString> &lastReason() const { return m_lastReason; }
    int busyInARow() const { return m_busyInARow; }
    int forcedWaits() const { return m_forcedWaits; }

    // Calls `proceed` on the main thread once work may go on: before returning (and
    // answering 0) when it may go on now, else after one or more 10-second pauses.
    WaitId waitIfNeeded(std::function<void()> proceed);
    // A cancelled wait stops pausing and calls its `proceed` at once.
    void cancelWait(WaitId id);
    int pendingWaits() const { return int(m_waits.size()); }

    // The full check, cached for 5 seconds; sets lastReason.
    bool shouldWait();
    // Other programs' share of all processors since the previous sample, 0 to 1.
    double othersBusyFraction();

    // Told the reason when the gate starts holding and nothing when it lets work go on.
    std::function<void(const std::optional<QString> &)> onWaiting;
    // Test hook of the self-checks: when it answers true the gate holds with "busy (test)".
    std::function<bool()> forcedBusy;


signals:
    void waitingChanged(bool waiting);
    void waitedSecondsChanged(double seconds);

private:
    struct Wait
    {
        std::function<void()> proceed;
        quint64 timer = 0;
    };

    void setWaiting(bool waiting);
    void pause(WaitId id);
    void afterPause(WaitId id);
    Clock &clock() const;
    Defaults &defaults() const;

    std::unique_ptr<SystemStateReader> m_reader;
    Clock *m_clock;
    Defaults *m_defaults;

    bool m_waiting = false;
    double m_waitedSeconds = 0;
    std::optional<std::pair<double, double>> m_lastHost; // busy ticks, total ticks
    std::optional<std::pair<double, double>> m_lastOwn;  // own seconds, uptime seconds
    std::optional<std::pair<qint64, bool>> m_lastCheck;  // monotonic ms, answer
    int m_busyInARow = 0;
    std::optional<QString> m_lastReason;
    int m_forcedWaits = 0;

    WaitId m_nextWait = 1;
    std::map<WaitId, Wait> m_waits;
};

} // namespace vellory
