// The marks of new memos, take numbers and the play log, across launches of the app.
#include "model/arrivals/new_memos.h"
#include "model/arrivals/arrivals_model.h"
#include "model/play_log.h"
#include "model/takes/take_numbers.h"
#include "model_fixture.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <thread>

namespace vellory::testing {
namespace {

using NewMemosStoreTest = ModelTest;

TEST_F(NewMemosStoreTest, ArrivalsKeepTheirFirstDateAndNeverReturnToUnseen)
{
    NewMemos marks;
    EXPECT_TRUE(marks.unseenIDs().isEmpty());
    EXPECT_FALSE(marks.hasArrival("a"));
    EXPECT_FALSE(dataExists("newmemos.json")) << "reading writes nothing";

    marks.markArrived({"a", "b"}, minute(1));
    // b is in both calls and keeps minute 1; only c is dated minute 2.
    marks.markArrived({"b", "c"}, minute(2));
    EXPECT_EQ(marks.file().arrived, (QMap<QString, QDateTime>{{"a", minute(1)}, {"b", minute(1)}, {"c", minute(2)}}));
    EXPECT_EQ(marks.file().unseen, (QStringList{"a", "b", "c"}));

    marks.markSeen({"a"});
    // With the file gone, any save would bring it back, so its absence further down shows that
    // nothing was written.
    QFile::remove(stateFileLocation("newmemos.json"));
    QSignalSpy changed(&marks, &NewMemos::fileChanged);
    // a has arrived before and has been seen. Coming in again must neither move its date to minute
    // 3 nor mark it unseen.
    marks.markArrived({"a"}, minute(3));
    marks.markArrived({}, minute(3));
    EXPECT_FALSE(marks.isUnseen("a"));
    EXPECT_EQ(marks.file().arrived.value("a"), minute(1));
    EXPECT_FALSE(dataExists("newmemos.json")) << "nothing new: nothing written";
    EXPECT_EQ(changed.count(), 0);
    marks.setFile(marks.file());
    EXPECT_EQ(changed.count(), 0) << "an equal value tells nobody";

    // This one is made before d arrives and is still expected to know d, so the file is read at
    // the first question and not on construction. Saving d also writes the whole set again, which
    // brings b and c back to disk.
    NewMemos again; // the next launch reads what was saved
    marks.markArrived({"d"}, minute(4));
    EXPECT_EQ(again.unseenIDs(), (QSet<QString>{"b", "c", "d"}));
}

TEST_F(NewMemosStoreTest, KeepOnlyDropsMarksOnlyWhenAnArrivalIsGone)
{
    // "ghost" is unseen without ever having arrived, so it shows whether a call cleaned the marks
    // or left them alone.
    writeData("newmemos.json",
              R"({"version": 1, "arrived": {"a": 10, "b": 20}, "unseen": ["a", "b", "ghost"]})");
    NewMemos marks;
    marks.keepOnly({"a", "b"});
    EXPECT_EQ(marks.file().unseen.size(), 3) << "every arrival present: left as it is";
    // a is no longer kept, and that sets off the cleaning: a goes from both lists, and ghost goes
    // with it.
    marks.keepOnly({"b"});
    EXPECT_EQ(marks.file().unseen, QStringList{"b"});
    EXPECT_EQ(marks.file().arrived.keys(), QStringList{"b"});
    // An empty set means that no memo is left, and every mark is dropped.
    marks.keepOnly({});
    EXPECT_TRUE(marks.file().arrived.isEmpty());
    EXPECT_TRUE(marks.file().unseen.isEmpty());
    EXPECT_EQ(NewMemos().file(), NewMemosFile{}) << "the emptied marks were saved";
}

TEST_F(NewMemosStoreTest, OlderOrNewerFilesAreKeptAndBrokenOnesSetAside)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        int version;
        bool usable;
    } cases[] = {
        {"version 2 is used and written back", R"({"version": 2, "arrived": {"a": 5}, "unseen": ["a"]})", 2, true},
        {"no unseen key", R"({"version": 1, "arrived": {"a": 5}})", 1, false},
        {"not JSON", "{{", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The marks and any file set aside in the round before would otherwise be counted again
        // here.
        QDir(dataFolder()).removeRecursively();
        writeData("newmemos.json", c.bytes);
        NewMemos marks;
        EXPECT_EQ(marks.hasArrival("a"), c.usable);
        // One arrival forces a save. A usable file then holds a and z under its own version
        // number; an unusable one is replaced by a version 1 file with z alone.
        marks.markArrived({"z"}, minute(1));
        const QJsonObject saved = QJsonDocument::fromJson(readData("newmemos.json")).object();
        EXPECT_EQ(saved.value("version").toInt(), c.version);
        EXPECT_EQ(saved.value("unseen").toArray().size(), c.usable ? 2 : 1);
        // A file that could not be used is kept under a new name beside the fresh one, so its
        // bytes are not lost to the save.
        const QStringList asideFiles = QDir(dataFolder()).entryList({"newmemos.json.unreadable-*"});
        EXPECT_EQ(asideFiles.isEmpty(), c.usable);
    }
}

TEST(TakeNumberTest, NextNumberCountsNamesOfThePartAndTheRecord)
{
    const QStringList five = {"KeepFalling_VocalMelody_01", "KeepFalling_VocalMelody_02", "KeepFalling_VocalMelody_03",
                              "KeepFalling_VocalMelody_04", "KeepFalling_VocalMelody_05"};
    // The next take is one above the larger of the highest number among the names and the recorded
    // one: names up to 03 with 5 recorded give 6. A name with no number counts as take 1, so a
    // bare "Keep Falling Bridge" gives 2. Names of another part, empty ones and very long ones
    // count for nothing.
    struct Case
    {
        const char *part;
        QStringList names;
        qint64 from;
        qint64 next;
    } cases[] = {
        {"keep falling vocal melody", five, 0, 6},
        {"keep falling vocal melody", five.mid(0, 3), 5, 6},
        {"keep falling bridge", five, 0, 1},
        {"keep falling bridge", {"Keep Falling Bridge"}, 0, 2},
        {"any", {}, 0, 1},
        {"chorus", {"\U0001F525\U0001F525", "", QString(10'000, QLatin1Char('x'))}, 0, 1},
    };
    const TakesStore takes;
    for (const Case &c : cases)
        EXPECT_EQ(nextFilingTake(QString(c.part).split(' '), c.names, c.from, takes), c.next) << c.part;
}

using TakesFileTest = ModelTest;

TEST_F(TakesFileTest, RecordedNumbersOnlyGrowAndOutliveTheRun)
{
    const QUuid a = songID("A"), b = songID("B");
    {
        // The inner scope ends this store, so the one made after it can know the numbers only from
        // disk.
        TakesStore numbers;
        EXPECT_EQ(numbers.highestTake("verse", a), 0);
        numbers.recordTake(0, "verse", a);
        EXPECT_FALSE(dataExists("takes.json")) << "0 with nothing recorded writes nothing";
        numbers.recordTake(1, "verse", a);
        EXPECT_EQ(QJsonDocument::fromJson(readData("takes.json")).object().value("version").toInt(), 1);
        numbers.recordTake(6, "verse", a);
        numbers.recordTake(2, "chorus", b);
    }
    TakesStore nextLaunch;
    EXPECT_EQ(nextLaunch.highestTake("verse", a), 6);
    EXPECT_EQ(nextLaunch.highestTake("chorus", a), 0) << "a recorded song, another part";
    EXPECT_EQ(nextLaunch.highestTake("chorus", b), 2);
    const QByteArray before = readData("takes.json");
    // The record holds 6, and 3 must not lower it. Comparing the file's bytes also catches a
    // change to any other entry.
    nextLaunch.recordTake(3, "verse", a);
    EXPECT_EQ(readData("takes.json"), before) << "a lower number changes nothing";
    // The names reach only 2 but the record says 6, so the next take is 7 and a number used before
    // is not handed out again.
    EXPECT_EQ(nextFilingTake({"verse"}, {"Verse 2"}, nextLaunch.highestTakeNumber({"verse"}, a), nextLaunch), 7);
}

TEST_F(TakesFileTest, NumbersNoTakeCanFollowAreLeftOut)
{
    const QUuid a = songID("A");
    // Songs are keyed in the file by their id in upper case without braces. A key written another
    // way would not be found, and the checks for 0 would pass for the wrong reason.
    const QString key = a.toString(QUuid::WithoutBraces).toUpper();
    // The first number is the largest a qint64 holds, so adding one for the next take would
    // overflow, and a take cannot be negative. Both read as 0, as if never recorded, while chorus
    // in the same song keeps its 4.
    writeData("takes.json", QStringLiteral(R"({"version":1,"highest":{"%1":{"verse":9223372036854775807,"bridge":-4,)"
                                           R"("chorus":4}}})")
                                .arg(key)
                                .toUtf8());
    TakesStore numbers;
    EXPECT_EQ(numbers.highestTake("verse", a), 0);
    EXPECT_EQ(numbers.highestTake("bridge", a), 0);
    EXPECT_EQ(numbers.highestTake("chorus", a), 4) << "the file's good numbers stand";
    // With verse left out, the names decide alone: "Verse 2" gives 3.
    EXPECT_EQ(nextFilingTake({"verse"}, {"Verse 2"}, numbers.highestTakeNumber({"verse"}, a), numbers), 3);
    EXPECT_EQ(nextFilingTake({"chorus"}, {}, numbers.highestTakeNumber({"chorus"}, a), numbers), 5);
}

using PlayLogTest = ModelTest;

TEST_F(PlayLogTest, RepeatsWithinAMinuteAreOnePlay)
{
    const QUuid a = songID("A"), b = songID("B");
    struct Play
    {
        QUuid song;
        int seconds;
    };
    // A play is dropped only when the play just before it is of the same song and less than 60 s
    // older. B in between makes the second A count, and a clock that went back, even from 10 to 9,
    // gives a new play and not a repeat.
    struct Case
    {
        const char *name;
        QList<Play> plays;
        int logged;
    } cases[] = {
        {"59 s apart", {{a, 0}, {a, 59}}, 1},
        {"60 s apart", {{a, 0}, {a, 60}}, 2},
        {"A, B, A within seconds", {{a, 0}, {b, 2}, {a, 4}}, 3},
        {"the clock stepped back an hour", {{a, 3600}, {a, 0}}, 2},
        {"the clock stepped back a second", {{a, 10}, {a, 9}}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each log starts from the saved file, so the plays of the case before have to go.
        QDir(dataFolder()).removeRecursively();
        PlayLog log;
        for (const Play &p : c.plays)
            log.add(p.song, minute(0).addSecs(p.seconds));
        EXPECT_EQ(log.plays().size(), c.logged);
        // Saves run on a queue, so a second log made without this wait could read the file too
        // early.
        log.waitForSaves();
        EXPECT_EQ(PlayLog().plays().size(), c.logged) << "saved as it went";
    }
}

TEST_F(PlayLogTest, KeepsTheNewestSixtyAndSkipsRowsThatNameNoSong)
{
    QJsonArray rows;
    // A thousand rows a minute apart, the last of which names no song. plays() holds on to that
    // row as text, and songPlays() leaves it out, which gives 999.
    for (int i = 0; i < 1000; ++i)
        rows.append(QJsonObject{{"at", 60.0 * i}, {"song", i == 999 ? QString("not a song") : songID("A").toString(QUuid::WithoutBraces).toUpper()}});
    writeData("plays.json", QJsonDocument(rows).toJson());
    PlayLog log;
    EXPECT_EQ(log.plays().size(), 1000) << "read whole";
    EXPECT_EQ(log.songPlays().size(), 999);
    // Reading did not shorten the list; adding does, down to the newest 60.
    log.add(songID("B"), minute(100'000));
    EXPECT_EQ(log.plays().size(), 60);
    log.waitForSaves();
    EXPECT_EQ(PlayLog().plays().size(), 60);
    EXPECT_EQ(log.plays().last().song, songID("B").toString(QUuid::WithoutBraces).toUpper());
}

// An open of a song's memo logs a play: its save, with its sync to disk, goes on the log's own
// queue, never on the thread that logged it. Seen through a save that fails (a folder stands
// where the file goes), which is told on the thread that saved.
TEST_F(PlayLogTest, APlayIsSavedOffTheThreadThatLogsIt)
{
    // The folder has to go first, since a plain file can take its path only when nothing stands
    // there.
    QDir(dataFolder()).removeRecursively();
    QFile blocker(dataFolder()); // a file where the data folder would be made
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // savedOn is written before told is set, both on the saving thread. Seeing told as true
    // therefore means that savedOn can be read here.
    std::atomic<bool> told{false};
    std::thread::id savedOn;
    onFirstSaveTrouble([&](const SaveTrouble &) {
        savedOn = std::this_thread::get_id();
        told = true;
    });
    PlayLog log;
    log.add(songID("A"), minute(0));
    log.waitForSaves();
    // The handler refers to told and savedOn on this stack frame, so it is taken away before they
    // go.
    onFirstSaveTrouble({});
    ASSERT_TRUE(told) << "the save over the folder failed";
    EXPECT_NE(savedOn, std::this_thread::get_id()) << "saved on the thread that logged the play";
    // A failed save costs only the file: the play is still in the log's memory.
    EXPECT_EQ(log.plays().size(), 1);
    // TearDown removes a folder and not a plain file, so the blocker is taken away here, or later
    // tests could not make their data folder.
    QFile::remove(dataFolder());
}

// The app's log lives as long as the process: the plays logged as it quits are on disk once the
// app has said it is about to quit, however many saves were still queued.
TEST_F(PlayLogTest, ThePlaysLoggedAsTheAppQuitsAreOnDiskByTheQuit)
{
    PlayLog log;
    // The songs take turns because the plays are one second apart: the same song twice in a row
    // would count as one play. Stopping at kKept means none is trimmed.
    for (int i = 0; i < PlayLog::kKept; ++i)
        log.add(songID(QString::number(i % 2)), minute(0).addSecs(i));
    // The signal is sent by name and handled before the call returns. There is no waitForSaves()
    // here, so the quit itself must bring the queued saves to disk.
    QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
    const QList<PlayLog::Play> onDisk = loadStateFile<QList<PlayLog::Play>>("plays.json").value_or(QList<PlayLog::Play>{});
    EXPECT_EQ(onDisk.size(), log.plays().size());
    EXPECT_TRUE(onDisk == log.plays()) << "the plays on disk are the log's";
}

TEST_F(PlayLogTest, PlayingASongsMemoLogsTheSongButLooseIdeasLogNothing)
{
    AppModel &m = make({memo("a", "Harbour"), memo("b", "Loose")}, sortOf({song("Harbour", {"a"})}, {"b"}));
    // The loose memo goes first, because plays.json can be shown to be absent only before a real
    // play has been saved.
    m.arrivals().logSongPlay(m.songs().memos().value("b"));
    // Without the wait, a missing file could just mean that a save was still queued.
    m.arrivals().playLog().waitForSaves();
    EXPECT_FALSE(dataExists("plays.json"));
    m.arrivals().logSongPlay(m.songs().memos().value("a"));
    ASSERT_EQ(m.arrivals().playLog().songPlays().size(), 1);
    EXPECT_EQ(m.arrivals().playLog().songPlays().first().first, songID("Harbour"));
}

} // namespace
} // namespace vellory::testing
