/*
 * Loads Recordings folders made on disk and checks which recordings become memos, with what id,
 * title, date and length, and which ones wait. A typical test describes its files as
 * VoiceMemoRecording values, has build write them out, perhaps spoils a file or the database, and
 * then calls load under a manual clock that starts at kNow. The lengths cache and the last good
 * read of the list outlive a load, both in the process and in the data folder, so SetUp clears
 * both places. A test that plays a new run drops the in-process part itself before the load it
 * checks.
 */
#include "library/memo_library.h"
#include "library/memo_library_internal.h"
#include "library/recordings_database.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library_test_support.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"
#include "support/copy_places.h"
#include "support/reads_as_owner.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory::MemoLibrary {
namespace {

using fixtures::VoiceMemoRecording;
using fixtures::VoiceMemosFolder;

// File ages are judged against this moment and not the real time, so a test that needs a file of a
// certain age sets its modification time relative to kNow.
const QDateTime kNow(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC);

// Leaves the unique id, title and dates unset. The built folder's recordings() holds the id that
// was given to a row, which is why tests read it from there and not from the value they passed in.
VoiceMemoRecording recording(const QString &fileName, double seconds = 0.25)
{
    VoiceMemoRecording r;
    r.fileName = fileName;
    r.seconds = seconds;
    return r;
}

// The slash makes the whole file name match: "a.wav" finds "/r/a.wav" but not "/r/aa.wav". The
// pointer leads into result.memos, so it is good only while that result lives unchanged; it is
// null when no memo has the file, which some tests check for.
const Memo *memoWithUrlEnding(const LoadResult &result, const QString &fileName)
{
    for (const Memo &m : result.memos)
        if (m.url.endsWith("/" + fileName))
            return &m;
    return nullptr;
}

// Ids come in the order of the memos, newest first, so a test that doesn't care about dates sorts
// them before comparing.
QStringList ids(const LoadResult &result)
{
    QStringList list;
    for (const Memo &m : result.memos)
        list << m.id;
    return list;
}

// Gives each test an empty data folder, default settings and a clock of its own. The clock is a
// member, so its address stays good from SetUp to TearDown.
class MemoLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The in-process copies and the data folder must both be cleared. With either left over, a
        // load could answer with a length or a list that an earlier test stored, and a test of
        // measuring or of an unread list would pass or fail by the order of the tests.
        resetLengthsCacheForTesting();
        forgetLastGoodReadsForTesting();
        QDir(dataFolder()).removeRecursively();
        Defaults::shared().resetForTests();
        Clock::setShared(&clock);
    }
    void TearDown() override
    {
        // The shared clock points at a member of this fixture, so it is taken back before the
        // fixture is destroyed.
        Clock::setShared(nullptr);
        Defaults::shared().resetForTests();
        QDir(dataFolder()).removeRecursively();
        resetLengthsCacheForTesting();
    }
    // Keeps the order given, so recordings()[0] is the first value passed in. A failed build is
    // reported but doesn't stop the test, and the caller owns the folder object.
    std::unique_ptr<VoiceMemosFolder> build(const std::vector<VoiceMemoRecording> &recordings)
    {
        auto folder = std::make_unique<VoiceMemosFolder>();
        for (const VoiceMemoRecording &r : recordings)
            folder->add(r);
        EXPECT_TRUE(folder->build()) << folder->error().toStdString();
        return folder;
    }
    static bool lengthsFileExists() { return QFile::exists(stateFileLocation("lengths.json")); }

    ManualClock clock{kNow};
};

// Six recordings cover the pairings of file, row and deletion mark. Plain, titled, deleted and
// noRow have a file and make the four memos; noFile has a row alone and is named in
// withoutRecording; deletedNoFile has a row alone too, but its mark keeps it out of both lists.
TEST_F(MemoLibraryTest, MakesOneMemoPerAudioFileNewestFirst)
{
    VoiceMemoRecording plain = recording("Plain.wav", 0.5);
    plain.date = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    VoiceMemoRecording titled = recording("20240102 0800.wav", 0.75);
    titled.date = QDateTime(QDate(2024, 1, 2), QTime(8, 0), Qt::UTC);
    titled.title = "Verse idea";
    VoiceMemoRecording deleted = recording("Gone soon.wav");
    deleted.date = QDateTime(QDate(2024, 1, 3), QTime(8, 0), Qt::UTC);
    deleted.deletedAt = QDateTime(QDate(2024, 2, 1), QTime(12, 0), Qt::UTC);
    VoiceMemoRecording noFile = recording("No file.wav");
    noFile.writeFile = false;
    VoiceMemoRecording noRow = recording("No row.wav");
    noRow.writeRow = false;
    VoiceMemoRecording deletedNoFile = recording("Long gone.wav");
    deletedNoFile.deletedAt = QDateTime(QDate(2024, 2, 1), QTime(12, 0), Qt::UTC);
    deletedNoFile.writeFile = false;
    auto folder = build({plain, titled, deleted, noFile, noRow, deletedNoFile});

    const auto result = load(folder->path(), std::nullopt);
    ASSERT_TRUE(result) << result.error().toStdString();
    ASSERT_EQ(result->memos.size(), 4);
    EXPECT_EQ(result->databaseUsed, QString("CloudRecordings.db"));
    EXPECT_TRUE(result->knowsRecentlyDeleted);
    // Plain has a row without a title and takes its name from the file, so the one title counted
    // is "Verse idea".
    EXPECT_EQ(result->titlesFromDatabase, 1);
    EXPECT_TRUE(result->unsettled.isEmpty());
    // A row whose recording is gone is no memo, and is named; one in Recently Deleted is not.
    EXPECT_EQ(result->withoutRecording, QStringList{"No file"});
    for (qsizetype i = 1; i < result->memos.size(); ++i)
        EXPECT_GE(result->memos[i - 1].date, result->memos[i].date);

    const auto &rec = folder->recordings();
    const Memo &p = *memoWithUrlEnding(*result, "Plain.wav");
    EXPECT_EQ(p.id, *rec[0].uniqueId);
    EXPECT_EQ(p.url, folder->filePath("Plain.wav"));
    EXPECT_EQ(p.title, "Plain");
    EXPECT_EQ(p.originalTitle, p.title);
    EXPECT_EQ(p.date, *plain.date);
    EXPECT_NEAR(p.duration.value_or(-1), 0.5, 0.01);
    EXPECT_FALSE(p.sourceName);
    EXPECT_FALSE(p.recentlyDeleted);

    const Memo &t = *memoWithUrlEnding(*result, "20240102 0800.wav");
    EXPECT_EQ(t.title, "Verse idea");
    EXPECT_EQ(t.originalTitle, "Verse idea");

    const Memo &d = *memoWithUrlEnding(*result, "Gone soon.wav");
    EXPECT_TRUE(d.recentlyDeleted);
    EXPECT_EQ(d.deletedAt, *deleted.deletedAt);

    const Memo &n = *memoWithUrlEnding(*result, "No row.wav");
    EXPECT_EQ(n.id, "No row.wav");
    EXPECT_EQ(n.title, "No row");
    // The date of a file without a row comes from the file system and can't be fixed beforehand,
    // so the expected value is taken from a scan of the same folder.
    const auto scan = FolderScan::read(folder->path());
    ASSERT_TRUE(scan) << scan.error().toStdString();
    const auto scanned = std::find_if(scan->audioFiles.begin(), scan->audioFiles.end(),
                                      [&](const FolderScan::AudioFile &file) { return file.url == n.url; });
    ASSERT_NE(scanned, scan->audioFiles.end()) << n.url.toStdString();
    EXPECT_EQ(n.date, scanned->fileDate) << "without a row, the file's own date";
    EXPECT_EQ(result->memos.first().id, n.id) << "made today, newer than every row";
}

// Each case puts one file of a given age beside another and asks whether it is held back. A listed
// file is held at 1 s and free at 2.5 s; an unlisted one among listed ones is still held at 2.5 s
// and free at 3 s, which gives its row time to arrive. With no rows at all there is none to wait
// for, so 2.5 s is enough. A modification time ahead of the clock counts as too fresh.
TEST_F(MemoLibraryTest, HoldsBackFilesThatMayStillBeBeingWritten)
{
    struct Case
    {
        const char *name;
        double age;         // seconds since the file last changed
        bool hasRow;        // the database lists this file
        bool otherRows;     // the database lists other files
        const char *known;  // "name", "uid", "other" or nullptr for no known set
        bool held;
    };
    const Case cases[] = {
        {"new, 1 s, listed", 1, true, true, "other", true},
        {"new, 2.5 s, unlisted among listed", 2.5, false, true, "other", true},
        {"new, 2.5 s, listed", 2.5, true, true, "other", false},
        {"new, 2.5 s, no rows anywhere", 2.5, false, false, "other", false},
        {"new, 3 s, unlisted among listed", 3, false, true, "other", false},
        {"new, modified in the future", -5, true, true, "other", true},
        {"known by name, this very second", 0, true, true, "name", false},
        {"known by unique id, this very second", 0, true, true, "uid", false},
        {"no known set, this very second", 0, false, true, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        resetLengthsCacheForTesting();
        VoiceMemoRecording subject = recording("subject.wav");
        subject.writeRow = c.hasRow;
        // An age of 2.5 gives kNow minus 2500 ms, and an age of -5 gives a time 5 s ahead of the
        // clock.
        subject.modified = kNow.addMSecs(qint64(-c.age * 1000));
        VoiceMemoRecording other = recording("other.wav");
        other.writeRow = c.otherRows;
        auto folder = build({subject, other});
        const QString uid = *folder->recordings()[0].uniqueId;

        // No set and a set without the file mean different things: with nullopt nothing is taken
        // for new and nothing is held, while {"someone"} makes subject.wav a new file. The "other"
        // of the table becomes that set.
        std::optional<QSet<QString>> known;
        if (c.known)
            known = QSet<QString>{QString(c.known) == "name" ? "subject.wav" : QString(c.known) == "uid" ? uid : "someone"};
        const auto result = load(folder->path(), known);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->unsettled.contains("subject.wav"), c.held);
        EXPECT_EQ(memoWithUrlEnding(*result, "subject.wav") != nullptr, !c.held);
    }
}

// Both files hold plain text, so measuring them fails. At 10 s they are past the few seconds that
// hold back a fresh file, and it is the missing length that keeps them waiting, even for the one
// whose row gives 61.5. At 40 s both come in, the unlisted one without a length.
TEST_F(MemoLibraryTest, HoldsBackANewFileWithoutALengthForHalfAMinute)
{
    for (const double age : {10.0, 40.0}) {
        SCOPED_TRACE(age);
        resetLengthsCacheForTesting();
        VoiceMemoRecording listed = recording("listed.wav");
        listed.duration = 61.5;
        VoiceMemoRecording unlisted = recording("unlisted.wav");
        unlisted.writeRow = false;
        auto folder = build({listed, unlisted});
        for (const char *name : {"listed.wav", "unlisted.wav"}) {
            ASSERT_TRUE(fixtures::writeTextFile(folder->filePath(name), "still being written"));
            // Writing the text has just moved the modification time to the real present, so the
            // age is set afterwards.
            ASSERT_TRUE(testing::setModified(folder->filePath(name), kNow.addSecs(qint64(-age))));
        }

        const auto result = load(folder->path(), QSet<QString>{});
        ASSERT_TRUE(result);
        if (age < 30) {
            EXPECT_EQ(result->unsettled, (QStringList{"listed.wav", "unlisted.wav"}) ) << result->unsettled.join(",").toStdString();
            EXPECT_TRUE(result->memos.isEmpty());
        } else {
            EXPECT_TRUE(result->unsettled.isEmpty());
            EXPECT_EQ(memoWithUrlEnding(*result, "listed.wav")->duration, 61.5) << "the database's length";
            EXPECT_FALSE(memoWithUrlEnding(*result, "unlisted.wav")->duration);
        }
        EXPECT_FALSE(lengthsFileExists()) << "nothing measured, nothing cached";
    }
}

// Two rows share one id and one row has an empty id. Whichever of a.wav and b.wav comes first
// takes SAME-ID and the other falls back to its file name, so both outcomes are accepted;
// empty.wav goes by its file name as well.
TEST_F(MemoLibraryTest, GivesEachUniqueIdToOneMemoOnly)
{
    VoiceMemoRecording a = recording("a.wav"), b = recording("b.wav");
    a.uniqueId = b.uniqueId = "SAME-ID";
    VoiceMemoRecording empty = recording("empty.wav");
    empty.uniqueId = "";
    empty.title = "";
    auto folder = build({a, b, empty});

    const auto result = load(folder->path(), std::nullopt);
    ASSERT_TRUE(result);
    QStringList got = ids(*result);
    got.sort();
    EXPECT_TRUE(got == (QStringList{"SAME-ID", "b.wav", "empty.wav"}) || got == (QStringList{"SAME-ID", "a.wav", "empty.wav"}))
        << got.join(",").toStdString();
    EXPECT_EQ(memoWithUrlEnding(*result, "empty.wav")->title, "empty") << "an empty title gives the file's name";
    EXPECT_EQ(result->titlesFromDatabase, 0);
}

TEST_F(MemoLibraryTest, KeepsDatabaseIdsAsTheyAreEvenWhenTheyCouldNotNameAFile)
{
    // Whoever makes a file name from an id maps it to a safe name; the id itself stays.
    VoiceMemoRecording dots = recording("dots.wav"), slash = recording("slash.wav");
    dots.uniqueId = "..";
    slash.uniqueId = "a/b";
    auto folder = build({dots, slash});
    QStringList got = ids(*load(folder->path(), std::nullopt));
    got.sort();
    EXPECT_EQ(got, (QStringList{"..", "a/b"}));
}

// An id must not change under a sort that already uses it. Known by "x.wav" alone, the memo keeps
// that name although its row offers UID-X; once UID-X is known as well, or neither is, the row's
// id is used.
TEST_F(MemoLibraryTest, AMemoFirstKnownByItsFileNameKeepsThatId)
{
    VoiceMemoRecording x = recording("x.wav");
    x.uniqueId = "UID-X";
    auto folder = build({x});
    struct Case
    {
        QSet<QString> known;
        const char *id;
    };
    const Case cases[] = {
        {{"x.wav"}, "x.wav"},
        {{"x.wav", "UID-X"}, "UID-X"},
        {{"other"}, "UID-X"},
    };
    for (const Case &c : cases) {
        const auto result = load(folder->path(), c.known);
        ASSERT_TRUE(result);
        EXPECT_EQ(ids(*result), QStringList{c.id});
    }
    EXPECT_EQ(ids(*load(folder->path(), std::nullopt)), QStringList{"UID-X"});
}

// While the list can't be read, a recording it holds no row for is no memo yet, unless it was
// known by its file name already: the id it would get is its file name, for good.
TEST_F(MemoLibraryTest, WhileTheListCantBeReadARecordingWithoutItsRowWaits)
{
    VoiceMemoRecording a = recording("a.wav"), b = recording("b.wav");
    a.uniqueId = "UID-A";
    b.uniqueId = "UID-B";
    auto folder = build({a, b});
    {
        // The guard lives to the end of the block. While it stands the load can't read the list,
        // and the loads after the block read it again.
        test::WithoutCopyPlaces without(true);
        const auto first = load(folder->path(), std::nullopt);
        ASSERT_TRUE(first);
        EXPECT_EQ(ids(*first), QStringList());
        EXPECT_TRUE(first->listUnreadBecause);
        EXPECT_TRUE(first->unsettled.isEmpty()) << "nothing waits to be taken for new";
        const auto byName = load(folder->path(), QSet<QString>{"b.wav"});
        ASSERT_TRUE(byName);
        EXPECT_EQ(ids(*byName), QStringList{"b.wav"});
    }
    // This load has to succeed before the next block: it leaves the good read that later gives
    // UID-A and UID-B while the list can't be read.
    ASSERT_EQ(ids(*load(folder->path(), QSet<QString>{"UID-A", "UID-B"})).size(), 2);
    ASSERT_TRUE(QFile::copy(folder->filePath("a.wav"), folder->filePath("c.wav")));
    // A fresh copy carries the real present as its modification time, which the manual clock would
    // not see as settled. Dated a day before kNow it is past the settling times, so the missing
    // row is the one reason left for it to wait.
    ASSERT_TRUE(testing::setModified(folder->filePath("c.wav"), kNow.addDays(-1)));
    {
        test::WithoutCopyPlaces without(true);
        const auto later = load(folder->path(), QSet<QString>{"UID-A", "UID-B"});
        ASSERT_TRUE(later);
        QStringList got = ids(*later);
        got.sort();
        EXPECT_EQ(got, (QStringList{"UID-A", "UID-B"})) << "the last good read's, and c.wav waits";
        EXPECT_TRUE(later->listUnreadBecause);
    }
    // The list reads again and still has no row for c.wav, so now its file name is its id for
    // good.
    const auto read = load(folder->path(), QSet<QString>{"UID-A", "UID-B"});
    ASSERT_TRUE(read);
    EXPECT_TRUE(ids(*read).contains("c.wav"));
    EXPECT_FALSE(read->listUnreadBecause);
}

QStringList sortedIds(const LoadResult &result)
{
    QStringList list = ids(result);
    list.sort();
    return list;
}

// A list that gives no row, with no last good read to stand for it, over a sort that knows memos
// by the list's own ids (no file's name) while recordings the sort doesn't know by name stand in
// the folder: the list is unread, not new memos, and says why; nothing is known by a file name it
// wasn't known by. Once the list reads, every memo has its own id.
TEST_F(MemoLibraryTest, AListThatGivesNoRowOverASortOfItsOwnIdsIsUnreadNotNewMemos)
{
    // UID-A and UID-B can only have come from the list, while a.wav and b.wav are not known by
    // name. Together these mark the list as unread; c.wav still comes in because its name is in
    // the set.
    const QSet<QString> sorted = {"UID-A", "UID-B", "c.wav"}; // c.wav was first known by its file name
    // Keeps the size of the database and replaces its bytes, so the fault lies in the contents and
    // not in an empty or shortened file.
    const auto garbage = [](VoiceMemosFolder &f) {
        fixtures::writeRandomBytes(f.filePath("CloudRecordings.db"), QFileInfo(f.filePath("CloudRecordings.db")).size());
    };
    struct Case
    {
        const char *name;
        std::function<void(VoiceMemosFolder &)> spoil;
        QSet<QString> known;
        std::optional<QString> why; // the list unread, and why
        QStringList ids;
        bool namesNoDatabase = false;
        bool asOwner = false;
    };
    // The first four cases keep the sorted set and break the list in different ways, so a.wav and
    // b.wav wait and a reason is given. The next four keep the garbage and change the set. With
    // "UID-GONE" beside the names of all three files, no file is left that the sort doesn't know;
    // "gone.m4a" counts as a file name and not as an id of the list, so b.wav and c.wav come in by
    // name.
    const Case cases[] = {
        {"zero length", [](VoiceMemosFolder &f) { fixtures::writeTextFile(f.filePath("CloudRecordings.db"), ""); }, sorted,
         "it is empty", {"c.wav"}},
        {"garbage", garbage, sorted, "it is damaged", {"c.wav"}},
        {"moved away", [](VoiceMemosFolder &f) { QFile::rename(f.filePath("CloudRecordings.db"), f.path() + ".db"); }, sorted,
         "it isn't in the Recordings folder", {"c.wav"}, true},
        {"unreadable to its user", [](VoiceMemosFolder &f) { ::chmod(QFile::encodeName(f.filePath("CloudRecordings.db")).constData(), 0); },
         sorted, "Permission denied", {"c.wav"}, false, true},
        // Nothing the list alone could give is lost: its files come in by name, as before.
        {"a sort of file names only", garbage, {"a.wav", "b.wav"}, std::nullopt, {"a.wav", "b.wav", "c.wav"}},
        {"imported memos aside", garbage, {"a.wav", "import:6F9619FF-8B86-D011-B42D-00C04FC964FF:/x.wav"}, std::nullopt,
         {"a.wav", "b.wav", "c.wav"}},
        {"every recording known by name", garbage, {"a.wav", "b.wav", "c.wav", "UID-GONE"}, std::nullopt,
         {"a.wav", "b.wav", "c.wav"}},
        {"a file name whose recording went", garbage, {"a.wav", "gone.m4a"}, std::nullopt, {"a.wav", "b.wav", "c.wav"}},
        // A database read whole that lists none: a read of the list, not a fault of it.
        {"a whole database listing none",
         [](VoiceMemosFolder &f) {
             // makeDatabase opens a file that exists and adds to it, so the built database has to
             // go first for the new table to be without rows.
             QFile::remove(f.filePath("CloudRecordings.db"));
             testing::makeDatabase(f.filePath("CloudRecordings.db"), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZUNIQUEID TEXT);");
         },
         sorted, std::nullopt, {"a.wav", "b.wav", "c.wav"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<VoiceMemoRecording> takes;
        for (const char *name : {"a", "b", "c"}) {
            VoiceMemoRecording take = recording(QString::fromLatin1(name) + ".wav");
            take.uniqueId = QStringLiteral("UID-") + QString::fromLatin1(name).toUpper();
            takes.push_back(take);
        }
        auto folder = build(takes);
        // The bytes are taken before the database is spoiled, so that the same list can be put
        // back at the end of the case.
        const QByteArray database = [&] {
            QFile db(folder->filePath("CloudRecordings.db"));
            return db.open(QIODevice::ReadOnly) ? db.readAll() : QByteArray();
        }();
        // No last good read: a home of the version before, or one whose kept read went.
        forgetLastGoodReadsForTesting();
        // The kept read lives in memory and in this file. With either one left, it would stand in
        // for the spoiled list and the list would not count as unread.
        QFile::remove(stateFileLocation("voicememoslist.json"));
        c.spoil(*folder);
        // File mode 0 doesn't stop root from reading, so the case about permissions needs this
        // guard as well as the chmod. The optional creates it for that case alone, and the reset
        // straight after the load ends it before the checks and the mending.
        std::optional<vellory::testing::ReadsAsOwner> asOwner;
        if (c.asOwner)
            asOwner.emplace();
        const auto result = load(folder->path(), c.known);
        asOwner.reset();
        ASSERT_TRUE(result);
        EXPECT_EQ(sortedIds(*result), c.ids);
        EXPECT_EQ(result->listUnreadBecause, c.why);
        EXPECT_TRUE(result->unsettled.isEmpty()) << "nothing waits to be taken for new";
        // Where no reason is expected, the files have already come in by name and there is no
        // waiting memo to mend.
        if (!c.why)
            continue;
        // The list mended: every memo by its own id, the one known by name still so.
        ::chmod(QFile::encodeName(folder->filePath("CloudRecordings.db")).constData(), 0644);
        QFile db(folder->filePath("CloudRecordings.db"));
        // Opening for writing creates the file where it was moved away and empties it where it was
        // spoiled, so one path mends the four cases. The mode was put back first, or the open
        // could fail for the unreadable one.
        ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(database);
        db.close();
        const auto mended = load(folder->path(), c.known);
        ASSERT_TRUE(mended);
        EXPECT_EQ(sortedIds(*mended), (QStringList{"UID-A", "UID-B", "c.wav"}));
        EXPECT_FALSE(mended->listUnreadBecause);
    }
}

// The last good read of a Recordings folder that moved is its own still: found by the folder
// itself (its device and inode) where its path changed.
TEST_F(MemoLibraryTest, AFolderThatMovedKeepsItsLastGoodRead)
{
    VoiceMemoRecording a = recording("a.wav"), b = recording("b.wav");
    a.uniqueId = "UID-A";
    b.uniqueId = "UID-B";
    auto folder = build({a, b});
    const QSet<QString> sorted = {"UID-A", "UID-B"};
    // Stores the good read under the folder's first path, before the move and before the list is
    // spoiled.
    ASSERT_EQ(sortedIds(*load(folder->path(), sorted)), (QStringList{"UID-A", "UID-B"}));
    const QString moved = folder->path() + "-moved";
    ASSERT_TRUE(QDir().rename(folder->path(), moved));
    fixtures::writeRandomBytes(moved + "/CloudRecordings.db", 4096);
    // The order matters. The first round drops the in-process copy, so the read must be found
    // again from what was stored; the second keeps what the first round left in memory.
    for (const bool newRun : {true, false}) {
        SCOPED_TRACE(newRun ? "a new run" : "the same run, read again");
        if (newRun)
            forgetLastGoodReadsForTesting();
        const auto result = load(moved, sorted);
        ASSERT_TRUE(result);
        EXPECT_EQ(sortedIds(*result), (QStringList{"UID-A", "UID-B"}));
        EXPECT_FALSE(result->listUnreadBecause);
    }
    // A folder made anew at the old path, with one of the same recordings and a spoiled list,
    // takes nothing from the one that moved.
    ASSERT_TRUE(QDir().mkpath(folder->path()));
    // The new folder has the old path and a file of the same name, but it is another directory
    // with its own inode. The moved folder must still get both of its ids with this one present.
    ASSERT_TRUE(QFile::copy(moved + "/a.wav", folder->path() + "/a.wav"));
    fixtures::writeRandomBytes(folder->path() + "/CloudRecordings.db", 4096);
    forgetLastGoodReadsForTesting();
    EXPECT_EQ(sortedIds(*load(moved, sorted)), (QStringList{"UID-A", "UID-B"}));
    // The new folder has to go first, because a rename can't replace a folder that has files in
    // it.
    QDir(folder->path()).removeRecursively();
    ASSERT_TRUE(QDir().rename(moved, folder->path()));
}

// While the list gives no row and its last good read stands for it, a recording that read
// doesn't know waits, and arrives by its own id once the list reads.
TEST_F(MemoLibraryTest, ARecordingTheLastGoodReadDoesntKnowWaitsForTheListsRow)
{
    VoiceMemoRecording a = recording("a.wav"), d = recording("d.wav");
    a.uniqueId = "UID-A";
    d.uniqueId = "UID-D";
    d.modified = kNow.addDays(-1);
    // This folder is built for its database, which lists both recordings, and for d.wav itself.
    // The folder under test starts with a.wav alone, so its last good read knows nothing of d.wav.
    auto withBoth = build({a, d});
    const QByteArray database = [&] {
        QFile db(withBoth->filePath("CloudRecordings.db"));
        return db.open(QIODevice::ReadOnly) ? db.readAll() : QByteArray();
    }();
    auto folder = build({a});
    ASSERT_EQ(ids(*load(folder->path(), QSet<QString>{"UID-A"})), QStringList{"UID-A"});
    ASSERT_TRUE(QFile::copy(withBoth->filePath("d.wav"), folder->filePath("d.wav")));
    // Dated a day back, d.wav is no longer too fresh to take in, so it waits for its row and for
    // no other reason.
    ASSERT_TRUE(testing::setModified(folder->filePath("d.wav"), kNow.addDays(-1)));
    for (const char *spoiled : {"zero length", "garbage"}) {
        SCOPED_TRACE(spoiled);
        // Each round starts as a new run would, so the last good read has to come from what was
        // saved and not from memory.
        forgetLastGoodReadsForTesting();
        if (QByteArray(spoiled) == "garbage")
            fixtures::writeRandomBytes(folder->filePath("CloudRecordings.db"), 8192);
        else
            fixtures::writeTextFile(folder->filePath("CloudRecordings.db"), "");
        const auto result = load(folder->path(), QSet<QString>{"UID-A"});
        ASSERT_TRUE(result);
        EXPECT_EQ(ids(*result), QStringList{"UID-A"}) << "d.wav waits";
        EXPECT_FALSE(result->listUnreadBecause);
    }
    // The list that knows both recordings replaces the spoiled one. d.wav then arrives as UID-D;
    // had it been let in earlier, it would have been "d.wav" for good.
    QFile db(folder->filePath("CloudRecordings.db"));
    ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
    db.write(database);
    db.close();
    const auto read = load(folder->path(), QSet<QString>{"UID-A"});
    ASSERT_TRUE(read);
    EXPECT_EQ(sortedIds(*read), (QStringList{"UID-A", "UID-D"}));
}

// The switch takes a number of memos and marks that many from the old end: with 1, memos[1] is
// marked, since the list runs newest first. A marked memo gets no deletion date, because no row
// gave one, and recentlyDeletedCount follows the switch too.
TEST_F(MemoLibraryTest, ThePreviewSwitchMarksTheOldestMemos)
{
    auto folder = build({recording("old.wav"), recording("new.wav")});
    Defaults::shared().setLaunchArguments({"vellory", "-previewRecentlyDeleted", "1"});
    auto result = load(folder->path(), std::nullopt);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->memos.size(), 2);
    EXPECT_FALSE(result->memos[0].recentlyDeleted);
    EXPECT_TRUE(result->memos[1].recentlyDeleted);
    EXPECT_EQ(result->memos[1].url, folder->filePath("old.wav"));
    EXPECT_FALSE(result->memos[1].deletedAt);
    EXPECT_EQ(recentlyDeletedCount(folder->path()), 1);

    // A number past the end marks what there is: 3 asked for, 2 memos marked.
    Defaults::shared().setLaunchArguments({"vellory", "-previewRecentlyDeleted", "3"});
    result = load(folder->path(), std::nullopt);
    EXPECT_TRUE(result->memos[0].recentlyDeleted && result->memos[1].recentlyDeleted);
    EXPECT_TRUE(result->knowsRecentlyDeleted);
    EXPECT_EQ(recentlyDeletedCount(folder->path()), 2);
}

// The count needs both a mark and a file: marked.wav has both, ghost.wav lacks the file and
// kept.wav lacks the mark, which leaves 1. A folder that doesn't exist counts as 0 and is no
// failure.
TEST_F(MemoLibraryTest, CountsTheAudioFilesTheDatabaseMarks)
{
    VoiceMemoRecording marked = recording("marked.wav");
    marked.deletedAt = kNow;
    VoiceMemoRecording markedWithoutFile = recording("ghost.wav");
    markedWithoutFile.deletedAt = kNow;
    markedWithoutFile.writeFile = false;
    auto folder = build({marked, markedWithoutFile, recording("kept.wav")});
    EXPECT_EQ(recentlyDeletedCount(folder->path()), 1);
    EXPECT_EQ(recentlyDeletedCount(folder->path() + "/gone"), 0);
}

TEST_F(MemoLibraryTest, AnEmptyFolderGivesNothingAndWritesNoCache)
{
    const QString folder = fixtures::freshFolder();
    LogCapture log;
    const auto result = load(folder, QSet<QString>{});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->memos.isEmpty());
    EXPECT_TRUE(result->unsettled.isEmpty());
    EXPECT_FALSE(result->databaseUsed);
    EXPECT_FALSE(result->knowsRecentlyDeleted);
    EXPECT_FALSE(lengthsFileExists());
    EXPECT_EQ(log.lines(), (QStringList{"startFolderAccess: true", "startFolderAccess: true"}))
        << "the scan's scope and the measuring scope";
}

TEST_F(MemoLibraryTest, AFolderThatIsGoneFailsTheLoad)
{
    const QString folder = fixtures::freshFolder() + "/Recordings";
    EXPECT_FALSE(load(folder, std::nullopt));
    EXPECT_FALSE(lengthsFileExists());
}

// The last part of the key is seconds since the start of 2001 in UTC. kNow is 8831 days and 50709
// s after it: 8831 * 86400 + 50709 = 763049109. A time 0.9 s before that start gives -0.9, and a
// whole number keeps its ".0". A changed form would make stored lengths miss their files.
TEST_F(MemoLibraryTest, KeysLengthsByPathSizeAndModificationTime)
{
    FolderScan::AudioFile file;
    file.url = "/r/a.m4a";
    file.size = 2048;
    file.modified = kNow;
    EXPECT_EQ(lengthKey(file), "/r/a.m4a|2048|763049109.0");
    file.modified = kNow.addMSecs(250);
    EXPECT_EQ(lengthKey(file), "/r/a.m4a|2048|763049109.25");
    file.modified = QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59, 100), Qt::UTC);
    EXPECT_EQ(lengthKey(file), "/r/a.m4a|2048|-0.9");
}

TEST_F(MemoLibraryTest, AnUnchangedLibraryIsNotMeasuredAgain)
{
    VoiceMemoRecording one = recording("one.wav", 0.5);
    // The row says 9 s and the sound lasts 0.5 s, so the duration in a result tells whether it
    // came from a measurement or from the database.
    one.duration = 9;
    auto folder = build({one, recording("two.wav", 0.25)});
    const auto first = load(folder->path(), std::nullopt);
    ASSERT_TRUE(first);
    const auto stored = loadStateFile<QHash<QString, double>>("lengths.json");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 2);

    // Same size and time, other bytes: only a measurement would notice.
    const QString path = folder->filePath("one.wav");
    // The time is read before the rewrite and put back after it. With path, size and time the
    // same, the key is the same, and the cached 0.5 has to answer for bytes that can't be
    // measured.
    const QDateTime modified = QFileInfo(path).lastModified();
    fixtures::writeTextFile(path, QByteArray(QFileInfo(path).size(), 'x'));
    testing::setModified(path, modified);
    // With the file gone, the next load has the lengths in memory to go by, and a needless write
    // would show as the file coming back.
    QFile::remove(stateFileLocation("lengths.json"));

    const auto second = load(folder->path(), std::nullopt);
    EXPECT_NEAR(memoWithUrlEnding(*second, "one.wav")->duration.value_or(-1), 0.5, 0.01);
    EXPECT_FALSE(lengthsFileExists()) << "nothing new measured, nothing written";

    // A new process reads the cache file once; a changed file is measured again.
    saveStateFile(*stored, "lengths.json");
    // The memory is dropped after the file is saved, so the next load takes 0.5 from the file.
    resetLengthsCacheForTesting();
    EXPECT_NEAR(memoWithUrlEnding(*load(folder->path(), std::nullopt), "one.wav")->duration.value_or(-1), 0.5, 0.01);
    // A time 60 s earlier makes a new key, so the cache has no entry. Measuring the overwritten
    // bytes fails and the row's 9 s is used.
    testing::setModified(path, modified.addSecs(-60));
    EXPECT_EQ(memoWithUrlEnding(*load(folder->path(), std::nullopt), "one.wav")->duration, 9.0)
        << "measured again, and failing, the database's length stands in";
}

TEST_F(MemoLibraryTest, AStoredLengthThatCouldNotBeMeasuredIsMeasuredAgain)
{
    auto folder = build({recording("one.wav", 0.5)});
    const QString key = lengthKey(FolderScan::read(folder->path())->audioFiles[0]);
    // A negative stored length counts as no length, however close to zero: -1e-9 is refused just
    // as -4 is. The key is taken from a scan so that the entry really matches the file and isn't
    // passed over as a stranger's.
    for (const double stored : {-4.0, -1e-9}) {
        SCOPED_TRACE(stored);
        resetLengthsCacheForTesting();
        saveStateFile(QHash<QString, double>{{key, stored}}, "lengths.json");
        const auto result = load(folder->path(), std::nullopt);
        ASSERT_TRUE(result);
        EXPECT_NEAR(memoWithUrlEnding(*result, "one.wav")->duration.value_or(-1), 0.5, 0.01);
        const auto cached = loadStateFile<QHash<QString, double>>("lengths.json");
        ASSERT_TRUE(cached);
        EXPECT_NEAR(cached->value(key), 0.5, 0.01) << "the measured length replaces the stored one";
    }
}

// A length no recording can have (a damaged cache, a forged row) is no length: the file is
// measured again, and one that cannot be measured has no length at all.
TEST_F(MemoLibraryTest, ALengthPastWhatARecordingCanBeIsUnknown)
{
    for (const double absurd : {1e12, 1e17, kLongestRecordingSeconds + 1}) {
        SCOPED_TRACE(absurd);
        resetLengthsCacheForTesting();
        // Clears the cache file and the kept list of the round before, so that each absurd length
        // is judged afresh.
        QDir(dataFolder()).removeRecursively();
        VoiceMemoRecording cut = recording("cut.wav"), sane = recording("sane.wav");
        cut.duration = absurd;
        sane.duration = 3600;
        auto folder = build({recording("one.wav", 0.5), cut, sane});
        // The first 20 bytes are too few to measure, so the lengths of cut.wav and sane.wav can
        // come from their rows alone. That shows the row's absurd length refused and its 3600 s
        // accepted.
        fixtures::writeTruncatedCopy(folder->filePath("one.wav"), folder->filePath("cut.wav"), 20);
        fixtures::writeTruncatedCopy(folder->filePath("one.wav"), folder->filePath("sane.wav"), 20);
        QString key;
        const auto scan = FolderScan::read(folder->path());
        ASSERT_TRUE(scan);
        for (const FolderScan::AudioFile &file : scan->audioFiles)
            if (file.url.endsWith("/one.wav"))
                key = lengthKey(file);
        ASSERT_FALSE(key.isEmpty());
        // The absurd length goes under the real key of one.wav. A load that believed the cache
        // would return it instead of measuring 0.5 s.
        saveStateFile(QHash<QString, double>{{key, absurd}}, "lengths.json");

        const auto result = load(folder->path(), std::nullopt);
        ASSERT_TRUE(result);
        EXPECT_NEAR(memoWithUrlEnding(*result, "one.wav")->duration.value_or(-1), 0.5, 0.01) << "measured again";
        EXPECT_FALSE(memoWithUrlEnding(*result, "cut.wav")->duration) << "the row's length is not believed";
        EXPECT_EQ(memoWithUrlEnding(*result, "sane.wav")->duration, 3600.0) << "a real length from the row stands";
    }
}

TEST_F(MemoLibraryTest, CutsTheCacheDownToTheCurrentFilesBeyondItsLimit)
{
    // Counted after the new length goes in: 20000 entries stay, 20001 are cut down.
    for (const int before : {kLengthsCacheLimit - 1, kLengthsCacheLimit}) {
        SCOPED_TRACE(before);
        resetLengthsCacheForTesting();
        QHash<QString, double> crowded;
        // These keys belong to no file in the folder, so they are what a cut removes. Starting
        // from 19999, the new length makes 20000 and nothing goes; starting from 20000 it makes
        // 20001, and the key of only.wav is the one left.
        for (int i = 0; i < before; ++i)
            crowded.insert(QString("/elsewhere/%1.m4a|1|0.0").arg(i), 1);
        saveStateFile(crowded, "lengths.json");
        auto folder = build({recording("only.wav")});

        ASSERT_TRUE(load(folder->path(), std::nullopt));
        const auto stored = loadStateFile<QHash<QString, double>>("lengths.json");
        ASSERT_TRUE(stored);
        const QString key = lengthKey(FolderScan::read(folder->path())->audioFiles[0]);
        if (before < kLengthsCacheLimit) {
            EXPECT_EQ(stored->size(), kLengthsCacheLimit);
            EXPECT_TRUE(stored->contains(key));
        } else {
            EXPECT_EQ(stored->keys(), QStringList{key});
        }
    }
}

// Six recordings are spoiled in different ways, apart from good.wav, and one load has to come back
// with the five that are regular files. The pipes are there because opening one to read would
// block until something writes to it.
TEST_F(MemoLibraryTest, BadFilesBecomeMemosWithoutLengthsAndNothingHangs)
{
    VoiceMemoRecording zero = recording("zero.m4a"), truncated = recording("truncated.wav"),
                       text = recording("text.m4a"), pipe = recording("pipe.m4a"), locked = recording("locked.wav");
    zero.duration = 12;
    pipe.duration = 3;
    auto folder = build({recording("good.wav", 0.5), zero, truncated, text, pipe, locked});
    fixtures::writeTextFile(folder->filePath("zero.m4a"), "");
    fixtures::writeTruncatedCopy(folder->filePath("good.wav"), folder->filePath("truncated.wav"), 20);
    fixtures::writeTextFile(folder->filePath("text.m4a"));
    // mkfifo fails where a file exists, so the recording is removed first; its row stays in the
    // database.
    QFile::remove(folder->filePath("pipe.m4a"));
    ASSERT_EQ(mkfifo(QFile::encodeName(folder->filePath("pipe.m4a")).constData(), 0600), 0);
    // A pipe in place of the database's log, a file and a subfolder nobody may read (root
    // still reads them; any other user cannot).
    ASSERT_EQ(mkfifo(QFile::encodeName(folder->filePath("CloudRecordings.db-wal")).constData(), 0600), 0);
    QDir().mkpath(folder->filePath("Locked"));
    fixtures::writeTextFile(folder->filePath("Locked/inside.m4a"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder->filePath("Locked")).constData(), 0), 0);
    // This comes after the copying and writing above, so the modes don't get in the way of
    // building the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder->filePath("locked.wav")).constData(), 0), 0);

    const auto result = load(folder->path(), std::nullopt);
    ::chmod(QFile::encodeName(folder->filePath("Locked")).constData(), 0700);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->memos.size(), 5);
    EXPECT_EQ(result->databaseUsed, QString("CloudRecordings.db"));
    EXPECT_EQ(result->titlesFromDatabase, 0);
    // Index 5 is the place of locked.wav in the call to build. A file that can't be read still
    // gets the id of its row.
    EXPECT_EQ(memoWithUrlEnding(*result, "locked.wav")->id, *folder->recordings()[5].uniqueId);
    EXPECT_NEAR(memoWithUrlEnding(*result, "good.wav")->duration.value_or(-1), 0.5, 0.01);
    EXPECT_EQ(memoWithUrlEnding(*result, "zero.m4a")->duration, 12.0) << "the database's length";
    EXPECT_EQ(memoWithUrlEnding(*result, "pipe.m4a"), nullptr) << "a pipe is no recording, whatever its row says";
    // good.wav can be measured by whoever runs the test. locked.wav has mode 0 and can be measured
    // by root alone, so the cache holds 2 lengths for root and 1 for other users.
    const qsizetype cached = loadStateFile<QHash<QString, double>>("lengths.json")->size();
    EXPECT_EQ(cached, ::geteuid() == 0 ? 2 : 1) << "only real lengths are cached";
}

TEST_F(MemoLibraryTest, NamesThatDifferOnlyByNormalisationOrCaseStayApart)
{
    // The composed name has one code point for the accented letter, the decomposed one has "e" and
    // a combining accent. They look alike but differ in bytes, and without rows the ids are the
    // file names, so merging the two would show as a missing id.
    const QString composed = QString::fromUtf8("Caf\u00e9 idea.wav");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    VoiceMemoRecording a = recording(composed), b = recording(decomposed);
    a.writeRow = b.writeRow = false;
    VoiceMemoRecording upper = recording("Take 1.wav"), lower = recording("take 1.wav");
    upper.writeRow = lower.writeRow = false;
    auto folder = build({a, b, upper, lower});

    const auto result = load(folder->path(), std::nullopt);
    ASSERT_TRUE(result);
    QStringList got = ids(*result);
    EXPECT_EQ(got.size(), 4);
    EXPECT_TRUE(got.contains(composed) && got.contains(decomposed));
    EXPECT_TRUE(got.contains("Take 1.wav") && got.contains("take 1.wav"));
}

// A database title of any length is read; the memo is shown and matched by its first
// kLongestTitle characters, and the database's row keeps the whole text.
TEST_F(MemoLibraryTest, AVeryLongTitleIsCutForTheMemoAndKeptWholeInItsRow)
{
    // The title has 11 + 200000 characters, far more than the memo shows. The recording without a
    // file has the same title, so the cut is checked in withoutRecording too.
    const QString title = QStringLiteral("Velvet sky ") + QString(200000, QLatin1Char('a'));
    VoiceMemoRecording shown = recording("Long.wav");
    shown.title = title;
    VoiceMemoRecording gone = recording("Gone.wav");
    gone.title = title;
    gone.writeFile = false;
    auto folder = build({shown, gone});

    const auto result = load(folder->path(), std::nullopt);
    ASSERT_TRUE(result);
    const Memo *memo = memoWithUrlEnding(*result, "Long.wav");
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->title, title.left(kLongestTitle));
    EXPECT_EQ(memo->originalTitle, memo->title);
    EXPECT_EQ(result->withoutRecording, QStringList{title.left(kLongestTitle)});
    // Reads the rows directly, without making memos, to show that the cut happens after the
    // database is read.
    const DatabaseRecords rows = readDatabaseRecords(folder->path(), {QStringLiteral("CloudRecordings.db")}, {});
    ASSERT_TRUE(rows.find("Long.wav") && rows.find("Long.wav")->title);
    EXPECT_EQ(*rows.find("Long.wav")->title, title);
}

// The cut keeps whole characters, and no character of endless marks runs past a few times the
// length in units.
TEST(LongTitles, AreCutAtWholeCharacters)
{
    // The accent and the face are one character each but two UTF-16 units, so counting units would
    // cut them in half or too early.
    const QString accent = QStringLiteral("e\u0301");
    const QString face = QString::fromUcs4(U"\U0001F600");
    const QString marks = QStringLiteral("\u0301").repeated(5 * kLongestTitle);
    // With n for kLongestTitle there are two limits, n characters and 4n units. n + 5 faces are
    // cut to n faces, which is 2n units. "a" with 5n marks is a single character past 4n, so it is
    // cut at 4n units; after "ab" the overlong character is the second, so it is dropped whole and
    // "a" remains. 4n - 1 marks leave one unit free, too few for a face.
    const struct
    {
        QString title, cut;
    } cases[] = {
        {QStringLiteral("Velvet Sky"), QStringLiteral("Velvet Sky")},
        {QString(kLongestTitle, QLatin1Char('a')), QString(kLongestTitle, QLatin1Char('a'))},
        {QString(kLongestTitle - 1, QLatin1Char('a')) + accent + QStringLiteral("bc"),
         QString(kLongestTitle - 1, QLatin1Char('a')) + accent},
        {face.repeated(kLongestTitle + 5), face.repeated(kLongestTitle)},
        {QStringLiteral("a") + marks + QStringLiteral("bc"), (QStringLiteral("a") + marks).left(4 * kLongestTitle)},
        {QStringLiteral("ab") + marks, QStringLiteral("a")},
        {QString(4 * kLongestTitle - 1, QChar(0x0301)) + face, QString(4 * kLongestTitle - 1, QChar(0x0301))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(boundedTitle(c.title), c.cut) << c.title.left(12).toStdString() << " (" << c.title.size() << " units)";
}

TEST_F(MemoLibraryTest, ALoadChangesNothingInTheRecordingsFolder)
{
    // Opening either database where it lies would write: the log's shared memory, or new
    // "-wal" and "-shm" files beside a database in WAL mode that was closed cleanly.
    for (const bool rowsInTheLog : {true, false}) {
        SCOPED_TRACE(rowsInTheLog ? "rows only in the -wal file" : "WAL mode, closed cleanly");
        resetLengthsCacheForTesting();
        VoiceMemoRecording aac = recording("Morning.m4a", 1.0);
        aac.title = "Morning riff";
        VoiceMemoRecording fresh = recording("Fresh.wav");
        // With walOnly set, the row of Fresh.wav is in the log and not in the main file, so a load
        // that left the log out would give the memo its file name as id.
        fresh.walOnly = rowsInTheLog;
        VoiceMemoRecording deleted = recording("Deleted.qta");
        deleted.deletedAt = kNow;
        auto folder = build({aac, fresh, deleted, recording("Plain.wav")});
        folder->addFile("notes.txt", "hello");
        // Taken after the last file is added. It includes the folder's own times, so even a file
        // made there and removed again during the load would show.
        const auto before = testing::folderFingerprint(folder->path());
        // Checks that the fixture really made the two states: log and shared memory present in the
        // first round, both absent in the second.
        ASSERT_EQ(before.contains("/CloudRecordings.db-wal"), rowsInTheLog);
        ASSERT_EQ(before.contains("/CloudRecordings.db-shm"), rowsInTheLog);

        const auto result = load(folder->path(), QSet<QString>{});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->memos.size(), 4);
        EXPECT_EQ(memoWithUrlEnding(*result, "Morning.m4a")->title, "Morning riff");
        EXPECT_NEAR(memoWithUrlEnding(*result, "Morning.m4a")->duration.value_or(-1), 1.0, 0.05);
        EXPECT_EQ(memoWithUrlEnding(*result, "Fresh.wav")->id, *folder->recordings()[1].uniqueId)
            << "its row is read, wherever it lives";
        EXPECT_EQ(recentlyDeletedCount(folder->path()), 1);
        // Compared after both load and recentlyDeletedCount, so it answers for the two of them.
        EXPECT_EQ(testing::folderFingerprint(folder->path()), before);
    }
}

} // namespace
} // namespace vellory::MemoLibrary
