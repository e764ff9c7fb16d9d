// The watcher sees what a recorder does: a file made, grown, and moved in from elsewhere,
// also in a folder made after watching began.
#include "platform/clock.h"
#include "platform/folder_watcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "support/eventually.h"
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(FolderWatcherEvents, CreateGrowAndMoveIntoALaterFolder)
{
    QTemporaryDir root, elsewhere;
    ManualClock clock;
    int calls = 0;
    auto watcher = FolderWatcher::start(root.path(), [&] { ++calls; }, 0, clock);
    ASSERT_NE(watcher, nullptr);
    ASSERT_TRUE(QDir(root.path()).mkdir("Later"));
    // Two folders are the root and Later. Without this wait the first file could be made before
    // Later is watched, and the steps would no longer test events from inside it.
    ASSERT_TRUE(test::eventually([&] { return watcher->watchedFolders() == 2; }));

    const struct
    {
        const char *name;
        std::function<bool()> act;
    } steps[] = {
        {"made", [&] {
             QFile file(root.filePath("Later/New Recording.m4a"));
             return file.open(QIODevice::WriteOnly) && file.write("a") == 1;
         }},
        {"grown", [&] {
             QFile file(root.filePath("Later/New Recording.m4a"));
             return file.open(QIODevice::Append) && file.write(QByteArray(4096, 'b')) == 4096;
         }},
        {"moved in", [&] {
             // Made outside the watched tree, so only the rename can raise the count.
             QFile file(elsewhere.filePath("take.m4a"));
             // close() returns nothing, so the comma expression supplies true to keep the chain
             // going. It also writes the byte out before the file is moved.
             return file.open(QIODevice::WriteOnly) && file.write("c") == 1 && (file.close(), true) &&
                    QFile::rename(elsewhere.filePath("take.m4a"), root.filePath("Later/take.m4a"));
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Read before the step acts, so a call that comes early still counts. One step may cause
        // several calls, hence "more than" and not "one more".
        const int before = calls;
        ASSERT_TRUE(step.act());
        ASSERT_TRUE(test::eventually([&] { return calls > before; })); // settle 0: told at once, no timer
    }
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(FolderWatcherEvents, NoWatcherWhereNothingCanBeWatched)
{
    QTemporaryDir root;
    ManualClock clock;
    QFile file(root.filePath("plain.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // A path that does not exist and one that is a plain file both give a null watcher.
    for (const QString &path : {root.filePath("missing"), root.filePath("plain.txt")})
        EXPECT_EQ(FolderWatcher::start(path, [] {}, 0, clock), nullptr) << path.toStdString();
}

} // namespace
} // namespace vellory
