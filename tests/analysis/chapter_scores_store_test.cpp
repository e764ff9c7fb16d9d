/*
 * Exercises how ChapterScoresStore delays its writes to chapterscores.json and what it makes of
 * the file it finds. Time comes from a ManualClock, so the delay passes only when a test advances
 * it. The tests use the real state file location and delete its directory before and after each
 * run, so no test sees another's scores. What reached the disk is checked by constructing a fresh
 * store, which loads the file again.
 */
#include "analysis/stems/chapter_scores_store.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class ChapterScoresStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { QDir(QFileInfo(path()).absolutePath()).removeRecursively(); }
    void TearDown() override { QDir(QFileInfo(path()).absolutePath()).removeRecursively(); }

    static QString path() { return stateFileLocation(QStringLiteral("chapterscores.json")); }
    static bool fileExists() { return QFile::exists(path()); }
    static void write(const QByteArray &bytes)
    {
        // SetUp deleted this directory, and QFile does not create missing parents, so the open
        // below would fail without this step.
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static ChapterScores::Memo scores(double start)
    {
        return ChapterScores::Memo::fromWindows({{start, {{"Keys", 0.7}}, 3}});
    }

    ManualClock clock;
};

TEST_F(ChapterScoresStoreTest, CallsWithinThreeSecondsMakeOneWriteAfterTheLast)
{
    ChapterScoresStore store(clock);
    for (int i = 0; i < 10; ++i) {
        store.set(scores(i), QStringLiteral("memo-%1").arg(i));
        // Each set restarts the wait: 100 ms are still left at every check, so 29 seconds pass
        // here with no file.
        clock.advance(2900);
        EXPECT_FALSE(fileExists()) << i;
    }
    // 2900 + 100 ms is exactly three seconds since the last set.
    clock.advance(100);
    EXPECT_TRUE(fileExists());
    EXPECT_FALSE(store.savePending());

    ChapterScoresStore reread(clock);
    EXPECT_EQ(reread.memos().size(), 10);
    EXPECT_EQ(reread.memos().value("memo-3"), scores(3));
}

TEST_F(ChapterScoresStoreTest, ForgettingCancelsThePendingWrite)
{
    ChapterScoresStore store(clock);
    store.set(scores(0), "memo");
    store.forgetAll();
    clock.advance(10000);
    EXPECT_FALSE(fileExists());
    EXPECT_TRUE(store.memos().isEmpty());
}

TEST_F(ChapterScoresStoreTest, AnotherVersionGivesAnEmptyStoreUntilTheNextSave)
{
    write(R"({"version": 2, "memos": {"old": {"starts": [0], "lengths": [3], "scores": [[0.5]], "silent": [true]}}})");
    ChapterScoresStore store(clock);
    EXPECT_TRUE(store.memos().isEmpty());
    EXPECT_TRUE(fileExists()) << "left where it is";
    store.set(scores(0), "new");
    store.save();
    // "old" is gone as well: the save replaces the file instead of merging into it.
    EXPECT_EQ(ChapterScoresStore(clock).memos().keys(), QStringList{"new"});
}

TEST_F(ChapterScoresStoreTest, ShortRowsAndAMissingVoiceDecode)
{
    write(R"({"version": 1, "memos": {"m": {"starts": [0, 1.5], "lengths": [3], "scores": [[0.5]], "silent": [true, false]}}})");
    ChapterScoresStore store(clock);
    ASSERT_TRUE(store.memos().contains("m"));
    EXPECT_EQ(store.memos()["m"].scores, (QList<QList<double>>{{0.5}}));
    EXPECT_FALSE(store.memos()["m"].voice.has_value());
}

TEST_F(ChapterScoresStoreTest, RemovingOneMemoLeavesTheOthersAndWritesNothingUntilTheNextSave)
{
    ChapterScoresStore store(clock);
    store.set(scores(0), "a");
    store.set(scores(1), "b");
    store.save();
    store.remove("a");
    store.remove("never kept");
    EXPECT_EQ(store.memos().keys(), QStringList{"b"});
    // Unlike set, remove schedules no write, so the ten seconds below change nothing on disk.
    EXPECT_FALSE(store.savePending());
    clock.advance(10000);
    EXPECT_EQ(ChapterScoresStore(clock).memos().keys(), (QStringList{"a", "b"})) << "the file is as last saved";
    store.save();
    EXPECT_EQ(ChapterScoresStore(clock).memos().keys(), QStringList{"b"});
}

TEST_F(ChapterScoresStoreTest, AnUndecodableFileIsSetAside)
{
    write("{ not json");
    // Capturing starts before the store is constructed, so a line logged while loading is caught.
    LogCapture capture;
    ChapterScoresStore store(clock);
    EXPECT_TRUE(store.memos().isEmpty());
    EXPECT_FALSE(fileExists());
    ASSERT_FALSE(capture.lines().isEmpty());
    EXPECT_TRUE(capture.lines().first().startsWith("Could not read chapterscores.json, set aside as chapterscores.json.unreadable-"));
}

} // namespace
} // namespace vellory
