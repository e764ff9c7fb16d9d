// The launch's sort-press moments: kept only while the sort press is measured in the
// self-check build, in the order noted; the sorting screen's stamp and the wait for it.
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/sort_press_timeline.h"
#include "platform/uptime.h"

#include <gtest/gtest.h>
#include <optional>

namespace vellory {
namespace {

// Gives each test an empty timeline and a clock it sets by hand through now. The timeline, the
// launch arguments and the uptime reader are shared beyond one test, so TearDown clears them for
// the tests that follow.
class SortPressTimeline : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reader holds this fixture's address, so it must be taken out before the fixture
        // goes.
        setUptimeReaderForTests([this] { return now; });
        sortPressTimeline().clear();
    }
    void TearDown() override
    {
        setUptimeReaderForTests(nullptr);
        Defaults::shared().setLaunchArguments({});
        sortPressTimeline().clear();
    }
    double now = 50;
};

TEST_F(SortPressTimeline, MomentsAreKeptOnlyWhileTheSortPressIsMeasured)
{
    // One case has both the self-check build and -devSortPressTest YES; each other case lacks one
    // of the two.
    const struct
    {
        bool selfCheckBuild;
        QStringList arguments;
        bool kept;
    } cases[] = {
        {true, {"vellory-selftest", "-devSortPressTest", "YES"}, true},
        {true, {"vellory-selftest", "-devFieldTest", "YES"}, false},
        {true, {"vellory-selftest", "-devSortPressTest", "NO"}, false},
        {false, {"vellory", "-devSortPressTest", "YES"}, false},
    };
    for (const auto &c : cases) {
        sortPressTimeline().clear();
        Defaults::shared().setLaunchArguments(c.arguments);
        // Lives for one turn, so acting as the self-check build does not carry into the last case.
        std::optional<ActAsSelfCheckBuild> selfCheck;
        if (c.selfCheckBuild)
            selfCheck.emplace();
        noteSortPressMoment(QStringLiteral("screen up"));
        EXPECT_EQ(sortPressTimeline().size(), c.kept ? 1 : 0) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(SortPressTimeline, TwoMomentsOfOneLabelAreBothKeptInOrder)
{
    ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSortPressTest", "YES"});
    noteSortPressMoment(QStringLiteral("library read"));
    now = 50.25;
    noteSortPressMoment(QStringLiteral("library read"));
    // 50 and 50.25 are exact in a double, so the moments can be compared for equality.
    const QList<SortPressMoment> expected{{QStringLiteral("library read"), 50}, {QStringLiteral("library read"), 50.25}};
    EXPECT_EQ(sortPressTimeline(), expected);
}

TEST_F(SortPressTimeline, TheSortingScreenStampsItsTimeAndEndsTheWait)
{
    armSortScreenWait();
    EXPECT_TRUE(sortScreenAwaited());
    now = 77.5;
    noteSortScreenShown();
    EXPECT_FALSE(sortScreenAwaited());
    // The stamp is the clock's 77.5 when the screen was noted, not the 50 at which the wait was
    // armed.
    EXPECT_DOUBLE_EQ(sortScreenShownAt(), 77.5);
    armSortScreenWait();
    EXPECT_TRUE(sortScreenAwaited()) << "armed again, it waits for the next showing";
    EXPECT_DOUBLE_EQ(sortScreenShownAt(), 77.5) << "the last showing's time stays";
}

} // namespace
} // namespace vellory
