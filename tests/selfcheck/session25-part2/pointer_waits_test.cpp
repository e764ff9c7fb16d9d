// The hover wait's looks and budget, and the gap meter's ticks and strictly longer rule, on a
// hand-driven clock whose time is also the uptime.
#include "platform/clock.h"
#include "platform/uptime.h"
#include "selfcheck/session25-part2/pointer_waits.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class Session25Waits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::setShared(&clock);
        setUptimeReaderForTests([this] { return 1000 + clock.elapsedMs() / 1000.0; });
    }
    void TearDown() override
    {
        setUptimeReaderForTests(nullptr);
        Clock::setShared(nullptr);
    }

    void startWait(int budget, std::function<qint64()> lit)
    {
        [](std::optional<std::optional<int>> &out, int b, std::function<qint64()> l) -> QCoro::Task<> {
            out = co_await waitForHoverLight(b, std::move(l));
        }(result, budget, std::move(lit));
    }

    ManualClock clock;
    std::optional<std::optional<int>> result; // outer: the wait ended
    int looks = 0;
};

TEST_F(Session25Waits, AHoverWaitLooksEveryFourMillisecondsWithinItsBudget)
{
    const struct
    {
        int budget;
        int litFromLook; // 0: never lit
        std::optional<int> ms;
        int looks;
    } cases[] = {
        {3, 0, std::nullopt, 0},     // under one pass: no look, no pause
        {100, 1, 0, 1},              // already lit when the wait begins
        {100, 0, std::nullopt, 25},  // 25 looks, the last at 96 ms, then one more pause and none
        {100, 4, 12, 4},             // the fourth look is 12 ms in
        {7, 1, 0, 1},                // one pass: a light at the first look
        {8, 2, 4, 2},
    };
    for (const auto &c : cases) {
        looks = 0;
        result.reset();
        startWait(c.budget, [&] { return ++looks >= c.litFromLook && c.litFromLook > 0 ? 1 : 0; });
        for (int step = 0; step < 40 && !result; ++step)
            clock.advance(4);
        ASSERT_TRUE(result) << "budget " << c.budget;
        EXPECT_EQ(*result, c.ms) << "budget " << c.budget;
        EXPECT_EQ(looks, c.looks) << "budget " << c.budget;
    }
}

TEST_F(Session25Waits, AWaitThatFindsNothingEndsAfterItsLastPause)
{
    startWait(8, [&] { ++looks; return qint64(0); });
    clock.advance(4);
    EXPECT_FALSE(result) << "the second look still comes";
    clock.advance(4);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, std::nullopt);
    EXPECT_EQ(looks, 2);
}

TEST_F(Session25Waits, TheGapMeterKeepsTheStrictlyLongestGapAndItsStart)
{
    // Uptime in 1/1024 s a clock millisecond, so equal gaps are equal to the bit.
    int heldMs = 0;
    setUptimeReaderForTests([&] { return (1024 + heldMs + clock.elapsedMs()) / 1024.0; });
    const auto at = [](int ms) { return (1024 + ms) / 1024.0; };
    auto cells = std::make_shared<MainGapCells>();
    bool ended = false;
    [](std::shared_ptr<MainGapCells> c, bool &done) -> QCoro::Task<> {
        co_await measureMainGaps(c);
        done = true;
    }(cells, ended);
    clock.advance(5);
    EXPECT_EQ(cells->ticks, 1);
    EXPECT_EQ(cells->longest, 5 / 1024.0);
    EXPECT_EQ(cells->longestAt, at(0));
    // A held main thread: the next tick comes 40 late.
    heldMs = 40;
    clock.advance(5);
    EXPECT_EQ(cells->ticks, 2);
    EXPECT_EQ(cells->longest, 45 / 1024.0);
    EXPECT_EQ(cells->longestAt, at(5));
    // An equal gap later does not move where the longest began.
    clock.advance(5);
    heldMs = 80;
    clock.advance(5);
    EXPECT_EQ(cells->ticks, 4);
    EXPECT_EQ(cells->longest, 45 / 1024.0);
    EXPECT_EQ(cells->longestAt, at(5));
    cells->running = false;
    EXPECT_FALSE(ended) << "the meter ends at its next tick";
    clock.advance(5);
    EXPECT_TRUE(ended);
    EXPECT_EQ(cells->ticks, 5);
}

TEST_F(Session25Waits, AMeterStoppedBeforeItStartsTouchesNothing)
{
    auto cells = std::make_shared<MainGapCells>();
    cells->running = false;
    bool ended = false;
    [](std::shared_ptr<MainGapCells> c, bool &done) -> QCoro::Task<> {
        co_await measureMainGaps(c);
        done = true;
    }(cells, ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(cells->ticks, 0);
    EXPECT_EQ(cells->longest, 0);
    EXPECT_EQ(cells->longestAt, 0);
    EXPECT_EQ(clock.pendingCount(), 0);
}

} // namespace
} // namespace vellory::testing
