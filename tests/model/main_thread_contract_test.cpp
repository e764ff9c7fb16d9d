// Contracts run in the builds the tests use: a Q_ASSERT that fails stops the program, and a
// main-thread-only entry point called from a worker stops it where it is called.
#include "model/play_log.h"
#include "platform/selection_probe.h"

#include <QDateTime>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace vellory;

namespace {

void callFromAWorker(const std::function<void()> &call)
{
    std::thread worker(call);
    worker.join();
}

} // namespace

TEST(MainThreadContractDeathTest, AFailedAssertStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const bool holds = QUuid().isNull();
    EXPECT_DEATH(Q_ASSERT(!holds), "ASSERT");
}

TEST(MainThreadContractDeathTest, AMainThreadEntryPointCalledFromAWorkerStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"the selection probe's click", [] { markSelectionClick(); }},
        {"a play written to the play log",
         [] {
             PlayLog log;
             log.add(QUuid::createUuid(), QDateTime::currentDateTimeUtc());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call(); // on the main thread it runs
        EXPECT_DEATH(callFromAWorker(c.call), "main-thread-only");
    }
}
