// The session's end as the app hears it: each end signal is answered on the main thread, from
// the event loop, and a second one while that answer runs ends the process as the signal does.
#include "platform/end_signals.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace vellory {
namespace {

// In the child a death test runs in: `first` is sent, answered, and `second` sent from the
// answer. A process that answers the second too, or survives it, says so and exits.
void endTwice(int first, int second)
{
    int heard = 0;
    onEndSignals([&heard, second](int which) {
        if (heard != 0) {
            std::fprintf(stderr, "answered %d too\n", which);
            std::exit(5);
        }
        heard = which;
        std::fprintf(stderr, "answered %d on the %s thread\n", which,
                     QThread::currentThread() == QCoreApplication::instance()->thread() ? "main" : "other");
        std::fflush(stderr);
        ::raise(second);
    });
    ::raise(first);
    test::eventually([&] { return heard != 0; }, 5000);
    std::fprintf(stderr, "still running after %d\n", heard);
    std::exit(heard == 0 ? 3 : 4);
}

TEST(EndSignals, EachIsAnsweredOnTheMainThreadAndASecondEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The same signal twice, and another one after the first.
    const std::pair<int, int> cases[] = {{SIGTERM, SIGTERM}, {SIGHUP, SIGHUP}, {SIGINT, SIGINT},
                                         {SIGTERM, SIGINT}, {SIGHUP, SIGTERM}, {SIGINT, SIGHUP}};
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        EXPECT_EXIT(endTwice(first, second), testing::KilledBySignal(second),
                    "answered " + std::to_string(first) + " on the main thread");
    }
}

} // namespace
} // namespace vellory
