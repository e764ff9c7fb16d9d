// The Recordings folder fixture must be real: sqlite3 reads its database as described,
// ffprobe reads its audio, and rows kept only in the "-wal" file need that file to be seen.
#include "fixtures/voice_memos_folder.h"
#include "signal_checks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vellory::fixtures;

namespace {

// What one run of the sqlite3 shell gave back. Not ok with no lines also stands for a shell that
// did not start or did not finish in time.
struct Query
{
    bool ok = false;
    QStringList lines; // one per row, fields joined with "|"; the error text when not ok
};

// Runs the sqlite3 shell on a copy of the database and the side files named, so that the
// fixture itself is never touched (opening a WAL database writes beside it).
Query sqliteOnCopy(const VoiceMemosFolder &folder, const QString &sql, const QString &name = "CloudRecordings.db",
                   const QStringList &suffixes = {"", "-wal", "-shm"})
{
    // Deleted with everything in it when the function returns.
    QTemporaryDir copy;
    // Only side files that are both named and present are copied, so a test can hold back the log
    // by leaving out its suffix.
    for (const QString &suffix : suffixes) {
        const QString source = folder.filePath(name + suffix);
        if (QFileInfo::exists(source))
            QFile::copy(source, copy.filePath(name + suffix));
    }
    QProcess process;
    process.start("sqlite3", {"-batch", "-noheader", "-separator", "|", copy.filePath(name), sql});
    Query q;
    if (!process.waitForFinished(60000))
        return q;
    q.ok = process.exitCode() == 0;
    const QString out = QString::fromUtf8(q.ok ? process.readAllStandardOutput() : process.readAllStandardError());
    // Blank lines are dropped, so a row whose only field is empty or NULL would vanish from the
    // result. Queries that care select more columns or use IFNULL.
    q.lines = out.split('\n', Qt::SkipEmptyParts);
    return q;
}

QStringList columnsOf(const VoiceMemosFolder &folder, const QString &name = "CloudRecordings.db")
{
    QStringList names;
    // Each row of table_info reads as index, name, type and so on, so the second field is the
    // column name, in table order.
    for (const QString &line : sqliteOnCopy(folder, "PRAGMA table_info(ZCLOUDRECORDING)", name).lines)
        names << line.section('|', 1, 1);
    return names;
}

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC); }

} // namespace

TEST(VoiceMemosFolder, CoreDataDatesCountFrom2001)
{
    EXPECT_EQ(coreDataSeconds(utc(2001, 1, 1)), 0.0);
    // 23 years with five leap days are 8400 days, and 8400 × 86400 = 725760000.
    EXPECT_EQ(coreDataSeconds(utc(2024, 1, 1)), 725760000.0);
    // Half a second survives the conversion as 500 ms.
    EXPECT_EQ(fromCoreDataSeconds(725760000.5), utc(2024, 1, 1).addMSecs(500));
}

// Every recording's row holds what the builder says, and each audio file is real audio of
// its format and length, dated as recorded.
TEST(VoiceMemosFolder, RowsAndFilesAreReal)
{
    // Three recordings cover different amounts of given detail: the first states everything, the
    // second leaves its title and id to the builder, and the third has a title with stray
    // whitespace.
    VoiceMemosFolder folder;
    VoiceMemoRecording first;
    first.fileName = "20240301 090000-1A2B3C4D.m4a";
    first.uniqueId = "1A2B3C4D-0000-4000-8000-000000000001";
    first.title = "Verse idea";
    first.date = utc(2024, 3, 1, 9);
    first.seconds = 2.0;
    folder.add(first);
    VoiceMemoRecording second;
    second.fileName = "Kitchen.qta";
    second.seconds = 1.5;
    second.deletedAt = utc(2024, 4, 2);
    folder.add(second);
    VoiceMemoRecording third;
    third.fileName = "Take 3.wav";
    third.title = "  Chorus idea\n";
    // Deliberately at odds with the audio: the row must say 99 seconds while the file keeps its
    // default length of 1 second, as checked below.
    third.duration = 99.0;
    folder.add(third);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();

    EXPECT_EQ(columnsOf(folder), defaultRecordingColumns());
    // Dates have NUMERIC affinity (TIMESTAMP), so whole seconds come back as integers.
    const Query rows = sqliteOnCopy(folder, "SELECT ZPATH, ZUNIQUEID, replace(ZCUSTOMLABEL, char(10), '\\n'), "
                                            "replace(ZENCRYPTEDTITLE, char(10), '\\n'), ZDATE, ZDURATION, "
                                            "ZEVICTIONDATE FROM ZCLOUDRECORDING ORDER BY Z_PK");
    ASSERT_TRUE(rows.ok) << rows.lines.join('\n').toStdString();
    // The rows are indexed below, so their number has to be right first.
    ASSERT_EQ(rows.lines.size(), 3);
    // The title fills both label columns. The date is 725760000 for the start of 2024, plus 60
    // days and 9 hours, making 730976400. The last field is empty because this recording is not
    // deleted.
    EXPECT_EQ(rows.lines[0], "20240301 090000-1A2B3C4D.m4a|1A2B3C4D-0000-4000-8000-000000000001|Verse idea|Verse idea|"
                             "730976400|2.0|");
    // Once the folder is built, the recordings also carry the ids and dates that were not set
    // above, so rows and files can be compared with them.
    const auto &made = folder.recordings();
    EXPECT_EQ(rows.lines[1].section('|', 1, 1), *made[1].uniqueId);
    EXPECT_EQ(made[1].uniqueId->toUpper(), *made[1].uniqueId);
    // The length of a UUID written with its hyphens.
    EXPECT_EQ(made[1].uniqueId->size(), 36);
    EXPECT_EQ(rows.lines[1].section('|', 2, 2), ""); // no title: NULL
    // Compared as a number, so it does not matter whether sqlite3 prints the date as an integer or
    // a real.
    EXPECT_EQ(rows.lines[1].section('|', 6, 6).toDouble(), coreDataSeconds(utc(2024, 4, 2)));
    // The whitespace is stored untouched. The query turns the line break into a backslash and an
    // n, as a real one would split the row over two lines of output.
    EXPECT_EQ(rows.lines[2].section('|', 2, 2), "  Chorus idea\\n");
    EXPECT_EQ(rows.lines[2].section('|', 5, 5), "99.0");

    struct Expect
    {
        // Position in the order the recordings were added.
        int index;
        const char *codec;
        double seconds;
    } expects[] = {{0, "aac", 2.0}, {1, "aac", 1.5}, {2, "pcm_s16le", 1.0}};
    for (const Expect &e : expects) {
        const QString path = folder.filePath(made[size_t(e.index)].fileName);
        const auto fields = checks::probe(path);
        ASSERT_FALSE(fields.isEmpty()) << path.toStdString();
        EXPECT_EQ(fields.value("codec_name"), e.codec) << path.toStdString();
        // A tenth of a second leaves room for the padding that lossy encoders add to fill whole
        // frames.
        EXPECT_NEAR(fields.value("duration").toDouble(), e.seconds, 0.1) << path.toStdString();
        // The file's modification time must equal the recording's date exactly, including for
        // those dated by the builder.
        EXPECT_EQ(QFileInfo(path).lastModified().toUTC(), *made[size_t(e.index)].date) << path.toStdString();
    }
}

// Every extension the library counts as audio can be made, and ffprobe reads each back at
// the length the row records; recordings with the same sound share one encode.
TEST(VoiceMemosFolder, EveryAudioKindIsReal)
{
    // The codec is what ffprobe should report for the extension. The caf and aif family hold
    // big-endian PCM, unlike the little-endian wav.
    struct Case
    {
        const char *extension;
        const char *codec;
    } cases[] = {{"m4a", "aac"},       {"qta", "aac"},       {"wav", "pcm_s16le"}, {"caf", "pcm_s16be"},
                 {"aac", "aac"},       {"mp3", "mp3"},       {"aif", "pcm_s16be"}, {"aiff", "pcm_s16be"},
                 {"aifc", "pcm_s16be"}, {"flac", "flac"},    {"m4b", "aac"},       {"m4r", "aac"}};
    VoiceMemosFolder folder;
    for (const Case &c : cases) {
        VoiceMemoRecording r;
        r.fileName = QString("Take.%1").arg(c.extension);
        r.seconds = 0.8;
        folder.add(r);
    }
    VoiceMemoRecording again;
    again.fileName = "Again.m4a";
    // Same length and format as Take.m4a, so it is the same sound under another name.
    again.seconds = 0.8;
    folder.add(again);
    VoiceMemoRecording spoken;
    spoken.fileName = "Spoken.m4a";
    // No length is given: it follows from the spoken words, and the builder records it in
    // `duration`.
    spoken.speech = "the chorus goes up here";
    folder.add(spoken);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();

    // The kinds were added first and in table order, so recording i belongs to case i; the two
    // extra recordings come after them.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QString path = folder.filePath(folder.recordings()[i].fileName);
        const auto fields = checks::probe(path);
        ASSERT_FALSE(fields.isEmpty()) << path.toStdString();
        EXPECT_EQ(fields.value("codec_name"), cases[i].codec) << path.toStdString();
        EXPECT_NEAR(fields.value("duration").toDouble(), 0.8, 0.1) << path.toStdString();
        EXPECT_EQ(*folder.recordings()[i].duration, 0.8);
    }
    QFile first(folder.filePath("Take.m4a")), copy(folder.filePath("Again.m4a"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    // Byte for byte equal, as expected when one encode serves both files.
    EXPECT_EQ(first.readAll(), copy.readAll());
    // The spoken recording was added last, so it is at the back.
    const double spokenLength = *folder.recordings().back().duration;
    EXPECT_GT(spokenLength, 0.8);
    EXPECT_NEAR(checks::probe(folder.filePath("Spoken.m4a")).value("duration").toDouble(), spokenLength, 0.1);
}

// Rows marked as living only in the log are invisible in the main file alone and seen with
// the "-wal" file beside it.
TEST(VoiceMemosFolder, WalOnlyRowsNeedTheLog)
{
    VoiceMemosFolder folder;
    for (int i = 0; i < 4; ++i) {
        VoiceMemoRecording r;
        r.fileName = QString("Memo %1.m4a").arg(i);
        // Memos 0 and 1 go into the main file, 2 and 3 only into the log.
        r.walOnly = i >= 2;
        r.seconds = 0.5;
        folder.add(r);
    }
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    ASSERT_TRUE(QFileInfo::exists(folder.filePath("CloudRecordings.db-wal")));
    // An empty log could exist without holding any rows.
    EXPECT_GT(QFileInfo(folder.filePath("CloudRecordings.db-wal")).size(), 0);

    const QString sql = "SELECT ZPATH FROM ZCLOUDRECORDING ORDER BY ZPATH";
    // Copies the main file alone, so sqlite3 sees just what has been checkpointed into it.
    const Query alone = sqliteOnCopy(folder, sql, "CloudRecordings.db", {""});
    ASSERT_TRUE(alone.ok) << alone.lines.join('\n').toStdString();
    EXPECT_EQ(alone.lines, QStringList({"Memo 0.m4a", "Memo 1.m4a"}));
    // The "-shm" file is only an index of the log, which SQLite rebuilds when it is absent, so the
    // log is enough.
    const Query withLog = sqliteOnCopy(folder, sql, "CloudRecordings.db", {"", "-wal"});
    EXPECT_EQ(withLog.lines, QStringList({"Memo 0.m4a", "Memo 1.m4a", "Memo 2.m4a", "Memo 3.m4a"}));
    // With the default suffixes the "-shm" file comes along too, and it must agree with the log
    // beside it.
    const Query withBoth = sqliteOnCopy(folder, sql);
    EXPECT_EQ(withBoth.lines, withLog.lines);
}

// Columns can be left out or added to mimic other versions; the Recently Deleted marker
// goes to the column the table has.
TEST(VoiceMemosFolder, ColumnSetsFollowTheVersion)
{
    struct Case
    {
        const char *name;
        QStringList columns;
        // With neither a deletion date nor a flag column there is nowhere to put the marker, so
        // that case only shows that the row was still written.
        const char *markerQuery; // what a deleted row shows
        // 731462400 is 7 March 2024: 725760000 for the start of the year plus 66 days. Where the
        // table has both a deletion date and ZTRASHED, only the date is filled in and the flag
        // stays NULL. A table with just a flag gets 1.
        const char *marker;
    } cases[] = {
        {"recent", defaultRecordingColumns(), "SELECT ZEVICTIONDATE FROM ZCLOUDRECORDING", "731462400"},
        {"path and date only", {"ZPATH", "ZDATE"}, "SELECT ZPATH FROM ZCLOUDRECORDING", "Gone.m4a"},
        {"trash columns", {"Z_PK", "ZPATH", "ZTRASHED", "ZDELETIONDATE", "ZUNIQUEID"},
         "SELECT ZDELETIONDATE || '/' || IFNULL(ZTRASHED, 'null') FROM ZCLOUDRECORDING", "731462400/null"},
        {"flag only", {"ZPATH", "zisrecentlydeleted"}, "SELECT zisrecentlydeleted FROM ZCLOUDRECORDING", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VoiceMemosFolder folder;
        // The columns must be chosen before the folder is built, as that is when the table is
        // made.
        folder.database().columns = c.columns;
        VoiceMemoRecording r;
        r.fileName = "Gone.m4a";
        r.deletedAt = utc(2024, 3, 7);
        // Only the row matters here, so no audio is encoded.
        r.writeFile = false;
        folder.add(r);
        ASSERT_TRUE(folder.build()) << folder.error().toStdString();
        // Same names, same order and same letter case as asked for, with nothing added.
        EXPECT_EQ(columnsOf(folder), c.columns);
        const Query q = sqliteOnCopy(folder, c.markerQuery);
        ASSERT_TRUE(q.ok) << q.lines.join('\n').toStdString();
        EXPECT_EQ(q.lines, QStringList{c.marker});
    }
}

TEST(VoiceMemosFolder, DatabaseStates)
{
    struct Case
    {
        DatabaseState state;
        bool fileExists;
        // Whether a query on the recordings table succeeds.
        bool tableReads;
        // Part of the message sqlite3 prints; unused where the query succeeds or there is no file
        // to query.
        const char *error;
    } cases[] = {{DatabaseState::Normal, true, true, ""},
                 {DatabaseState::Missing, false, false, ""},
                 {DatabaseState::Corrupt, true, false, "not a database"},
                 {DatabaseState::NoTable, true, false, "no such table"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        VoiceMemosFolder folder;
        folder.database().state = c.state;
        VoiceMemoRecording r;
        r.seconds = 0.3;
        folder.add(r);
        ASSERT_TRUE(folder.build()) << folder.error().toStdString();
        EXPECT_EQ(QFileInfo::exists(folder.filePath("CloudRecordings.db")), c.fileExists);
        // The default name of a recording that was not given one. The audio is written whatever
        // state the database is in.
        EXPECT_TRUE(QFileInfo::exists(folder.filePath("New Recording.m4a")));
        // Without a database there is nothing to query.
        if (!c.fileExists)
            continue;
        const Query q = sqliteOnCopy(folder, "SELECT COUNT(*) FROM ZCLOUDRECORDING");
        EXPECT_EQ(q.ok, c.tableReads);
        if (c.tableReads)
            EXPECT_EQ(q.lines, QStringList{"1"});
        else
            EXPECT_TRUE(q.lines.join(' ').contains(c.error)) << q.lines.join(' ').toStdString();
    }
}

// The awkward entries a real folder can hold, side by side.
TEST(VoiceMemosFolder, OddEntries)
{
    VoiceMemosFolder folder;
    // Short audio with a default row; each entry below then changes the one thing that makes it
    // odd.
    auto recording = [](const QString &file) {
        VoiceMemoRecording r;
        r.fileName = file;
        r.seconds = 0.3;
        return r;
    };
    VoiceMemoRecording noRow = recording("No row.m4a");
    noRow.writeRow = false;
    VoiceMemoRecording noFile = recording("No file.m4a");
    noFile.writeFile = false;
    VoiceMemoRecording twinA = recording("Twin A.m4a"), twinB = recording("Twin B.m4a");
    // Nothing forces ids to be unique, so two rows can share one.
    twinA.uniqueId = twinB.uniqueId = "SAME-ID";
    VoiceMemoRecording emptyId = recording("Empty id.m4a");
    // An empty id and a missing one are different cases: this row stores empty text, the next
    // stores NULL.
    emptyId.uniqueId = "";
    VoiceMemoRecording nullId = recording("Null id.m4a");
    // Entries in `columns` set a database column directly and override what the builder would have
    // written; a null QVariant becomes NULL.
    nullId.columns["ZUNIQUEID"] = QVariant();
    VoiceMemoRecording nested = recording("Old/Nested.m4a");
    VoiceMemoRecording hidden = recording(".Hidden.m4a");
    hidden.writeRow = false;
    VoiceMemoRecording titled = recording("Titled.m4a");
    // The title alone would fill both label columns, but the two overrides win, leaving one empty
    // and the other "Verse".
    titled.title = "Chorus";
    titled.columns["ZENCRYPTEDTITLE"] = "";
    titled.columns["ZCUSTOMLABEL"] = "Verse";
    VoiceMemoRecording elsewhere = recording("Elsewhere.m4a");
    // Changes only what the row says; the file is still named by `fileName`.
    elsewhere.path = "/private/var/mobile/Recordings/Elsewhere.m4a";
    // The order matters: the expected rows below look up generated ids at positions 1, 6, 8 and 9
    // of this list.
    for (const auto &r : {noRow, noFile, twinA, twinB, emptyId, nullId, nested, hidden, titled, elsewhere})
        folder.add(r);
    folder.addFile("notes.txt", "not audio");
    folder.addFile(".DS_Store");
    folder.addFile("Old/readme.txt", "x");
    // A folder with an audio extension, which a check by name alone would take for a recording.
    folder.addFolder("Empty.m4a");
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();

    for (const char *exists : {"No row.m4a", "Twin A.m4a", "Old/Nested.m4a", ".Hidden.m4a", "notes.txt", ".DS_Store",
                               "Old/readme.txt"})
        EXPECT_TRUE(QFileInfo(folder.filePath(exists)).isFile()) << exists;
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("No file.m4a")));
    EXPECT_TRUE(QFileInfo(folder.filePath("Empty.m4a")).isDir());

    // sqlite3 prints NULL and empty text alike, so IFNULL spells out NULL to tell them apart.
    const Query q = sqliteOnCopy(folder, "SELECT ZPATH, IFNULL(ZUNIQUEID, 'NULL'), IFNULL(ZENCRYPTEDTITLE, 'NULL'), "
                                         "IFNULL(ZCUSTOMLABEL, 'NULL') FROM ZCLOUDRECORDING ORDER BY Z_PK");
    ASSERT_TRUE(q.ok) << q.lines.join('\n').toStdString();
    // Eight rows for ten recordings, as the two with writeRow off are absent. Sorting by key
    // returns the rows in the order they were added.
    const QStringList expected = {
        QString("No file.m4a|%1|NULL|NULL").arg(*folder.recordings()[1].uniqueId),
        "Twin A.m4a|SAME-ID|NULL|NULL",
        "Twin B.m4a|SAME-ID|NULL|NULL",
        "Empty id.m4a||NULL|NULL",
        "Null id.m4a|NULL|NULL|NULL",
        QString("Old/Nested.m4a|%1|NULL|NULL").arg(*folder.recordings()[6].uniqueId),
        QString("Titled.m4a|%1||Verse").arg(*folder.recordings()[8].uniqueId),
        QString("/private/var/mobile/Recordings/Elsewhere.m4a|%1|NULL|NULL").arg(*folder.recordings()[9].uniqueId),
    };
    EXPECT_EQ(q.lines, expected);
}

// Further databases sit beside the main one with rows of their own.
TEST(VoiceMemosFolder, SeveralDatabases)
{
    VoiceMemosFolder folder;
    // The main database is unreadable, which must not affect the one beside it.
    folder.database().state = DatabaseState::Corrupt;
    // Asking for a database by name adds it to the folder, with columns of its own.
    folder.database("A.sqlite").columns = {"ZPATH", "ZDATE"};
    VoiceMemoRecording r;
    r.fileName = "Only in A.wav";
    // Sends the row to the named database instead of the main one.
    r.database = "A.sqlite";
    // The very start of the Core Data epoch, stored as 0. The check below thus also shows that a
    // zero date is written as a value and not left NULL.
    r.date = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    folder.add(r);
    ASSERT_TRUE(folder.build()) << folder.error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder.filePath("CloudRecordings.db")));
    const Query q = sqliteOnCopy(folder, "SELECT ZPATH, ZDATE FROM ZCLOUDRECORDING", "A.sqlite");
    ASSERT_TRUE(q.ok) << q.lines.join('\n').toStdString();
    EXPECT_EQ(q.lines, QStringList{"Only in A.wav|0"});
}
