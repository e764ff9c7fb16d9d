// The sessions' one switch rule, in both builds and under a switch hold.
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "selfcheck/core/switch_on.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

class SwitchOn : public ::testing::Test
{
protected:
    void TearDown() override
    {
        Defaults::setSwitchHold({});
        Defaults::shared().setLaunchArguments({});
    }
};

TEST_F(SwitchOn, ReadsTheBoolSwitchOnlyInTheSelfCheckBuild)
{
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devNamesTest", "YES", "-devTidyFlow", "maybe",
                                           "-devStarFlow", "NO"});
    const struct
    {
        const char *key;
        bool inSelfCheck;
    } cases[] = {
        {"devNamesTest", true},
        {"devTidyFlow", false}, // not a Bool answer
        {"devStarFlow", false},
        {"devAbsentFlow", false},
        {"devnamestest", false}, // keys are matched as written
    };
    for (const auto &c : cases) {
        EXPECT_FALSE(selfCheckSwitchOn(c.key)) << c.key << ": off in the plain build";
        ActAsSelfCheckBuild selfCheck;
        EXPECT_EQ(selfCheckSwitchOn(c.key), c.inSelfCheck) << c.key;
    }
}

TEST_F(SwitchOn, AHeldSwitchReadsOff)
{
    ActAsSelfCheckBuild selfCheck;
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devNamesTest", "YES", "-devFlowQuit", "YES"});
    Defaults::setSwitchHold([](const QString &key) { return key == QLatin1String("devNamesTest"); });
    EXPECT_FALSE(selfCheckSwitchOn("devNamesTest"));
    EXPECT_TRUE(selfCheckSwitchOn("devFlowQuit"));
    Defaults::setSwitchHold({});
    EXPECT_TRUE(selfCheckSwitchOn("devNamesTest"));
}

} // namespace
} // namespace vellory
