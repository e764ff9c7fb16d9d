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

namespace vellory {
namespace {

// In the child a death test runs in: the signal is sent, answered, and sent again from the
// answer. Only a process that survives the second says so and exits.
void endTwice(int signal)
{
    int heard = 0;
    onEndSignals([&heard](int which) {
        heard = which;
        std::fprintf(stderr, "answered %d on the %s thread\n", which,
                     QThread::currentThread() == QCoreApplication::instance()->thread() ? "main" : "other");
        std::fflush(stderr);
        ::raise(which);
    });
    ::raise(signal);
    test::eventually([&] { return heard != 0; }, 5000);
    std::fprintf(stderr, "still running after %d\n", heard);
    std::exit(heard == 0 ? 3 : 4);
}

TEST(EndSignals, EachIsAnsweredOnTheMainThreadAndASecondEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        EXPECT_EXIT(endTwice(signal), testing::KilledBySignal(signal),
                    "answered " + std::to_string(signal) + " on the main thread");
    }
}

} // namespace
} // namespace vellory
