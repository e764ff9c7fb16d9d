// The group-4 checks where they must leave the user's things alone: the naming check's
// put-back stops at the user's own step, the accent sheets never go through a link planted
// in the shared temporary folder, the import put-back removes only the check's own copies;
// and the group's place at the end of the flow list.
#include "model/model_fixture.h"
#include "platform/temp_folder.h"
#include "selfcheck/session26/accent_check.h"
#include "selfcheck/session26/arrival_eval_check.h"
#include "selfcheck/session26/group4_flows.h"
#include "selfcheck/session26/import26_check.h"
#include "selfcheck/session26/naming26_check.h"
#include "selfcheck/session26/session26_flows.h"
#include "songs/naming_scheme.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using test::memo;

// The caller drops the returned task and only polls the two flags, so the result travels through
// pointers and both targets must live until the check finishes. `done` is set last: once it is
// true, `holds` already has the verdict.
QCoro::Task<> runNamingCheck(AppModel *app, bool *holds, bool *done)
{
    *holds = co_await session26NamingTest(*app);
    *done = true;
}

class NamingCheckOnAModel : public ModelTest
{
protected:
    // googletest builds a new fixture object for each test, so each test has its own id. Naming
    // styles and former names are kept in shared objects under the song's id, and a fresh id keeps
    // one test's entries from answering for another's song.
    const QUuid songID = QUuid::createUuid();

    // Three memos in the song are the least the naming check will work with. Memo d stays loose,
    // so a test can make a user's step on it without touching the song's own titles.
    AppModel &makeBlueDoor()
    {
        SortState saved;
        Song song;
        song.id = songID;
        song.name = QStringLiteral("Blue Door");
        song.keys = {QStringLiteral("blue door")};
        song.memoIDs = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        saved.songs = {song};
        saved.looseIDs = {QStringLiteral("d")};
        return make({memo("a", "Blue Door 1", 0), memo("b", "Blue Door 2", 1), memo("c", "Blue Door 3", 2),
                     memo("d", "Hum", 3)},
                    saved);
    }

    bool runToEnd(AppModel &model)
    {
        bool holds = false, done = false;
        runNamingCheck(&model, &holds, &done);
        // Drives the coroutine by hand: each round moves the test clock 100 ms and then lets the
        // event loop deliver what fell due. The cap of 2000 rounds is 200 s of test time, so a
        // check that hangs fails the test rather than blocking it.
        for (int round = 0; round < 2000 && !done; ++round) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns bool.
        EXPECT_TRUE(done) << "the check ran to its end";
        return holds;
    }
};

TEST_F(NamingCheckOnAModel, ItsPutBackLeavesTheUsersOwnStepWhenTheSongHadItsStyleAlready)
{
    AppModel &model = makeBlueDoor();
    SongsModel &songs = model.songs();
    SongNaming::shared().setStyle(NamingScheme::lowercase, songID);
    // The rename comes directly before the serial is read, so the last entry on the undo stack is
    // the user's step. The serial tells that step from any other with the same contents.
    songs.renameMemo(QStringLiteral("d"), QStringLiteral("My own hum"));
    ASSERT_FALSE(songs.undoStack().isEmpty());
    const quint64 usersStep = songs.undoStack().last().serial;
    const QHash<QString, QString> before = {{"a", songs.memos().value("a").title},
                                            {"b", songs.memos().value("b").title},
                                            {"c", songs.memos().value("c").title}};

    // The verdict is dropped on purpose: this test judges what the check leaves behind, not
    // whether naming works.
    runToEnd(model);

    // Asserted before `last()`, which must not be called on an empty list.
    ASSERT_FALSE(songs.undoStack().isEmpty()) << "the user's step is still there";
    EXPECT_EQ(songs.undoStack().last().serial, usersStep);
    EXPECT_EQ(songs.memos().value("d").title, "My own hum");
    EXPECT_EQ(songs.songName(songID), "Blue Door");
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(songs.memos().value(it.key()).title, it.value()) << it.key().toStdString();
    EXPECT_EQ(SongNaming::shared().style(songID), NamingScheme::lowercase) << "its style as it was";
    EXPECT_TRUE(SongRenames::shared().formerNames(songID).isEmpty()) << "no former name is left behind";
}

TEST_F(NamingCheckOnAModel, WithoutASongOfThreeMemosItChangesNothing)
{
    AppModel &model = make({memo("a", "One"), memo("b", "Two")});
    EXPECT_FALSE(runToEnd(model));
    EXPECT_TRUE(log.contains("Naming test: needs a song with three memos. Holds: false"));
    EXPECT_TRUE(model.songs().undoStack().isEmpty());
    // The file must not even exist: an empty one would already mean that the check had stored
    // something.
    EXPECT_FALSE(QFileInfo::exists(stateFileLocation(QStringLiteral("songrenames.json"))));
}

QCoro::Task<> runArrivalCheck(AppModel *app, bool *holds, bool *done)
{
    *holds = co_await session26ArrivalTest(*app);
    *done = true;
}

class ArrivalCheckOnAModel : public ModelTest
{
};

TEST_F(ArrivalCheckOnAModel, WithoutPrefixesItWaitsTheWholeTwoMinutesAndNamesNone)
{
    AppModel &model = make({memo("new-a", "Keep Falling 1"), memo("b", "Hum")});
    // `holds` starts out true, so the later expectation of false passes only if the check really
    // wrote its verdict.
    bool holds = true, done = false;
    runArrivalCheck(&model, &holds, &done);
    // 1190 rounds of 100 ms make 119 s, just short of the limit. The second loop adds up to 20 s,
    // which crosses 120 s with room to spare and stops as soon as the check is done.
    for (int round = 0; round < 1190 && !done; ++round) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(done) << "still waiting before 120 s";
    for (int round = 0; round < 200 && !done; ++round) {
        clock.advance(100);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(holds);
    EXPECT_TRUE(log.contains("Arrival test: none of the new recordings is in the library (prefixes 0). Holds: false"));
}

TEST(ArrivalPieces, MemosByDateAndTheSongTest)
{
    // a and b share a date and stand in that order in the input, so a sort that is not stable
    // could swap them and fail here.
    QList<Memo> memos = {memo("c", "C", 3), memo("a", "A", 1), memo("b", "B", 1)};
    QStringList ids;
    for (const Memo &m : sortedByDate(memos))
        ids += m.id;
    EXPECT_EQ(ids, QStringList({"a", "b", "c"})) << "equal dates keep their order";
}

TEST(AccentSheets, ALinkPlantedInTheSharedTemporaryFolderIsNotFollowed)
{
    QTemporaryDir target;
    const QString planted = QDir::temp().filePath(QStringLiteral("s26-accent"));
    // `exists()` follows links and is false for one whose target is gone, so the link itself is
    // asked about too. When the name is already taken, the test plants nothing and at the end
    // removes nothing.
    const bool ours = !QFileInfo(planted).exists() && !QFileInfo(planted).isSymLink();
    if (ours)
        ASSERT_TRUE(QFile::link(target.path(), planted));
    QImage sheet(20, 10, QImage::Format_ARGB32);
    sheet.fill(Qt::red);

    const QString folder = accentSheetFolder();
    const QStringList paths =
        writeAccentSheets({{QStringLiteral("accents-light.png"), sheet}, {QStringLiteral("accents-dark.png"), sheet}}, folder);

    EXPECT_TRUE(QDir(target.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty())
        << "nothing went where the link points";
    ASSERT_EQ(paths.size(), 2);
    for (const QString &path : paths) {
        // The slash after the root matters: without it a sibling folder whose name merely begins
        // like the root would pass.
        EXPECT_TRUE(path.startsWith(privateTempRoot() + QLatin1Char('/'))) << path.toStdString();
        EXPECT_FALSE(QFileInfo(QFileInfo(path).path()).isSymLink());
        EXPECT_FALSE(QImage(path).isNull());
    }
    EXPECT_NE(accentSheetFolder(), folder) << "each run its own folder";
    EXPECT_TRUE(writeAccentSheets({{QStringLiteral("a.png"), sheet}}, QString()).isEmpty()) << "no folder, no sheet";
    EXPECT_TRUE(writeAccentSheets({{QStringLiteral("a.png"), QImage()}}, folder).isEmpty()) << "no picture, no sheet";
    removeTreeNoFollow(folder);
    // Removing a symbolic link deletes the link and not its target; the target folder is cleaned
    // up by QTemporaryDir.
    if (ours)
        QFile::remove(planted);
}

// The id doubles as the title, so the note about memos left in place can be compared using the ids
// given here.
Memo memoFiledAt(const QString &id, const QString &url)
{
    Memo m = memo(id, id);
    m.url = url;
    return m;
}

TEST(ImportPutBack, OnlyTheCopiesInTheImportedFolderGoToTheTrash)
{
    const QString imported = QStringLiteral("/data/Vellory/Imported");
    QStringList trashed;
    // The paths need not exist on disk, because the trash is a callback that only records what it
    // is given. Returning true reports each move as done.
    const QString note = putBackImportedMemos(
        {memoFiledAt("zip a", imported + "/My memos/zip test 1 a.wav"),
         memoFiledAt("Morning take", "/home/u/Recordings/20260314 101500.m4a"),
         memoFiledAt("zip b", imported + "/My memos/Old ones/zip test 1 b.wav")},
        imported, [&](const QString &path) {
            trashed += path;
            return true;
        });
    EXPECT_EQ(trashed, QStringList({imported + "/My memos/zip test 1 a.wav", imported + "/My memos/Old ones/zip test 1 b.wav"}));
    EXPECT_EQ(note, "left where they are, not brought in by this check: Morning take");
    trashed.clear();
    EXPECT_EQ(putBackImportedMemos({}, imported, [&](const QString &p) { return trashed.append(p), true; }), "");
    EXPECT_TRUE(trashed.isEmpty());
}

TEST(ImportTone, AFloatToneOfThreeSecondsAtTheFixtureRate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tone.wav");
    ASSERT_TRUE(writeTestToneFloat(path, 375, 3));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The usual 44-byte WAV header, then 22050 samples a second for 3 s, which is 66150 mono
    // samples of 4 bytes.
    ASSERT_EQ(bytes.size(), 44 + 66150 * 4);
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 20), 3) << "floats";
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 24), 22050u);
    // Sample 10 starts at byte 84. Its phase is about 1.07 rad, so the expected value is near
    // 0.263 at an amplitude of 0.3; sample 0 would be 0 at any pitch and prove nothing.
    const float sample = qFromLittleEndian<float>(bytes.constData() + 44 + 10 * 4);
    EXPECT_NEAR(sample, 0.3 * std::sin(10 * 2 * M_PI * 375 / 22050), 1e-6);
    EXPECT_FALSE(writeTestToneFloat(dir.filePath("no folder/tone.wav"), 375, 3));
}

TEST(Group4Flows, TheFourComeLastInTheirOrderEachWithItsCheck)
{
    const QList<SessionRow> group = session26Group4Flows();
    QStringList keys;
    for (const SessionRow &row : group) {
        // All switches of a row are added, so the comparison below also fails if a row gains a
        // second switch.
        keys += row.switches;
        EXPECT_TRUE(row.entry) << row.switches.first().toStdString();
    }
    EXPECT_EQ(keys, QStringList({"devNaming26Test", "devImport26Test", "devMarkersTest", "devAccentTest"}));
    const QList<SessionRow> all = session26FlowList();
    // Guards the index below, which would be negative for a shorter list. With 10 rows, the loop
    // compares rows 6 to 9 with the group's 0 to 3.
    ASSERT_GE(all.size(), 4);
    for (qsizetype i = 0; i < 4; ++i)
        EXPECT_EQ(all[all.size() - 4 + i].claim, group[i].claim);
    for (const SessionRow &row : all) {
        if (row.switches.first() == "devNewMarksTest")
            EXPECT_TRUE(row.entry);
    }
}

} // namespace
} // namespace vellory::testing
