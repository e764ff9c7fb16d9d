#include "platform/app_identity.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(AppIdentity, OrdinaryBuildUsesItsOwnDataFolderUnderXdgDataHome)
{
    EXPECT_FALSE(isSelfCheckBuild());
    EXPECT_EQ(appFolderName(), QStringLiteral("Vellory"));
    EXPECT_EQ(dataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Vellory"));
}

} // namespace
} // namespace vellory
