#pragma once
// The harness's one way to wait: suspend the check on the shared clock, so the app keeps
// drawing, listening and answering meanwhile. Never a nested event loop.
#include <QObject>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

// Suspends for `ms` on Clock::shared() and resumes on the thread of `context` (the
// application when none). Nothing ends a pause early; when `context` goes first the check
// never resumes.
QCoro::Task<> pause(qint64 ms, QObject *context = nullptr);

// Looks at `condition` until it holds or `timeoutSeconds` have passed, pausing 50 ms after
// every look that fails, and gives whether it held: true at the first look that holds
// before the deadline, else the answer of one last look once the deadline has passed (at a
// timeout of 0 or less, that one look is all). Every poll yields to the loop. Deadlines run
// on the clock's monotonic time, so a wall clock set back or forward changes nothing.
QCoro::Task<bool> waitUntil(double timeoutSeconds, std::function<bool()> condition, QObject *context = nullptr);

inline constexpr qint64 kWaitPollMs = 50;

} // namespace vellory
