/*
 * Checks how rows about voice recordings are read out of a folder's SQLite database. The first
 * tests pin the pure helpers: the SELECT text, the Recently Deleted marker and the order of
 * database names. The rest run readDatabaseRecords on real files: it copies the database and its
 * side files to a held temporary folder, reads the copy, keys the rows by file name, and falls
 * back to the folder's last good read. That last read lives both in memory and in
 * voicememoslist.json, outliving a single test, so tests take fresh folders or call
 * forgetLastGoodReadsForTesting to start clean.
 */
#include "library/recordings_database.h"
#include "library/recordings_database_internal.h"

#include "fixtures/audio_fixtures.h"
#include "fixtures/voice_memos_folder.h"
#include "library_test_support.h"
#include "platform/app_identity.h"
#include "platform/bookmark.h"
#include "platform/logger.h"
#include "platform/temp_folder.h"
#include "support/copy_places.h"
#include "support/fake_folder_access.h"
#include "support/reads_as_owner.h"
#include "support/refused_rename_flag.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <cerrno>
#include <functional>

namespace vellory::MemoLibrary {
namespace {

using fixtures::VoiceMemoRecording;
using fixtures::VoiceMemosFolder;

// Lets the tests write column names as ordered lists while the helpers take a set, so no
// expectation can rest on the order the columns were given in.
QSet<QString> columnSet(const QStringList &names) { return QSet<QString>(names.begin(), names.end()); }

// Lists the copies still lying in the temporary folders, so that a test can end by expecting none.
// A copy's name is the prefix and a UUID without braces, 8 + 36 = 44 characters; the length test
// passes over other entries that merely start with "Vellory-". If both roots are the same folder a
// leftover is listed twice, which doesn't matter to a comparison with the empty list.
QStringList leftoverCopies()
{
    QStringList found;
    for (const QString &folder : {privateTempRoot(), QDir::tempPath()})
        for (const QString &name : QDir(folder).entryList({"Vellory-*"}, QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name.size() == QStringLiteral("Vellory-").size() + 36)
                found << folder + "/" + name;
    return found;
}

TEST(RecordingsDatabase, BuildsItsOneSelectFromThePresentColumnsOnly)
{
    QStringList every = {"ZPATH", "ZDATE", "ZDURATION", "ZUNIQUEID"};
    every << titleColumns() << deletedDateColumns() << deletedFlagColumns();
    // Title columns are tried in this order. NULLIF turns an empty text into NULL, so COALESCE
    // moves on to the next one, and the closing NULL gives COALESCE the second argument it needs
    // when just one title column is present.
    EXPECT_EQ(selectStatement(columnSet(every)).toStdString(),
              "SELECT ZPATH, COALESCE(NULLIF(CAST(ZENCRYPTEDTITLE AS TEXT), ''), NULLIF(CAST(ZCUSTOMLABEL AS TEXT), ''), "
              "NULLIF(CAST(ZTITLE AS TEXT), ''), NULLIF(CAST(ZCUSTOMLABELFORSORTING AS TEXT), ''), NULL), ZDATE, "
              "ZDURATION, ZUNIQUEID, CASE WHEN ZEVICTIONDATE IS NOT NULL OR ZDELETIONDATE IS NOT NULL OR ZDELETEDDATE "
              "IS NOT NULL OR ZTRASHEDDATE IS NOT NULL OR ZRECENTLYDELETEDDATE IS NOT NULL OR "
              "ZMOVEDTORECENTLYDELETEDDATE IS NOT NULL OR IFNULL(ZISRECENTLYDELETED, 0) != 0 OR "
              "IFNULL(ZRECENTLYDELETED, 0) != 0 OR IFNULL(ZISDELETED, 0) != 0 OR IFNULL(ZDELETED, 0) != 0 OR "
              "IFNULL(ZTRASHED, 0) != 0 THEN 1 ELSE 0 END, ZEVICTIONDATE FROM ZCLOUDRECORDING WHERE ZPATH IS NOT NULL");
    // An absent column leaves a NULL, or 0 for the deleted mark, in its place. Both statements
    // thus give seven result columns in the same order, and a reader can take values by position
    // whatever the table holds.
    EXPECT_EQ(selectStatement({"ZPATH"}).toStdString(),
              "SELECT ZPATH, NULL, NULL, NULL, NULL, 0, NULL FROM ZCLOUDRECORDING WHERE ZPATH IS NOT NULL");
    // A column name the reader does not know never reaches the SQL.
    EXPECT_EQ(selectStatement({"ZPATH", "ZTITLE) FROM SQLITE_MASTER --"}), selectStatement({"ZPATH"}));
}

TEST(RecordingsDatabase, MarksRecentlyDeletedByDateColumnsThenFlagColumns)
{
    struct Case
    {
        QStringList columns;
        // No value means that the table has no column to tell by, which is different from a marker
        // that finds no deleted row. The reader passes the difference on as knowsRecentlyDeleted.
        std::optional<QString> marker;
    };
    // The third case names ZTRASHED before ZDELETIONDATE, yet the date test comes first in the
    // result: the order comes from the known column lists, not from the table. ZFLAGS and ZFOLDER
    // in the first case add nothing to the marker.
    const Case cases[] = {
        {{"Z_PK", "ZPATH", "ZDATE", "ZDURATION", "ZEVICTIONDATE", "ZFLAGS", "ZFOLDER", "ZUNIQUEID"},
         "CASE WHEN ZEVICTIONDATE IS NOT NULL THEN 1 ELSE 0 END"},
        {{"ZPATH", "ZDATE"}, std::nullopt},
        {{"ZTRASHED", "ZPATH", "ZDELETIONDATE"},
         "CASE WHEN ZDELETIONDATE IS NOT NULL OR IFNULL(ZTRASHED, 0) != 0 THEN 1 ELSE 0 END"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recentlyDeletedMarker(columnSet(c.columns)), c.marker) << c.columns.join(",").toStdString();
}

TEST(RecordingsDatabase, TriesCloudRecordingsFirstThenCodePointOrder)
{
    // By code point 'A' (0x41) comes before 'a' (0x61), then 'b' and 'c'. The preferred name is
    // matched with its exact letter case, so "cloudrecordings.db" gets no precedence and ends up
    // last.
    QStringList names = {"b.db", "A.sqlite", "CloudRecordings.db", "a.db", "cloudrecordings.db"};
    std::stable_sort(names.begin(), names.end(), databaseNameOrder);
    EXPECT_EQ(names, (QStringList{"CloudRecordings.db", "A.sqlite", "a.db", "b.db", "cloudrecordings.db"}));
    // A name must not order before itself, even the preferred one: std::stable_sort needs a strict
    // ordering, and a plain "the left one is preferred" test would break that.
    EXPECT_FALSE(databaseNameOrder("CloudRecordings.db", "CloudRecordings.db"));
}

// Gives each test its own folder and log capture. The separate folder matters because last good
// reads are remembered by folder: a shared one could let rows of an earlier test stand in for a
// read that failed.
class DatabaseReader : public ::testing::Test
{
protected:
    QString folder = fixtures::freshFolder();
    LogCapture log;

    QString db(const QString &name = "CloudRecordings.db") const { return folder + "/" + name; }
    // The last argument names the recordings whose files are there. Left empty, as here, it keeps
    // no earlier row alive beside newly read ones, but a read that gets no row at all still falls
    // back to the whole last good read.
    DatabaseRecords read(const QStringList &names = {"CloudRecordings.db"}) const
    {
        return readDatabaseRecords(folder, names, {});
    }
};

TEST_F(DatabaseReader, ReadsEachColumnOfARow)
{
    // Row 1 has an empty first title, row 2 has mostly nulls and a title to trim, row 3 has blanks
    // and zeros, row 4 has no path and row 5 has a path ending in a slash.
    ASSERT_TRUE(testing::makeDatabase(db(), R"(
        CREATE TABLE ZCLOUDRECORDING (Z_PK INTEGER PRIMARY KEY, ZPATH TEXT, ZENCRYPTEDTITLE TEXT, ZCUSTOMLABEL TEXT,
            ZDATE REAL, ZDURATION REAL, ZUNIQUEID TEXT, ZEVICTIONDATE REAL);
        INSERT INTO ZCLOUDRECORDING VALUES (1, 'Recordings/a.m4a', '', 'Verse', 0, 12.5, 'UID-A', NULL);
        INSERT INTO ZCLOUDRECORDING VALUES (2, 'b.m4a', '  Chorus idea' || char(10), NULL, NULL, NULL, NULL, 763049109.5);
        INSERT INTO ZCLOUDRECORDING VALUES (3, 'c.m4a', '   ', 'ignored', 5, 0, '', NULL);
        INSERT INTO ZCLOUDRECORDING VALUES (4, NULL, 'no path', NULL, 1, 1, 'UID-D', NULL);
        INSERT INTO ZCLOUDRECORDING VALUES (5, 'folder/', 'trailing slash', NULL, 1, 1, 'UID-E', NULL);
    )"));
    const DatabaseRecords records = read();
    ASSERT_EQ(records.databaseName, QString("CloudRecordings.db"));
    // True because the ZEVICTIONDATE column exists, whether or not a row has a date in it.
    EXPECT_TRUE(records.knowsRecentlyDeleted);
    EXPECT_EQ(records.byFileName.keys().size(), 4) << "the row without a path is skipped";

    // The path in the row is 'Recordings/a.m4a': the folder part is dropped, and the last
    // component is the key.
    const DatabaseRecord &a = *records.find("a.m4a");
    EXPECT_EQ(a.title, QString("Verse")) << "an empty text is passed over for the next title column";
    // Dates are seconds since the start of 2001 in UTC, so the stored 0 is a real date and not a
    // missing one.
    EXPECT_EQ(a.date, QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(a.duration, 12.5);
    EXPECT_EQ(a.uniqueID, QString("UID-A"));
    EXPECT_FALSE(a.recentlyDeleted);
    EXPECT_FALSE(a.deletedAt);

    // Nulls come back as missing values, where row 3's 0 and '' come back as values. The title
    // loses its leading spaces and its trailing line feed.
    const DatabaseRecord &b = *records.find("b.m4a");
    EXPECT_EQ(b.title, QString("Chorus idea"));
    EXPECT_FALSE(b.date);
    EXPECT_FALSE(b.duration);
    EXPECT_FALSE(b.uniqueID);
    EXPECT_TRUE(b.recentlyDeleted);
    // 763049109.5 seconds are 8831 days and 50709.5 seconds. Counted from 2001 the days lead to 7
    // March 2025, the rest is 14:05:09.5, and the half second is kept.
    EXPECT_EQ(b.deletedAt, QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9, 500), Qt::UTC));

    // Three spaces are not the empty text, so the SELECT settles on this title and never reaches
    // 'ignored'. The trimming comes after that choice, which is why the result is empty rather
    // than the next column's text.
    const DatabaseRecord &c = *records.find("c.m4a");
    EXPECT_EQ(c.title, QString("")) << "a title of spaces trims to empty, not nothing";
    EXPECT_EQ(c.duration, 0.0);
    EXPECT_EQ(c.uniqueID, QString(""));

    // The slash at the end of 'folder/' doesn't make the key empty: the row is found by the last
    // named component.
    EXPECT_NE(records.find("folder"), nullptr);
    // The columns are logged in code point order, not table order, which puts Z_PK last since '_'
    // sorts after the capital letters. The count in the next line is of marked rows, here just
    // b.m4a.
    EXPECT_TRUE(log.contains("Database columns: ZCUSTOMLABEL,ZDATE,ZDURATION,ZENCRYPTEDTITLE,ZEVICTIONDATE,ZPATH,ZUNIQUEID,Z_PK"));
    EXPECT_TRUE(log.contains("Recently Deleted marker: CASE WHEN ZEVICTIONDATE IS NOT NULL THEN 1 ELSE 0 END, 1 memos"));
}

// Where the temporary folder's file system refuses renames with the no-replace flag, the copy
// is still made and read: titles, dates and the Recently Deleted mark are kept.
TEST_F(DatabaseReader, ReadsTheCopyWhereTheFileSystemRefusesTheNoReplaceFlag)
{
    ASSERT_TRUE(testing::makeDatabase(db(), R"(
        CREATE TABLE ZCLOUDRECORDING (Z_PK INTEGER PRIMARY KEY, ZPATH TEXT, ZCUSTOMLABEL TEXT, ZDATE REAL,
            ZEVICTIONDATE REAL);
        INSERT INTO ZCLOUDRECORDING VALUES (1, 'a.m4a', 'Verse', 0, NULL);
        INSERT INTO ZCLOUDRECORDING VALUES (2, 'b.m4a', 'Gone', 0, 763049109.5);
    )"));
    const struct
    {
        const char *name;
        int refusal; // 0: the flag is taken
    } cases[] = {
        // First: a failed copy would otherwise give the last good read of the folder.
        {"the flag refused (the report's case)", EINVAL},
        {"the flag taken", 0},
    };
    // Both rounds read the same folder, so from the second on there is a last good read that could
    // hide a failure.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Being declared inside the loop, the refusal ends with its round and can't reach the next
        // one.
        std::optional<vellory::testing::RefusedRenameFlag> refused;
        if (c.refusal)
            refused.emplace(c.refusal);
        const DatabaseRecords records = read();
        ASSERT_NE(records.find("a.m4a"), nullptr);
        EXPECT_EQ(records.find("a.m4a")->title, QString("Verse"));
        ASSERT_NE(records.find("b.m4a"), nullptr);
        EXPECT_TRUE(records.find("b.m4a")->recentlyDeleted);
        // Finding the rows is not proof enough, since the last good read could have supplied them.
        // That no copy failed shows that they came from this round's own copy.
        for (const QString &line : log.lines())
            EXPECT_FALSE(line.startsWith("Could not copy")) << line.toStdString();
        EXPECT_EQ(leftoverCopies(), QStringList());
    }
}

TEST_F(DatabaseReader, KeysRowsByFileNameUnderCanonicalEquivalenceAndTheLaterRowWins)
{
    // The same visible name has two spellings in Unicode: one code point for the accented letter,
    // or a plain e followed by a combining accent. The row is stored with the second and looked up
    // with the first.
    const QString composed = QString::fromUtf8("Caf\u00e9.m4a");
    const QString decomposed = composed.normalized(QString::NormalizationForm_D);
    // Guards the test itself: if both spellings were equal, the lookup below would prove nothing.
    ASSERT_NE(composed, decomposed);
    ASSERT_TRUE(testing::makeDatabase(db(), QString(R"(
        CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZTITLE TEXT);
        INSERT INTO ZCLOUDRECORDING VALUES ('take.m4a', 'first');
        INSERT INTO ZCLOUDRECORDING VALUES ('Old/take.m4a', 'second');
        INSERT INTO ZCLOUDRECORDING VALUES ('%1', 'cafe');
        INSERT INTO ZCLOUDRECORDING VALUES ('Take.m4a', 'upper');
    )").arg(decomposed)));
    const DatabaseRecords records = read();
    // 'take.m4a' and 'Old/take.m4a' share the key take.m4a, so the row inserted second replaces
    // the first.
    EXPECT_EQ(records.find("take.m4a")->title, QString("second"));
    EXPECT_EQ(records.find("Take.m4a")->title, QString("upper")) << "letter case counts";
    ASSERT_NE(records.find(composed), nullptr);
    EXPECT_EQ(records.find(composed)->title, QString("cafe"));
    EXPECT_FALSE(records.knowsRecentlyDeleted);
    EXPECT_TRUE(log.contains("Recently Deleted marker: none in this database, 0 memos"));
}

TEST_F(DatabaseReader, RecognisesLowerCaseColumnsAndIgnoresUnknownOnes)
{
    // The quoted column name holds SQL of its own. The table can be read only if unknown names are
    // left out of the statement and the known ones are matched without regard to letter case.
    ASSERT_TRUE(testing::makeDatabase(db(), R"(
        CREATE TABLE ZCLOUDRECORDING (zpath TEXT, ztrashed INTEGER, zdeletiondate REAL, "ZTITLE) FROM sqlite_master --" TEXT, zextra BLOB);
        INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 1, NULL, 'x', x'00');
        INSERT INTO ZCLOUDRECORDING VALUES ('b.m4a', 0, NULL, 'y', NULL);
    )"));
    const DatabaseRecords records = read();
    ASSERT_EQ(records.byFileName.size(), 2);
    EXPECT_TRUE(records.find("a.m4a")->recentlyDeleted) << "a trashed row is marked";
    EXPECT_FALSE(records.find("a.m4a")->deletedAt) << "only ZEVICTIONDATE gives the date";
    EXPECT_FALSE(records.find("b.m4a")->recentlyDeleted);
    // The odd column starts with ZTITLE but is not that column, so its 'x' is not taken for a
    // title.
    EXPECT_FALSE(records.find("a.m4a")->title);
    EXPECT_TRUE(records.knowsRecentlyDeleted);
}

TEST_F(DatabaseReader, SeesRowsThatLiveOnlyInTheWriteAheadLog)
{
    VoiceMemosFolder vm(folder + "/Recordings");
    VoiceMemoRecording checkpointed;
    checkpointed.fileName = "old.wav";
    checkpointed.seconds = 0.1;
    VoiceMemoRecording fresh;
    fresh.fileName = "fresh.wav";
    fresh.seconds = 0.1;
    // This row is written to the write-ahead log alone. It can be found only if the log is copied
    // along with the database and keeps the name SQLite expects beside it.
    fresh.walOnly = true;
    fresh.title = "Just now";
    vm.add(checkpointed);
    vm.add(fresh);
    ASSERT_TRUE(vm.build()) << vm.error().toStdString();
    ASSERT_TRUE(QFile::exists(vm.filePath("CloudRecordings.db-wal")));

    const DatabaseRecords records = readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, {});
    ASSERT_NE(records.find("fresh.wav"), nullptr);
    EXPECT_EQ(records.find("fresh.wav")->title, QString("Just now"));
    EXPECT_NE(records.find("old.wav"), nullptr);

    // Without its log the database holds only the checkpointed row; no line about the missing file.
    QFile::remove(vm.filePath("CloudRecordings.db-wal"));
    log.clear();
    // The earlier read knew fresh.wav, but with no file names passed its row is not carried over.
    // What is found here is therefore what the database file alone holds.
    const DatabaseRecords withoutLog = readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, {});
    EXPECT_EQ(withoutLog.find("fresh.wav"), nullptr);
    EXPECT_NE(withoutLog.find("old.wav"), nullptr);
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains("-wal")) << line.toStdString();
}

TEST_F(DatabaseReader, BadDatabasesGiveNoRowsAndTheNextNameIsTried)
{
    const QString table = "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZTITLE TEXT);";
    struct Case
    {
        const char *name;
        // Puts the bad database at the path it is given; the "missing" case leaves nothing there.
        std::function<void(const QString &path)> make;
    };
    // Beside damaged files the cases hold sound ones without use: an empty table counts as no
    // rows, so the next name gets its turn, and a view is not taken for the table even though it
    // has a ZPATH. The pipe has no writer, so an ordinary blocking open for reading would hang the
    // test.
    const Case cases[] = {
        {"missing", [](const QString &) {}},
        {"garbage", [](const QString &p) { fixtures::writeRandomBytes(p, 5000); }},
        {"zero bytes", [](const QString &p) { fixtures::writeTextFile(p, ""); }},
        {"truncated", [&](const QString &p) {
             testing::makeDatabase(p + ".full", table + "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 'x');");
             // 1000 bytes keep SQLite's 100-byte header, so the file still looks like a database
             // at its start, but are less than one page of the default 4096 bytes.
             fixtures::writeTruncatedCopy(p + ".full", p, 1000);
             QFile::remove(p + ".full");
         }},
        {"no table", [](const QString &p) { testing::makeDatabase(p, "CREATE TABLE OTHER (ZPATH TEXT);"); }},
        {"no path column", [](const QString &p) {
             testing::makeDatabase(p, "CREATE TABLE ZCLOUDRECORDING (ZTITLE TEXT); INSERT INTO ZCLOUDRECORDING VALUES ('x');");
         }},
        {"empty table", [&](const QString &p) { testing::makeDatabase(p, table); }},
        {"a folder by that name", [](const QString &p) { QDir().mkpath(p); }},
        {"a pipe by that name", [](const QString &p) { mkfifo(QFile::encodeName(p).constData(), 0600); }},
        {"a view by that name", [](const QString &p) {
             testing::makeDatabase(p, "CREATE TABLE T (ZPATH TEXT); INSERT INTO T VALUES ('v.m4a');"
                                      "CREATE VIEW ZCLOUDRECORDING AS SELECT * FROM T;");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since a good read of a shared one would be remembered and
        // handed out for the cases after it.
        const QString caseFolder = fixtures::freshFolder();
        c.make(caseFolder + "/CloudRecordings.db");
        ASSERT_TRUE(testing::makeDatabase(caseFolder + "/backup.sqlite", table + "INSERT INTO ZCLOUDRECORDING VALUES ('b.m4a', 'from backup');"));
        // The names are given with the backup first, the reverse of what databaseNameOrder makes
        // of them. databaseName tells which of the two the rows came from.
        const DatabaseRecords records = readDatabaseRecords(caseFolder, {"backup.sqlite", "CloudRecordings.db"}, {});
        EXPECT_EQ(records.databaseName, QString("backup.sqlite"));
        ASSERT_NE(records.find("b.m4a"), nullptr);
        EXPECT_EQ(records.find("b.m4a")->title, QString("from backup"));

        // Alone, and never read before: the empty value.
        const QString lone = fixtures::freshFolder();
        c.make(lone + "/CloudRecordings.db");
        const DatabaseRecords none = readDatabaseRecords(lone, {"CloudRecordings.db"}, {});
        EXPECT_TRUE(none.byFileName.isEmpty());
        // No name is given when nothing was read, so a caller can tell this from a database that
        // was used.
        EXPECT_FALSE(none.databaseName);
        EXPECT_FALSE(none.knowsRecentlyDeleted);
    }
    EXPECT_EQ(leftoverCopies(), QStringList()) << "every temporary copy is removed";
}

// While the database is read, its copy and the copies of its side files are the user's alone,
// whatever the source's mode, and the copy's folder is held from the start.
TEST_F(DatabaseReader, TheCopyIsTheUsersAloneAndHeldWhileItExists)
{
    ASSERT_TRUE(testing::makeDatabase(db(), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT); INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a');"));
    // Empty side files are enough here: the test looks at the modes of their copies, and SQLite
    // never opens them.
    for (const char *side : {"-wal", "-shm"}) {
        QFile file(db() + side);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const struct
    {
        const char *name;
        mode_t source;
    } cases[] = {
        {"a database others may read (the report's case)", 0644},
        {"a database others may write to", 0666},
        {"a database only its owner may read", 0400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const char *side : {"", "-wal", "-shm"})
            ASSERT_EQ(::chmod(QFile::encodeName(db() + side).constData(), c.source), 0);
        std::optional<HeldTempFolder> copy;
        // A false result means success, and the held folder is then in copy. The copy is made
        // directly rather than through readDatabaseRecords so that it can be looked at while it
        // exists.
        ASSERT_FALSE(copyDatabase("CloudRecordings.db", folder, QString(), copy));
        ASSERT_TRUE(copy);
        struct stat st;
        // lstat looks at the entry itself and would not follow a link. The mask 07777 takes in the
        // set-id and sticky bits too, so the comparison is with the whole mode.
        ASSERT_EQ(::lstat(QFile::encodeName(copy->path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        for (const char *side : {"", "-wal", "-shm"}) {
            ASSERT_EQ(::lstat(QFile::encodeName(copy->path + "/CloudRecordings.db" + side).constData(), &st), 0) << side;
            // 0600 comes out for all three sources: 0644 and 0666 lose the rights of others, and
            // 0400 gains the owner's right to write. The modes are set and not inherited.
            EXPECT_EQ(st.st_mode & 07777, 0600u) << side;
        }
        EXPECT_EQ(removeLeftoverDatabaseCopies(), 0) << "a copy being read is held";
        // No read is there to clean up after this direct call, so the test removes the folder
        // before the next round.
        removeTreeNoFollow(copy->path);
    }
}

TEST_F(DatabaseReader, ACopyThatFailsIsLoggedByName)
{
    // A folder at the database's name exists but can't be copied as a file, which makes the copy
    // fail without any change to permissions.
    QDir().mkpath(db());
    read();
    ASSERT_FALSE(log.lines().filter("Could not copy CloudRecordings.db: ").isEmpty()) << log.lines().join("\n").toStdString();
    EXPECT_EQ(log.entries().last().level, LogLevel::Error);
}

// Where the temporary folder can't take the copy, the private cache folder does; where neither
// can, the read says why, beside the last good read when there is one, and the database's own
// faults never say so.
TEST_F(DatabaseReader, WhereNoTemporaryFolderTakesTheCopyTheCacheFolderDoesElseTheReadSaysWhy)
{
    const QString table = "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZTITLE TEXT);";
    const QString rows = table + "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 'Porch Light');";
    struct Case
    {
        const char *name;
        QString sql;        // the database; empty: a folder stands at its name
        int placesGone;     // 0: the usual places; 1: no temporary folder; 2: no cache folder either
        bool readBefore;    // the folder was read well once before in this run
        bool rowRead;       // 'a.m4a' comes with its title
        bool saysWhy;       // the read says why the list couldn't be read
    };
    // The third case shows that a reason depends on a failed read, not on an empty result: the
    // table was read from the cache folder and simply has no rows. In the last case both the
    // places and the database are at fault, and the database's fault decides that no reason is
    // given.
    const Case cases[] = {
        {"the usual places", rows, 0, false, true, false},
        {"no temporary folder: the cache folder", rows, 1, false, true, false},
        {"no temporary folder, an empty list: nothing to say", table, 1, false, false, false},
        {"no place at all", rows, 2, false, false, true},
        {"no place at all, after a good read: that read, and why", rows, 2, true, true, true},
        {"the database's own fault is no place's", QString(), 2, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = fixtures::freshFolder();
        const QString path = caseFolder + "/CloudRecordings.db";
        if (c.sql.isEmpty())
            QDir().mkpath(path);
        else
            ASSERT_TRUE(testing::makeDatabase(path, c.sql));
        // This read has to come before the places are taken away, so that there is a good one to
        // fall back on.
        if (c.readBefore)
            ASSERT_EQ(readDatabaseRecords(caseFolder, {"CloudRecordings.db"}, {}).byFileName.size(), 1);
        log.clear();
        // Being optional, it leaves the usual places alone for the cases with 0, and its end at
        // the close of the round gives the next case its places back. The argument true takes the
        // cache folder away as well.
        std::optional<test::WithoutCopyPlaces> without;
        if (c.placesGone > 0)
            without.emplace(c.placesGone == 2);
        const DatabaseRecords records = readDatabaseRecords(caseFolder, {"CloudRecordings.db"}, {});
        const DatabaseRecord *row = records.find("a.m4a");
        // Compares one yes or no: the row must be there with the right title, or else not count as
        // read.
        EXPECT_EQ(row != nullptr && row->title == QString("Porch Light"), c.rowRead);
        EXPECT_EQ(records.unreadBecause.has_value(), c.saysWhy) << records.unreadBecause.value_or("").toStdString();
        if (c.saysWhy) {
            EXPECT_FALSE(records.unreadBecause->isEmpty());
            EXPECT_FALSE(log.lines().filter("Could not copy CloudRecordings.db: ").isEmpty());
        }
        if (c.placesGone == 1) {
            // The cache folder is the user's alone, and keeps no copy.
            const QString cache = without->cacheHome() + "/" + appFolderName();
            struct stat st;
            ASSERT_EQ(::lstat(QFile::encodeName(cache).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(st.st_uid, ::geteuid());
            // Hidden entries are listed too, so a file starting with a dot that was left behind
            // would also fail this.
            EXPECT_EQ(QDir(cache).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        }
    }
    EXPECT_EQ(leftoverCopies(), QStringList()) << "every temporary copy is removed";
}

// A place that takes the copy but not what SQLite must write beside it to read it (a
// write-ahead log's shared memory past what the place allows) is a place that couldn't: the
// read says so, rather than give nothing as if the list held no row.
TEST_F(DatabaseReader, ACopyThatSQLiteCantOpenWhereItLiesSaysWhy)
{
    // The journal mode is stored in the database file, so whoever opens the copy needs the log's
    // shared memory beside it, even though it only wants to read.
    ASSERT_TRUE(testing::makeDatabase(db(), "PRAGMA journal_mode=WAL; CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT);"
                                            "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a');"));
    const qint64 size = QFileInfo(db()).size();
    // The copy itself has to fit under the limit set below. Were the database larger, copying
    // would fail first and the test would never get to SQLite's part.
    ASSERT_LT(size, 16384);
    struct rlimit before;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that the reader can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit back without special rights.
    struct rlimit small = before;
    small.rlim_cur = 16384; // the copy fits; the 32 KiB of shared memory do not
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const DatabaseRecords records = read();
    ::setrlimit(RLIMIT_FSIZE, &before);
    // The limit and the handler hold for the whole process, so both are put back before the first
    // expectation: a failing one must not leave later tests under them.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(records.byFileName.isEmpty());
    EXPECT_TRUE(records.unreadBecause) << log.lines().join("\n").toStdString();
    EXPECT_FALSE(log.lines().filter("Could not read the copy of CloudRecordings.db: ").isEmpty());
    EXPECT_EQ(leftoverCopies(), QStringList());
}

// A copy a run ended mid-read left in the private cache folder goes at the next launch, as one in
// the temporary folder does; one being read stays.
TEST_F(DatabaseReader, ACopyLeftInTheCacheFolderGoesUnlessItIsBeingRead)
{
    test::WithoutCopyPlaces without(false);
    const Result<QString> cache = privateCacheRoot();
    ASSERT_TRUE(cache) << cache.error().toStdString();
    // Has the exact shape of a copy's name, the prefix and 36 characters of UUID, but nobody holds
    // it, as after a run that ended early.
    const QString left = *cache + "/Vellory-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    ASSERT_TRUE(QDir().mkpath(left + "/inner"));
    // Stands for a read in progress: it lies in the same folder under the same prefix, so being
    // held is what sets it apart from the leftover.
    Result<HeldTempFolder> reading = makeHeldTempFolderIn(*cache, "Vellory-");
    ASSERT_TRUE(reading) << reading.error().toStdString();
    // Counts what was removed: exactly the abandoned folder, together with the folder inside it.
    EXPECT_EQ(removeLeftoverDatabaseCopies(), 1);
    EXPECT_FALSE(QFileInfo::exists(left));
    EXPECT_TRUE(QFileInfo(reading->path).isDir());
    removeTreeNoFollow(reading->path);
}

TEST_F(DatabaseReader, FallsBackToTheLastGoodReadOfTheSameFolderOnly)
{
    ASSERT_TRUE(testing::makeDatabase(db(), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZEVICTIONDATE REAL);"
                                            "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 5);"));
    const DatabaseRecords good = read();
    ASSERT_EQ(good.byFileName.size(), 1);

    QFile::remove(db());
    log.clear();
    // The database is gone by now, so the name, the mark and the knowledge of Recently Deleted all
    // have to come from the earlier read, not just the rows.
    const DatabaseRecords later = read();
    EXPECT_EQ(later.databaseName, QString("CloudRecordings.db"));
    EXPECT_TRUE(later.knowsRecentlyDeleted);
    ASSERT_NE(later.find("a.m4a"), nullptr);
    EXPECT_TRUE(later.find("a.m4a")->recentlyDeleted);
    EXPECT_EQ(read({}).byFileName.size(), 1) << "no names at all: the last good read too";

    const QString other = fixtures::freshFolder();
    // The memory goes by folder: the same database name in another folder gets nothing from it.
    EXPECT_TRUE(readDatabaseRecords(other, {"CloudRecordings.db"}, {}).byFileName.isEmpty());
}

TEST_F(DatabaseReader, ReadsALockedDatabaseAndLeavesItAlone)
{
    ASSERT_TRUE(testing::makeDatabase(db(), "PRAGMA journal_mode=WAL; CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT);"
                                            "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a');"));
    sqlite3 *holder = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db()).constData(), &holder), SQLITE_OK);
    // Holds the write lock with a row not yet committed. In write-ahead mode readers can still see
    // the committed state, so a.m4a has to be found.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO ZCLOUDRECORDING VALUES ('pending.m4a');", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    // Taken after the holder has opened and written, since that creates side files of its own. Any
    // later difference is then the reader's doing. It is compared again before the rollback and
    // the close, which may change those files once more.
    const auto before = testing::folderFingerprint(folder);

    const DatabaseRecords records = read();
    EXPECT_NE(records.find("a.m4a"), nullptr);
    EXPECT_EQ(testing::folderFingerprint(folder), before);

    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

TEST_F(DatabaseReader, CopiesAndReadsEvenWhenAccessDoesNotStart)
{
    test::FakeFolderAccess access;
    access.grant = false;
    ASSERT_TRUE(testing::makeDatabase(db(), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT); INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a');"));
    const DatabaseRecords records = read();
    EXPECT_NE(records.find("a.m4a"), nullptr);
    EXPECT_TRUE(log.contains("startFolderAccess: false"));
    // Access that never started must not be stopped, so that starts and stops stay in balance.
    EXPECT_EQ(access.stops(), 0);
}

// The kept file's identity: a save puts a new file in its place.
std::pair<dev_t, ino_t> keptFileIdentity()
{
    struct stat st;
    if (::stat(QFile::encodeName(stateFileLocation("voicememoslist.json")).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino};
}

// A later run that gets no row from the folder's database, whatever the cause, has the rows of
// the folder's last good read of an earlier run; a cause that is not the file's own says why,
// so that the read is held and tried again.
TEST_F(DatabaseReader, ALaterRunThatGetsNoRowHasTheLastGoodReadOfAnEarlierOne)
{
    const QString table = "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZUNIQUEID TEXT, ZTITLE TEXT, ZEVICTIONDATE REAL);";
    const QString rows = table + "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 'UID-A', 'Porch Light', NULL);"
                                 "INSERT INTO ZCLOUDRECORDING VALUES ('b.m4a', 'UID-B', 'Harbour', 5);";
    struct Case
    {
        // The first five cases spoil the file itself and give no reason; the others leave it sound
        // and make the system calls fail, which does.
        const char *name;
        std::function<void(const QString &folder)> spoil; // the database as the later run meets it
        int failing = 0;                                   // an errno every open (or read) of it fails with
        vellory::testing::FailingReads::At at = vellory::testing::FailingReads::At::open;
        bool namesNoDatabase = false; // the folder scan lists none
        bool saysWhy = false;
    };
    // Hides the fixture's function of the same name: the paths here are in the case's folder, not
    // the fixture's.
    const auto db = [](const QString &folder) { return folder + "/CloudRecordings.db"; };
    const Case cases[] = {
        {"zero length", [&](const QString &f) { fixtures::writeTextFile(db(f), ""); }},
        {"garbage of the same size",
         [&](const QString &f) { fixtures::writeRandomBytes(db(f), int(QFileInfo(db(f)).size())); }},
        {"cut to 100 bytes",
         [&](const QString &f) {
             // The cut is made under another name and then moved into place, because the source
             // can't be read while it is being overwritten. 100 bytes are just SQLite's header,
             // with nothing of the tables.
             fixtures::writeTruncatedCopy(db(f), db(f) + ".cut", 100);
             QFile::remove(db(f));
             QFile::rename(db(f) + ".cut", db(f));
         }},
        {"moved away", [&](const QString &f) { QFile::rename(db(f), f + "/elsewhere"); }, 0, vellory::testing::FailingReads::At::open, true},
        {"unreadable to its user", [&](const QString &f) { ::chmod(QFile::encodeName(db(f)).constData(), 0); }},
        {"an input/output error at every open", {}, EIO, vellory::testing::FailingReads::At::open, false, true},
        {"an input/output error at its read", {}, EIO, vellory::testing::FailingReads::At::read, false, true},
        {"too many open files", {}, EMFILE, vellory::testing::FailingReads::At::open, false, true},
        {"too many open files in the system", {}, ENFILE, vellory::testing::FailingReads::At::open, false, true},
        {"out of memory", {}, ENOMEM, vellory::testing::FailingReads::At::open, false, true},
        {"interrupted", {}, EINTR, vellory::testing::FailingReads::At::open, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString caseFolder = fixtures::freshFolder();
        ASSERT_TRUE(testing::makeDatabase(db(caseFolder), rows));
        const QStringList files = {"a.m4a", "b.m4a"};
        const DatabaseRecords first = readDatabaseRecords(caseFolder, {"CloudRecordings.db"}, files);
        ASSERT_EQ(first.byFileName.size(), 2);
        const auto kept = keptFileIdentity();
        // Rules out the zeros that stand for a missing file; otherwise the comparisons below would
        // also pass if nothing had ever been saved.
        ASSERT_NE(kept, (std::pair<dev_t, ino_t>{}));
        struct stat keptFile;
        ASSERT_EQ(::stat(QFile::encodeName(stateFileLocation("voicememoslist.json")).constData(), &keptFile), 0);
        EXPECT_EQ(keptFile.st_mode & 07777, 0600u) << "the kept read is the user's alone";
        EXPECT_TRUE(readDatabaseRecords(caseFolder, {"CloudRecordings.db"}, files).byFileName == first.byFileName);
        EXPECT_EQ(keptFileIdentity(), kept) << "a read that changes nothing writes nothing";

        // A new run.
        forgetLastGoodReadsForTesting();
        // The cases with a failing call have no function here, and calling an empty std::function
        // throws.
        if (c.spoil)
            c.spoil(caseFolder);
        // Mode 0 keeps an ordinary user out but not root. This is in force from here until the
        // read is over.
        std::optional<vellory::testing::ReadsAsOwner> asOwner;
        asOwner.emplace();
        // Set up only after the first good read and the spoiling, so the failures meet just the
        // read under test.
        std::optional<vellory::testing::FailingReads> failing;
        if (c.failing)
            failing.emplace(c.failing, "CloudRecordings.db", c.at);
        log.clear();
        const QStringList names = c.namesNoDatabase ? QStringList() : QStringList{"CloudRecordings.db"};
        const DatabaseRecords later = readDatabaseRecords(caseFolder, names, files);
        // Both are ended before the checks, which look at files themselves.
        failing.reset();
        asOwner.reset();
        ::chmod(QFile::encodeName(db(caseFolder)).constData(), 0644);
        ASSERT_NE(later.find("a.m4a"), nullptr);
        EXPECT_EQ(later.find("a.m4a")->uniqueID, QString("UID-A"));
        EXPECT_EQ(later.find("a.m4a")->title, QString("Porch Light"));
        ASSERT_NE(later.find("b.m4a"), nullptr);
        EXPECT_TRUE(later.find("b.m4a")->recentlyDeleted);
        EXPECT_EQ(later.databaseName, QString("CloudRecordings.db"));
        EXPECT_TRUE(later.knowsRecentlyDeleted);
        EXPECT_EQ(later.unreadBecause.has_value(), c.saysWhy) << later.unreadBecause.value_or("").toStdString();
        // The reason is the system's own text for the error, for EMFILE what strerror(EMFILE)
        // gives, not a general message.
        if (c.saysWhy)
            EXPECT_EQ(*later.unreadBecause, QString::fromLocal8Bit(std::strerror(c.failing)));
        // Had the empty result been saved over the kept rows, one bad read would have lost them
        // for all later runs.
        EXPECT_EQ(keptFileIdentity(), kept) << "a read without rows writes nothing";
    }
    EXPECT_EQ(leftoverCopies(), QStringList());
}

// A recording once known by a row keeps it while its file is there, whatever a later read
// yields (its row lived only in a log since spoiled); once its file is gone, so is its row.
TEST_F(DatabaseReader, ARecordingOnceKnownByARowKeepsItWhileItsFileIsThere)
{
    fixtures::VoiceMemosFolder vm;
    for (const char *name : {"old", "fresh"}) {
        fixtures::VoiceMemoRecording take;
        take.fileName = QString::fromLatin1(name) + ".wav";
        take.uniqueId = QStringLiteral("UID-") + name;
        take.title = name;
        // No sound file is made. Which files are there is told to the reader through the list of
        // names passed with each read, and that list alone decides here.
        take.writeFile = false;
        take.walOnly = QString::fromLatin1(name) == "fresh";
        vm.add(take);
    }
    ASSERT_TRUE(vm.build()) << vm.error().toStdString();
    const QStringList both = {"old.wav", "fresh.wav"};
    ASSERT_NE(readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, both).find("fresh.wav"), nullptr);

    // The first round has the earlier row in memory, the second only in the kept file. The second
    // also shows that the first, a read with fewer rows, didn't drop fresh.wav from that file.
    for (const bool newRun : {false, true}) {
        SCOPED_TRACE(newRun ? "in a later run" : "in the same run");
        if (newRun)
            forgetLastGoodReadsForTesting();
        // SQLite ignores a log whose header doesn't check out, so the read succeeds with the old
        // row alone. This is not the fallback for a read without rows: the missing row is added to
        // the ones just read.
        fixtures::writeRandomBytes(vm.filePath("CloudRecordings.db-wal"), int(QFileInfo(vm.filePath("CloudRecordings.db-wal")).size()));
        const DatabaseRecords spoiled = readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, both);
        ASSERT_NE(spoiled.find("old.wav"), nullptr);
        ASSERT_NE(spoiled.find("fresh.wav"), nullptr) << "kept while its file is there";
        EXPECT_EQ(spoiled.find("fresh.wav")->uniqueID, QString("UID-fresh"));
    }
    EXPECT_EQ(readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, {"old.wav"}).find("fresh.wav"), nullptr)
        << "its file gone, its row goes";
    forgetLastGoodReadsForTesting();
    // Naming the file again doesn't bring the row back, so the read before removed it from the
    // kept file as well as from memory.
    EXPECT_EQ(readDatabaseRecords(vm.path(), {"CloudRecordings.db"}, both).find("fresh.wav"), nullptr)
        << "and the next run never heard of it";
}

// A database rewritten in place while it is copied (a sync, a restore) is copied again; one that
// never holds still is a passing trouble, said why.
TEST_F(DatabaseReader, ADatabaseThatKeepsChangingWhileItIsCopiedIsReadLater)
{
    ASSERT_TRUE(testing::makeDatabase(db(), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT); INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a');"));
    ASSERT_EQ(read().byFileName.size(), 1);
    // With one change the first copy is spoiled and the next one holds, giving the row. With 100
    // the writing outlasts the tries, giving no row and a reason.
    for (const int changes : {1, 100}) {
        SCOPED_TRACE(changes);
        // Memory and the kept file both have to go. The good read above would otherwise supply the
        // row when copying fails, and the count of 0 could not be seen.
        forgetLastGoodReadsForTesting();
        QFile::remove(stateFileLocation("voicememoslist.json"));
        // The database written to as it is copied, once or all the while.
        testing::FailingReads writer(0, "CloudRecordings.db", testing::FailingReads::At::changeAtRead, changes);
        const DatabaseRecords records = read();
        EXPECT_EQ(records.byFileName.size(), changes == 1 ? 1 : 0);
        EXPECT_EQ(records.unreadBecause.has_value(), changes != 1);
    }
}

// SQLite failing for the place after the copy was made (it can't open the copy, or a page read
// fails once its columns were read) is a place that couldn't: the read says so, rather than
// give nothing as if the database were damaged or its table empty.
TEST_F(DatabaseReader, ACopyThatFailsToOpenOrToReadAPageSaysWhy)
{
    using At = vellory::testing::FailingReads::At;
    ASSERT_TRUE(testing::makeDatabase(db(), "CREATE TABLE ZCLOUDRECORDING (ZPATH TEXT, ZTITLE TEXT);"
                                            "INSERT INTO ZCLOUDRECORDING VALUES ('a.m4a', 'Porch Light');"));
    struct Case
    {
        const char *name;
        // The database and its copy have the same file name, so the name can't tell them apart;
        // this says at which step the failure strikes.
        At at;
        int error;
        // Unlike a failure while copying, which gives the system's text for the errno, one met by
        // SQLite is told in SQLite's text: EMFILE shows up as "unable to open database file".
        const char *why; // SQLite's words, as the log says them
    };
    const Case cases[] = {
        {"the copy can't be opened", At::openToWrite, EMFILE, "unable to open database file"},
        {"a page read fails after the columns", At::pageRead, ENOMEM, "disk I/O error"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        DatabaseRecords records;
        {
            // The inner scope ends the failures before the checks, while records, declared outside
            // it, lives on.
            const testing::FailingReads failing(c.error, "CloudRecordings.db", c.at);
            records = read();
            // Makes sure that the failure was really met; without it, a read that never got to
            // that step could go unnoticed.
            EXPECT_GT(failing.failed(), 0);
        }
        // This folder has had no good read, so nothing can fill in for the failed one.
        EXPECT_TRUE(records.byFileName.isEmpty());
        EXPECT_EQ(records.unreadBecause, QString::fromLatin1(c.why)) << log.lines().join("\n").toStdString();
        EXPECT_FALSE(log.lines().filter(QStringLiteral("Could not read the copy of CloudRecordings.db: ") + c.why).isEmpty())
            << log.lines().join("\n").toStdString();
        // Shows that the failure came late: the columns had been read, and only fetching the rows
        // failed. Such a read must not pass for an empty table.
        if (c.at == At::pageRead)
            EXPECT_TRUE(log.contains("Database columns: ZPATH,ZTITLE")) << "its columns were read";
    }
    EXPECT_EQ(leftoverCopies(), QStringList());
}

} // namespace
} // namespace vellory::MemoLibrary
