/*
 * Holds background jobs back while the machine is strained. waitIfNeeded() asks shouldWait(): when
 * work may go on the callback runs straight away, otherwise it is stored in m_waits and a timer
 * leads to afterPause(), which asks again and either pauses once more or releases it. shouldWait()
 * keeps its last measured answer for a short time, so several loops asking together cost one
 * reading. othersBusyFraction() works on differences from its previous sample, so each call also
 * moves the baseline for the next.
 */
#include "analysis/listening/deep_pass_gate.h"

#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/system_state.h"

#include <algorithm>

namespace vellory {

namespace {

constexpr qint64 kCacheMs = 5000;
constexpr qint64 kPauseMs = 10000;
constexpr double kBusyShare = 0.85;
constexpr int kBusyChecks = 3;
constexpr double kLowCharge = 0.2;

} // namespace

DeepPassGate &DeepPassGate::shared()
{
    assertMainThread();
    // Never deleted, so no destructor runs at exit, when the clock it cancels timers on might be
    // gone.
    static DeepPassGate *gate = new DeepPassGate(std::make_unique<LinuxSystemState>());
    return *gate;
}

DeepPassGate::DeepPassGate(std::unique_ptr<SystemStateReader> reader, Clock *clock, Defaults *defaults, QObject *parent)
    : QObject(parent), m_reader(std::move(reader)), m_clock(clock), m_defaults(defaults)
{
}

// Waits still held are dropped without their proceed being called; only their timers are
// cancelled.
DeepPassGate::~DeepPassGate()
{
    for (auto &[id, wait] : m_waits)
        clock().cancel(wait.timer);
}

Clock &DeepPassGate::clock() const { return m_clock ? *m_clock : Clock::shared(); }
Defaults &DeepPassGate::defaults() const { return m_defaults ? *m_defaults : Defaults::shared(); }

// Acts on a change only, so a wait of many pauses is logged and signalled once. The reason is read
// from m_lastReason, so shouldWait() has to run before a call with true.
void DeepPassGate::setWaiting(bool waiting)
{
    if (m_waiting == waiting)
        return;
    m_waiting = waiting;
    if (waiting) {
        const QString reason = m_lastReason.value_or(QString());
        appLogger().log("Deep pass waiting: %{public}s", reason);
        emit waitingChanged(true);
        if (onWaiting)
            onWaiting(reason);
    } else {
        appLogger().log("Deep pass carrying on");
        emit waitingChanged(false);
        if (onWaiting)
            onWaiting(std::nullopt);
    }
}

DeepPassGate::WaitId DeepPassGate::waitIfNeeded(std::function<void()> proceed)
{
    assertMainThread();
    // The self-checks' forced hold counts even where the machine is never measured.
    const bool neverWaits = defaults().boolValue(QStringLiteral("deepPassNeverWaits")) && !(forcedBusy && forcedBusy());
    if (neverWaits || !shouldWait()) {
        if (!neverWaits)
            setWaiting(false);
        if (proceed)
            proceed();
        // 0 never names a wait, because m_nextWait starts at 1.
        return 0;
    }
    setWaiting(true);
    const WaitId id = m_nextWait++;
    m_waits[id].proceed = std::move(proceed);
    pause(id);
    return id;
}

void DeepPassGate::pause(WaitId id)
{
    m_waits[id].timer = clock().schedule(kPauseMs, [this, id] { afterPause(id); }, this);
}

void DeepPassGate::afterPause(WaitId id)
{
    auto it = m_waits.find(id);
    if (it == m_waits.end())
        return;
    // Has to match kPauseMs, which is the same pause in milliseconds.
    m_waitedSeconds += 10;
    emit waitedSecondsChanged(m_waitedSeconds);
    const bool neverWaits = defaults().boolValue(QStringLiteral("deepPassNeverWaits")) && !(forcedBusy && forcedBusy());
    if (!neverWaits && shouldWait()) {
        setWaiting(true);
        pause(id);
        return;
    }
    setWaiting(false);
    // Moved out and erased before the call, because proceed may ask for a new wait and so change
    // m_waits.
    std::function<void()> proceed = std::move(it->second.proceed);
    m_waits.erase(it);
    if (proceed)
        proceed();
}

void DeepPassGate::cancelWait(WaitId id)
{
    assertMainThread();
    // An id already released or cancelled is not found, so its proceed cannot run twice.
    auto it = m_waits.find(id);
    if (it == m_waits.end())
        return;
    clock().cancel(it->second.timer);
    std::function<void()> proceed = std::move(it->second.proceed);
    m_waits.erase(it);
    if (proceed)
        proceed();
}

bool DeepPassGate::shouldWait()
{
    assertMainThread();
    if (forcedBusy && forcedBusy()) {
        m_lastReason = QStringLiteral("busy (test)");
        ++m_forcedWaits;
        return true;
    }
    const qint64 now = clock().elapsedMs();
    // Measured at 1000 ms, the answer holds through 5999 ms and the machine is read anew at 6000
    // ms. This also keeps quick calls from raising m_busyInARow on tiny samples.
    if (m_lastCheck && now - m_lastCheck->first < kCacheMs)
        return m_lastCheck->second;

    const bool saving = m_reader && m_reader->powerSaver();
    const ThermalState thermal = m_reader ? m_reader->thermalState() : ThermalState::Nominal;
    const BatteryState battery = m_reader ? m_reader->batteryState() : BatteryState{};
    const double busy = othersBusyFraction();
    // One check below the share starts the count again. Samples of 0.9, 0.9, 0.5, 0.9 count 1, 2,
    // 0, 1, so a short burst by another program does not hold the gate.
    m_busyInARow = busy >= kBusyShare ? m_busyInARow + 1 : 0;

    // The first match wins: a hot machine on a low battery gives "running hot".
    std::optional<QString> reason;
    if (saving)
        reason = QStringLiteral("Low Power Mode");
    else if (thermal == ThermalState::Serious || thermal == ThermalState::Critical)
        reason = QStringLiteral("running hot");
    else if (battery.onBattery && battery.charge < kLowCharge)
        reason = QStringLiteral("low battery");
    else if (m_busyInARow >= kBusyChecks)
        reason = QStringLiteral("busy");
    m_lastReason = reason;
    m_lastCheck = std::make_pair(now, reason.has_value());
    return reason.has_value();
}

double DeepPassGate::othersBusyFraction()
{
    assertMainThread();
    if (!m_reader)
        return 0;
    const std::optional<HostTicks> host = m_reader->hostTicks();
    if (!host)
        return 0;
    const OwnTime own = m_reader->ownTime();
    const auto newHost = std::make_pair(host->busy, host->total);
    const auto newOwn = std::make_pair(own.processSeconds, own.uptimeSeconds);
    // The counters are running totals, so the first call can only store them and answer 0.
    if (!m_lastHost || !m_lastOwn) {
        m_lastHost = newHost;
        m_lastOwn = newOwn;
        return 0;
    }
    const double deltaTotal = host->total - m_lastHost->second;
    const double deltaUp = own.uptimeSeconds - m_lastOwn->second;
    double answer = 0;
    // Without progress in both totals there is nothing to divide by, and the answer stays 0.
    if (deltaTotal > 0 && deltaUp > 0) {
        const double machine = (host->busy - m_lastHost->first) / deltaTotal;
        // Own time is spread over all processors to compare with the machine's share. With 300 of
        // 400 ticks busy, and 8 own seconds in 10 on 4 processors, this is 0.75 - 0.2 = 0.55.
        const double mine = (own.processSeconds - m_lastOwn->first) / (deltaUp * std::max(1, own.processors));
        answer = std::max(0.0, machine - mine);
    }
    m_lastHost = newHost;
    m_lastOwn = newOwn;
    return answer;
}

} // namespace vellory
