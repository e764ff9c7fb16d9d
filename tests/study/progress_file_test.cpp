// progress.json: reading it back (and setting aside what cannot be used), the finished rule
// by id and by name, unmarking, and the milestone table.
#include "store/state_file.h"
#include "study/progress_file.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Whether kSongGone is really gone depends on the set of existing ids a test passes: oldThere
// contains it, oldGone does not.
const QUuid kSongGone = QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}"));
const QUuid kSongNew = QUuid::fromString(QStringLiteral("{22222222-2222-2222-2222-222222222222}"));
const QUuid kSongOther = QUuid::fromString(QStringLiteral("{33333333-3333-3333-3333-333333333333}"));

// The date is fixed so that two records built from the same id and name are equal, which the list
// comparisons below rely on.
FinishedSong finishedRecord(const QUuid &id, const QString &name)
{
    return {songIDText(id), name, QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC)};
}

TEST(ProgressFile, FinishedRuleByIdAndByName)
{
    struct Case
    {
        const char *name;
        QList<FinishedSong> finished;
        QUuid song;
        FinishedLookup lookup;
        bool finishedNow;
    };
    // These sets hold the ids of the songs that exist. They differ in whether the id in the Blue
    // Sky record still names a song, which decides if its name may be used at all.
    const QSet<QString> oldGone{songIDText(kSongNew), songIDText(kSongOther)};
    const QSet<QString> oldThere{songIDText(kSongGone), songIDText(kSongNew)};
    // The id is enough by itself, so the first row matches although the name is now Grey Sky. In
    // the second row kSongNew has another id, but the recorded id is not in oldGone, so the names
    // are compared without regard to case. With oldThere the same name fails, because the record
    // still belongs to an existing song.
    const Case cases[] = {
        {"by id, renamed since", {finishedRecord(kSongGone, QStringLiteral("Blue Sky"))}, kSongGone, {QStringLiteral("Grey Sky"), oldThere}, true},
        {"by name in other case once the id is gone", {finishedRecord(kSongGone, QStringLiteral("Blue Sky"))}, kSongNew,
         {QStringLiteral("BLUE sky"), oldGone}, true},
        {"not by name while the id still names a song", {finishedRecord(kSongGone, QStringLiteral("Blue Sky"))}, kSongNew,
         {QStringLiteral("Blue Sky"), oldThere}, false},
        {"names are not trimmed", {finishedRecord(kSongGone, QStringLiteral("Blue Sky"))}, kSongNew, {QStringLiteral("Blue Sky "), oldGone}, false},
        {"an empty name never matches", {finishedRecord(kSongGone, QString())}, kSongNew, {QString(), oldGone}, false},
        {"no records", {}, kSongGone, {QStringLiteral("Blue Sky"), oldThere}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProgressFile progress;
        progress.finished = c.finished;
        EXPECT_EQ(isFinishedIn(progress, c.song, c.lookup), c.finishedNow);
    }
}

TEST(ProgressFile, UnmarkingTakesOnlyTheSongsRecords)
{
    const QSet<QString> oldGone{songIDText(kSongNew), songIDText(kSongOther)};
    // Only the first record can be taken by name: kSongGone is missing from oldGone, while
    // kSongOther is in it and so its record goes by id alone.
    const QList<FinishedSong> finished{finishedRecord(kSongGone, QStringLiteral("Blue Sky")), finishedRecord(kSongOther, QStringLiteral("Porch"))};
    struct Case
    {
        const char *name;
        QList<FinishedSong> finished;
        QUuid song;
        FinishedLookup lookup;
        QList<FinishedSong> left;
    };
    // Asking for kSongNew as "blue sky" removes the first record and leaves Porch. When neither id
    // nor name fits, the list comes back as it was.
    const Case cases[] = {
        {"by id", finished, kSongOther, {QStringLiteral("Porch"), oldGone}, {finished[0]}},
        {"by name of a gone id", finished, kSongNew, {QStringLiteral("blue sky"), oldGone}, {finished[1]}},
        {"nothing matches", finished, kSongNew, {QStringLiteral("Else"), oldGone}, finished},
        // Unlike the finished rule, unmarking compares names even when they are empty.
        {"an empty name takes the nameless record of a song that is gone", {finishedRecord(kSongGone, QString())}, kSongNew,
         {QString(), oldGone}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(finishedWithout(c.finished, c.song, c.lookup), c.left);
    }
}

TEST(ProgressFile, MilestonesOneAtATimeInTableOrder)
{
    struct Case
    {
        const char *name;
        QStringList shown;
        int sorted;
        int finished;
        std::optional<QString> next;
    };
    // The first milestone in table order that is earned and not yet shown is returned. With 100
    // sorted and 3 finished two are due, and the one for sorted memos comes first. With 12
    // finished all three song milestones are due, yet the first song still comes before five and
    // ten. The limits are inclusive: 100 sorted and 10 finished count, 99 sorted and 4 finished do
    // not reach theirs.
    const Case cases[] = {
        {"nothing earned", {}, 99, 0, std::nullopt},
        {"100 memos in songs", {}, 100, 3, QString::fromUtf8(kMilestoneHundredSorted)},
        {"first song", {QString::fromUtf8(kMilestoneHundredSorted)}, 120, 12, QString::fromUtf8(kMilestoneFirst)},
        {"five after first", {QString::fromUtf8(kMilestoneFirst)}, 0, 12, QString::fromUtf8(kMilestoneFive)},
        {"ten after five", {QString::fromUtf8(kMilestoneFirst), QString::fromUtf8(kMilestoneFive)}, 0, 10,
         QString::fromUtf8(kMilestoneTen)},
        {"each is shown once",
         {QString::fromUtf8(kMilestoneFirst), QString::fromUtf8(kMilestoneFive), QString::fromUtf8(kMilestoneTen)}, 0, 40,
         std::nullopt},
        {"four finished is not five", {QString::fromUtf8(kMilestoneFirst)}, 0, 4, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextMilestone(c.shown, c.sorted, c.finished), c.next);
    }
}

// These tests work on the file at the location the program's own load and save functions use, so
// they have to create its folder first and clear it of progress files afterwards.
class ProgressFileOnDisk : public ::testing::Test
{
protected:
    // Opening a file for writing does not create its folder, so write() would fail without this.
    void SetUp() override { QDir().mkpath(QFileInfo(location()).path()); }
    void TearDown() override
    {
        QDir folder(QFileInfo(location()).path());
        // The trailing star also catches the copies set aside under longer names, which would
        // otherwise add to the count in a later test.
        for (const QString &name : folder.entryList({QStringLiteral("progress.json*")}, QDir::Files))
            folder.remove(name);
    }
    static QString location() { return stateFileLocation(QStringLiteral("progress.json")); }
    static void write(const QByteArray &bytes)
    {
        QFile file(location());
        // A failed ASSERT returns from write() only; the calling test goes on. It also requires
        // this function to return void.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QStringList setAside()
    {
        return QDir(QFileInfo(location()).path()).entryList({QStringLiteral("progress.json.unreadable-*")}, QDir::Files);
    }
};

TEST_F(ProgressFileOnDisk, UnusableFilesAreSetAsideWithTheirMarks)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // One unusable part is enough to refuse the whole file. The milestones key must be present
    // even when there is nothing to list, and a version other than 1 is refused although the rest
    // has the expected keys.
    const Case cases[] = {
        {"not JSON", "{ finished"},
        {"wrong types", R"({"version": 1, "finished": "Blue Sky", "milestones": []})"},
        {"no milestones key", R"({"version": 1, "finished": []})"},
        {"another version",
         R"({"version": 2, "finished": [{"id": "A", "name": "Blue Sky", "date": 700000000}], "milestones": []})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand because the fixture cleans up only after the whole test. Without it the
        // second row would find two files set aside and fail the count of 1.
        TearDown();
        write(c.bytes);
        // Loading is what moves the file away, so this has to run before setAside() is asked.
        EXPECT_EQ(loadProgressFile(), ProgressFile{});
        const QStringList aside = setAside();
        // This has to stop the test on failure, since first() must not be called on an empty list.
        ASSERT_EQ(aside.size(), 1);
        // entryList returns bare file names, so the folder is put in front again.
        QFile kept(QFileInfo(location()).path() + QLatin1Char('/') + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), c.bytes); // nothing of the user's marks is lost
        // The file is moved, not copied, so the next load finds it missing and starts empty
        // instead of setting it aside again.
        EXPECT_FALSE(QFile::exists(location()));
    }
}

TEST_F(ProgressFileOnDisk, SavedAndReadBackWithoutEmptyMarks)
{
    // A missing file is the normal first start: it gives an empty record, and the last check of
    // this test shows that nothing was set aside for it.
    EXPECT_EQ(loadProgressFile(), ProgressFile{}); // missing file
    ProgressFile progress;
    progress.finished = {finishedRecord(kSongGone, QStringLiteral("Blue Sky"))};
    progress.milestones = {QString::fromUtf8(kMilestoneFirst)};
    ASSERT_TRUE(saveStateFile(progress, QStringLiteral("progress.json")));
    QFile file(location());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Marks that were never set are left out of the file. The load below must accept that, unlike
    // a missing milestones key, which makes the file unusable.
    EXPECT_FALSE(bytes.contains("weekShown"));
    EXPECT_FALSE(bytes.contains("onThisDayClosed"));
    EXPECT_EQ(loadProgressFile(), progress);
    EXPECT_TRUE(setAside().isEmpty());
}

} // namespace
} // namespace vellory
