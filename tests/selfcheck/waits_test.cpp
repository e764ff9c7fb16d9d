// The harness's waits on a hand-driven clock: how often waitUntil looks, that every failed
// look yields, the last look at the deadline, and deadlines on monotonic time.
#include "platform/clock.h"
#include "selfcheck/core/waits.h"

#include <gtest/gtest.h>
#include <optional>

namespace vellory {
namespace {

class Waits : public ::testing::Test
{
protected:
    void SetUp() override { Clock::setShared(&clock); }
    void TearDown() override { Clock::setShared(nullptr); }

    // Starts the wait; `result` is set when it ends.
    void start(double timeout, std::function<bool()> condition)
    {
        [](std::optional<bool> &out, double t, std::function<bool()> c) -> QCoro::Task<> {
            out = co_await waitUntil(t, std::move(c));
        }(result, timeout, std::move(condition));
    }

    ManualClock clock;
    std::optional<bool> result;
    int looks = 0;
};

TEST_F(Waits, ATimeoutOfZeroOrLessLooksOnceWithoutPausing)
{
    for (double timeout : {0.0, -2.0}) {
        for (bool answer : {false, true}) {
            looks = 0;
            result.reset();
            start(timeout, [&] { ++looks; return answer; });
            ASSERT_TRUE(result) << "no pause at " << timeout;
            EXPECT_EQ(*result, answer);
            EXPECT_EQ(looks, 1);
            EXPECT_EQ(clock.pendingCount(), 0);
        }
    }
}

TEST_F(Waits, AConditionThatHoldsEndsAtTheFirstLook)
{
    start(2, [&] { ++looks; return true; });
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
    EXPECT_EQ(looks, 1);
    EXPECT_EQ(clock.pendingCount(), 0);
}

// Every failed look before the deadline is followed by a real 50 ms pause, so the loop
// always gets the main thread back between looks.
TEST_F(Waits, EveryFailedLookYieldsAndTheDeadlineGetsOneLastLook)
{
    start(1, [&] { ++looks; return false; });
    EXPECT_FALSE(result) << "the wait suspends after a failed look";
    EXPECT_EQ(looks, 1);
    for (int step = 1; step < 20; ++step) {
        clock.advance(kWaitPollMs);
        EXPECT_EQ(looks, step + 1) << "one look per pause";
        EXPECT_FALSE(result);
    }
    clock.advance(kWaitPollMs);
    ASSERT_TRUE(result);
    EXPECT_FALSE(*result);
    EXPECT_EQ(looks, 21) << "twenty in time (0 to 950 ms) and one last look at 1 s";
}

TEST_F(Waits, ATrueThatComesAfterTheLastInTimeLookIsCaughtByTheLastLook)
{
    const qint64 start0 = clock.elapsedMs();
    start(1, [&] { return clock.elapsedMs() - start0 >= 1000; });
    clock.advance(1000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(*result);
}

TEST_F(Waits, TheWallClockMovingChangesNoDeadline)
{
    start(1, [&] { ++looks; return false; });
    clock.setNow(clock.now().addSecs(-3600));
    clock.advance(1000);
    ASSERT_TRUE(result) << "a clock set back does not lengthen the wait";
    result.reset();
    looks = 0;
    start(1, [&] { ++looks; return false; });
    clock.setNow(clock.now().addDays(1));
    clock.advance(50);
    EXPECT_FALSE(result) << "nor does one set forward end it";
    clock.advance(950);
    EXPECT_TRUE(result);
}

TEST_F(Waits, APauseLastsItsTimeOnTheClock)
{
    bool done = false;
    [](bool &out) -> QCoro::Task<> {
        co_await pause(600);
        out = true;
    }(done);
    clock.advance(599);
    EXPECT_FALSE(done);
    clock.advance(1);
    EXPECT_TRUE(done);
}

} // namespace
} // namespace vellory
