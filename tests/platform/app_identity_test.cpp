#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

// Resources come from one folder: an installed copy's share/vellory beside its bin/ first, a
// "resources" folder beside the executable next, the build's copy last; a file standing where
// a folder is looked for is passed over.
TEST(AppIdentity, ResourcesComeFromTheInstalledFolderBeforeTheOnesBesideAndTheBuilds)
{
    struct Case
    {
        const char *name;
        QStringList folders; // made under the root
        QStringList files;
        const char *found;   // under the root
    };
    const Case cases[] = {
        {"installed, beside and build", {"share/vellory", "bin/resources"}, {}, "share/vellory"},
        {"beside and build", {"bin/resources"}, {}, "bin/resources"},
        {"the build's alone", {}, {}, "build/resources"},
        {"a file where the installed folder goes", {"share", "bin/resources"}, {"share/vellory"}, "bin/resources"},
        {"a file beside", {}, {"bin/resources"}, "build/resources"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QDir root(dir.path());
        ASSERT_TRUE(root.mkpath("bin") && root.mkpath("build/resources"));
        for (const QString &folder : c.folders)
            ASSERT_TRUE(root.mkpath(folder)) << c.name;
        for (const QString &file : c.files) {
            QFile made(root.filePath(file));
            ASSERT_TRUE(made.open(QIODevice::WriteOnly)) << c.name;
        }
        EXPECT_EQ(resourceFolderFor(root.filePath("bin"), root.filePath("build/resources")).toStdString(),
                  root.filePath(c.found).toStdString())
            << c.name;
    }
}

} // namespace
} // namespace vellory
