#pragma once
// The response test's timing: the end of each main event-loop turn handed to everyone
// waiting for it, the 4 ms keep-alive, the timed-action rule and the per-step line.
#include <QList>
#include <QString>
#include <coroutine>
#include <functional>
#include <limits>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

class StallMonitor;

inline constexpr double kNever = std::numeric_limits<double>::infinity();

// Callers waiting for the next pause of the main event loop; every waiter of one pause
// gets one time, and a waiter added while they are called waits for a later pause.
void addAnswerWaiter(std::function<void(double uptime)> waiter);
void drainAnswerWaiters();
int answerWaiterCount();
// Connects the drain to the main event dispatcher's about-to-block, once.
void installAnswerHook();

// co_await NextPause{}: resumes at the next pause of the main event loop with its uptime.
struct NextPause
{
    double time = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        addAnswerWaiter([this, handle](double uptime) {
            time = uptime;
            handle.resume();
        });
    }
    double await_resume() const noexcept { return time; }
};

// The 4 ms keep-alive: wakes the main loop so a pause always comes soon.
void setResponseTicker(bool on);
void stopResponseTicker();

// One timed action: a pause of 80 to 200 ms, the action, then the loop's pauses until the
// change shows, at most 4 s (else never). Milliseconds from the end of the planned pause.
QCoro::Task<double> timedAction(std::function<void()> action, std::function<bool()> shows);

using StepResults = QList<std::pair<QString, double>>;

// "Response test: <step>: slowest <n> ms (<times>); main thread quiet for at most <q> ms
// meanwhile": the slowest time joins the results, the monitor is read and restarted.
QString responseStepLine(const QString &step, const QList<double> &times, double quietMs);
void logResponseStep(const QString &step, const QList<double> &times, StepResults &results, StallMonitor &monitor,
                     double &worstQuiet);

// A time as the lines write it: whole milliseconds, or "never".
QString responseTimeText(double ms);

} // namespace vellory
