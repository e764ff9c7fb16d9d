// Our data folder moved into an import folder, a link left in its place: the search of that
// import folder passes it by as it passes our real folder by, and lists only the user's
// recordings. A folder there that is merely named like ours is the user's.
#include "model/import/import_scan.h"
#include "model/import/import_source.h"
#include "platform/app_identity.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(ImportScanLinkedDataFolder, AnImportFolderHoldingWhereOursLeadsListsOnlyTheUsersRecordings)
{
    const QString disk = fixtures::freshFolder();
    for (const char *name : {"Ideas/a.m4a", "Vellory/stems/ABC/voice.m4a", "Vellory/Imported/dropped.m4a", "Elsewhere/Vellory/b.m4a"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(disk + "/" + name).path()));
        ASSERT_TRUE(fixtures::writeTextFile(disk + "/" + name));
    }
    const QString shortcut = fixtures::freshFolder() + "/Shortcut";
    ASSERT_TRUE(QFile::link(disk + "/Vellory", shortcut));
    enum class Put { link, linkToALink, realFolder };
    const struct
    {
        const char *name;
        Put put;
        QStringList listed;
    } cases[] = {
        {"the data folder a link into the import folder (the report's case)", Put::link, {"Elsewhere/Vellory/b.m4a", "Ideas/a.m4a"}},
        {"the data folder a link to a link into it", Put::linkToALink, {"Elsewhere/Vellory/b.m4a", "Ideas/a.m4a"}},
        // Ours is elsewhere: the folder named Vellory there is only the user's.
        {"our real data folder elsewhere", Put::realFolder,
         {"Elsewhere/Vellory/b.m4a", "Ideas/a.m4a", "Vellory/Imported/dropped.m4a", "Vellory/stems/ABC/voice.m4a"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(dataFolder());
        QDir(dataFolder()).removeRecursively();
        switch (c.put) {
        case Put::link: ASSERT_TRUE(QFile::link(disk + "/Vellory", dataFolder())); break;
        case Put::linkToALink: ASSERT_TRUE(QFile::link(shortcut, dataFolder())); break;
        case Put::realFolder: ASSERT_TRUE(QDir().mkpath(dataFolder())); break;
        }
        const ImportSource source{QUuid::createUuid(), ImportSource::Kind::folder, QStringLiteral("Other disk")};
        const std::optional<QList<Memo>> memos = scanImportFolder(disk, source);
        ASSERT_TRUE(memos.has_value());
        QStringList names;
        for (const Memo &memo : *memos)
            names << QDir(disk).relativeFilePath(memo.url);
        names.sort();
        EXPECT_EQ(names, c.listed);
    }
    QFile::remove(dataFolder());
    QDir(dataFolder()).removeRecursively();
    QFile::remove(shortcut);
    QDir(disk).removeRecursively();
}

} // namespace
} // namespace vellory::testing
