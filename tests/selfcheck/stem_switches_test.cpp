#include "selfcheck/stem_switches.h"

#include "platform/defaults.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(StemSwitches, SuspendingTheOldMachineSwitchHoldsOnlyThatSwitch)
{
    EXPECT_FALSE(selfcheck::oldMachineSwitchSuspended());
    // devTools is read in every build, so the test program can see it held or not.
    Defaults::shared().setLaunchArguments({"vellory", "-devTools", "YES"});
    selfcheck::setOldMachineSwitchSuspended(true);
    EXPECT_TRUE(selfcheck::oldMachineSwitchSuspended());
    EXPECT_TRUE(Defaults::shared().switchOn("devTools")) << "other switches stay as they are";
    selfcheck::setOldMachineSwitchSuspended(false);
    EXPECT_FALSE(selfcheck::oldMachineSwitchSuspended());
    EXPECT_TRUE(Defaults::shared().switchOn("devTools"));
    Defaults::shared().setLaunchArguments({});
}

} // namespace
} // namespace vellory
