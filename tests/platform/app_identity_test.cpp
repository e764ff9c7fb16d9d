#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(AppIdentity, OrdinaryBuildUsesItsOwnDataFolderUnderXdgDataHome)
{
    EXPECT_FALSE(isSelfCheckBuild());
    EXPECT_EQ(appFolderName(), QStringLiteral("Vellory"));
    EXPECT_EQ(dataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vellory"));
}

// A test acting as the self-check build reads its switches and uses its data folder, and
// the ordinary answer is back once the guard goes, nested or not.
TEST(AppIdentity, ActingAsTheSelfCheckBuildLastsWhileTheGuardLives)
{
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    defaults.setValue(QStringLiteral("labelPairs"), true);
    {
        ActAsSelfCheckBuild outer;
        EXPECT_TRUE(isSelfCheckBuild());
        EXPECT_EQ(dataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vellory-selftest"));
        EXPECT_TRUE(defaults.switchOn(QStringLiteral("labelPairs")));
        {
            ActAsSelfCheckBuild inner;
            EXPECT_TRUE(isSelfCheckBuild());
        }
        EXPECT_TRUE(isSelfCheckBuild()) << "the inner guard gives back the outer one's answer";
    }
    EXPECT_FALSE(isSelfCheckBuild());
    EXPECT_EQ(appFolderName(), QStringLiteral("Vellory"));
    EXPECT_FALSE(defaults.switchOn(QStringLiteral("labelPairs")));
    defaults.resetForTests();
}

} // namespace
} // namespace vellory
