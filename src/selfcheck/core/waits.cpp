/*
 * Suspends checks on the shared clock, and builds waiting for a condition out of short pauses.
 */
#include "selfcheck/core/waits.h"

#include "model/clock_sleep.h"
#include "platform/clock.h"

#include <cmath>

namespace vellory {

QCoro::Task<> pause(qint64 ms, QObject *context) { co_await ClockSleep{Clock::shared(), ms, context}; }

QCoro::Task<bool> waitUntil(double timeoutSeconds, std::function<bool()> condition, QObject *context)
{
    Clock &clock = Clock::shared();
    const qint64 startMs = clock.elapsedMs();
    // An infinite or NaN timeout becomes 0, which gives one look instead of an endless wait.
    const double timeoutMs = std::isfinite(timeoutSeconds) ? timeoutSeconds * 1000.0 : 0.0;
    while (timeoutMs > double(clock.elapsedMs() - startMs)) {
        if (condition())
            co_return true;
        co_await pause(kWaitPollMs, context);
    }
    // With a timeout of 0.12 s, failed looks come at about 0, 50 and 100 ms, and this last one at
    // about 150 ms.
    co_return condition();
}

} // namespace vellory
