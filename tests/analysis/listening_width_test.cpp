/*
 * Checks how many memos may be worked on at once for a given processor count, and how the progress
 * of that work adds up. The width tests pass the processor count in, so the computer running them
 * does not matter. One test changes the shared launch arguments and must empty them again before
 * it ends.
 */
#include "analysis/listening/listen_progress.h"
#include "analysis/parallel_width.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(ListeningWidth, FollowsTheProcessorCount)
{
    struct Case
    {
        int processors;
        int quick;
        int heavy;
    };
    // The rows agree with processors minus two, held between 1 and the wanted width: 4 gives 2 for
    // both, 8 gives 6 and min(5, 6) = 5.
    const Case cases[] = {{1, 1, 1}, {2, 1, 1}, {3, 1, 1}, {4, 2, 2}, {8, 6, 5}, {16, 6, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(parallelWidth("quickWidth", 6, c.processors), c.quick) << c.processors;
        EXPECT_EQ(parallelWidth("heavyWidth", 5, c.processors), c.heavy) << c.processors;
    }
    EXPECT_EQ(parallelWidth("quickWidth", 0, 8), 1);
    EXPECT_EQ(parallelWidth("quickWidth", -3, 8), 1);
}

TEST(ListeningWidth, AnAskedWidthReplacesTheWantedOneUnderTheCap)
{
    struct Case
    {
        std::optional<qint64> asked;
        int width;
    };
    const Case cases[] = {{std::nullopt, 6}, {2, 2}, {1, 1}, {40, 6}, {0, 6}, {-4, 6}, {qint64(1) << 40, 6}};
    for (const Case &c : cases)
        EXPECT_EQ(parallelWidth(6, 8, c.asked), c.width) << (c.asked ? *c.asked : -999);
    EXPECT_EQ(parallelWidth(6, 3, qint64(4)), 1) << "below four processors one memo at a time";
    // This test program is not a self-check build: the stored switch is not read.
    Defaults::shared().setLaunchArguments({"vellory", "-quickWidth", "2"});
    EXPECT_EQ(parallelWidth("quickWidth", 6, 8), 6);
    Defaults::shared().setLaunchArguments({});
}

TEST(ListeningWidth, ProgressArithmeticHolds) { EXPECT_TRUE(listenProgressSelfCheck()); }

TEST(ListeningWidth, ProgressOfAHeavyOnlyRunUsesTheHeavyShareAlone)
{
    ListenProgress p;
    p.total = 4;
    p.heavyTotal = 4;
    p.heavyDone = 1;
    p.heavyPartial = 0.6;
    // (1 + 0.6) / 4 = 0.4; the 1.6 memos are cut to 1 done, not rounded up.
    p.update();
    EXPECT_DOUBLE_EQ(p.fraction, 0.4);
    EXPECT_EQ(p.done, 1);
    p.heavyPartial = 9; // never more than what remains
    p.update();
    EXPECT_DOUBLE_EQ(p.fraction, 1.0);
    EXPECT_EQ(p.done, 4);
}

} // namespace
} // namespace vellory
