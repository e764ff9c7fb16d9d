// Sending items to the Trash: into the home Trash with a restore record, links as links, and
// nothing moved anywhere when the Trash cannot be had.
#include "platform/trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// SetUp and TearDown delete whatever is at this path, so the data location in force must be one
// that belongs to the tests.
QString trashTestHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash"); }

void writeTrashTestFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

// Each test starts with no Trash at all, so one that finds it there afterwards knows that
// moveToTrash made it.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two removals, because either a folder or, after the last test, a plain file may be at
        // the path; each call clears the kind the other does not.
        QDir(trashTestHome()).removeRecursively();
        QFile::remove(trashTestHome());
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    }
    void TearDown() override
    {
        QDir(trashTestHome()).removeRecursively();
        QFile::remove(trashTestHome());
    }
    // Lies under the data location, so the items start on the same file system as the home Trash.
    QTemporaryDir work{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/trash-test-XXXXXX")};
};

TEST_F(TrashTest, AnItemGoesToTheHomeTrashMadeWhenMissing)
{
    const QString folder = work.filePath(QStringLiteral("Vellory cancelled build 2026-12-16 01.23.45"));
    ASSERT_TRUE(QDir().mkpath(folder));
    writeTrashTestFile(folder + QStringLiteral("/analysis.json"));
    ASSERT_TRUE(moveToTrash(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(trashTestHome() + QStringLiteral("/files/Vellory cancelled build 2026-12-16 01.23.45/analysis.json")));
    // The record's name is the item's whole name with .trashinfo added; the dots in the folder's
    // name must not be taken for the start of a suffix to replace.
    EXPECT_TRUE(QFileInfo::exists(trashTestHome() + QStringLiteral("/info/Vellory cancelled build 2026-12-16 01.23.45.trashinfo")));
}

TEST_F(TrashTest, ALinkGoesAsALink)
{
    QTemporaryDir outside;
    writeTrashTestFile(outside.filePath(QStringLiteral("mine.txt")));
    const QString link = work.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside.path(), link));
    ASSERT_TRUE(moveToTrash(link));
    // isSymLink looks at the entry itself, so this fails if a copy of the folder was put there
    // instead.
    EXPECT_TRUE(QFileInfo(trashTestHome() + QStringLiteral("/files/link")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("mine.txt")))) << "what it points to stays";
}

TEST_F(TrashTest, WithSomethingElseWhereTheTrashBelongsNothingMoves)
{
    // With a plain file at this path, the files and info folders cannot be made inside it.
    writeTrashTestFile(trashTestHome()); // a file, not a folder
    const QString item = work.filePath(QStringLiteral("analysis.json"));
    writeTrashTestFile(item);
    EXPECT_FALSE(moveToTrash(item));
    EXPECT_TRUE(QFileInfo::exists(item)) << "left where it was";
    // Were a Trash that cannot be had passed on as an empty or relative path, the item would end
    // up here.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("files/analysis.json"))))
        << "never into the working folder";
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("info"))));
}

} // namespace
} // namespace vellory
