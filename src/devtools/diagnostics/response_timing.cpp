/*
 * Measures how long an action takes to show its result, counted in pauses of the main event loop.
 * The dispatcher's about-to-block signal drains a shared list of waiters, and each coroutine
 * awaiting a pause resumes from there. So the hook must be installed before a timed action can
 * finish, and the ticker should run meanwhile, because an idle loop may not wake by itself. The
 * steps' times end up in a result list and a note line.
 */
#include "devtools/diagnostics/response_timing.h"

#include "model/clock_sleep.h"
#include "platform/harness_note.h"
#include "platform/stall_monitor.h"
#include "platform/uptime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

QList<std::function<void(double)>> &waiters()
{
    static QList<std::function<void(double)>> list;
    return list;
}

QTimer *&ticker()
{
    static QTimer *timer = nullptr;
    return timer;
}

} // namespace

void addAnswerWaiter(std::function<void(double uptime)> waiter) { waiters().append(std::move(waiter)); }

int answerWaiterCount() { return int(waiters().size()); }

void drainAnswerWaiters()
{
    if (waiters().isEmpty())
        return;
    const double now = systemUptime();
    // Emptying the list before the calls matters: a resumed coroutine may await the next pause at
    // once, and its new waiter then lands in the fresh list instead of changing the one being
    // walked.
    const QList<std::function<void(double)>> taken = std::exchange(waiters(), {});
    for (const auto &waiter : taken)
        waiter(now);
}

void installAnswerHook()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread());
    if (!dispatcher)
        return;
    // Set after both early returns, so a call made before the application or its dispatcher exists
    // leaves a later call free to connect.
    installed = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, &drainAnswerWaiters);
}

void setResponseTicker(bool on)
{
    stopResponseTicker();
    if (!on)
        return;
    auto *timer = new QTimer;
    timer->setInterval(4);
    timer->setTimerType(Qt::PreciseTimer);
    // The slot is empty because the wake-up is what counts: after it the loop goes back to block,
    // which drains the waiters.
    QObject::connect(timer, &QTimer::timeout, timer, [] {});
    timer->start();
    ticker() = timer;
}

void stopResponseTicker()
{
    if (QTimer *timer = std::exchange(ticker(), nullptr)) {
        timer->stop();
        timer->deleteLater();
    }
}

QCoro::Task<double> timedAction(std::function<void()> action, std::function<bool()> shows)
{
    const double pause = 0.08 + QRandomGenerator::global()->generateDouble() * 0.12;
    // Fixed before the sleep, so a late wake-up counts as part of the answer. With due at 10.100 s
    // and the change seen at a pause at 10.130 s, the result is 30 ms.
    const double due = systemUptime() + pause;
    co_await ClockSleep{Clock::shared(), qint64(std::lround(pause * 1000.0)), nullptr};
    action();
    for (;;) {
        const double pauseAt = co_await NextPause{};
        if (shows())
            co_return (pauseAt - due) * 1000.0;
        // Checked after the change has been looked for, so an answer found at a late pause is
        // still returned as its real time.
        if (systemUptime() - due >= 4.0)
            co_return kNever;
    }
}

QString responseTimeText(double ms)
{
    // Infinity has no integer value, so it must be caught before the conversion.
    return std::isfinite(ms) ? QString::number(qint64(std::round(ms))) : QStringLiteral("never");
}

QString responseStepLine(const QString &step, const QList<double> &times, double quietMs)
{
    const double slowest = times.isEmpty() ? kNever : *std::max_element(times.cbegin(), times.cend());
    QStringList written;
    for (double time : times)
        written << responseTimeText(time);
    return QStringLiteral("Response test: %1: slowest %2 ms (%3); main thread quiet for at most %4 ms meanwhile")
        .arg(step, responseTimeText(slowest), written.join(QStringLiteral(", ")))
        .arg(qint64(std::round(quietMs)));
}

void logResponseStep(const QString &step, const QList<double> &times, StepResults &results, StallMonitor &monitor,
                     double &worstQuiet)
{
    const double slowest = times.isEmpty() ? kNever : *std::max_element(times.cbegin(), times.cend());
    results.append({step, slowest});
    const double quiet = monitor.stop().longestMs;
    worstQuiet = std::max(worstQuiet, quiet);
    // Restarting before the note is written keeps this step's reading out of the next one.
    monitor.start();
    harnessNote(responseStepLine(step, times, quiet));
}

} // namespace vellory
