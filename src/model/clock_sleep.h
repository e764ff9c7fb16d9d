#pragma once
// co_await ClockSleep{clock, ms, context}: resumes the coroutine on the clock's timer, on
// the thread of `context`; never resumes when `context` is destroyed first.
#include "platform/clock.h"

#include <coroutine>

namespace vellory {

struct ClockSleep
{
    Clock &clock;
    qint64 ms = 0;
    QObject *context = nullptr;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        clock.schedule(ms, [handle] { handle.resume(); }, context);
    }
    void await_resume() const noexcept {}
};

} // namespace vellory
