// The launcher of the self-check entries on fake apps (small scripts writing a notes file
// as the self-check executable does), the notes reader, and the fixture library's variants
// read back as the app reads them.
#include "analysis/listening/part_names.h"
#include "library/memo_library.h"
#include "model/import/import_scan.h"
#include "selfcheck/core/fixture_library.h"
#include "songs/wild_names.h"
#include "selftest/selftest_home.h"
#include "selftest/selftest_launch.h"
#include "selftest/selftest_library.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace vellory::selftest {
namespace {

// Traces the reader over seven lines that give five notes. The fifth and seventh lines carry no
// stamp, so each joins the note before it. The verdict counts come from the first three notes:
// "hold: true" is a pass, "holds: false" a fail, "Self test skipped." a skip. "hold: maybe" counts
// as none of them, though it stays in the list as a note.
TEST(NotesReader, ReadsVerdictsContinuationsAndSkips)
{
    // The last line begins with two bytes that are not valid UTF-8, so the reader has to get
    // through raw bytes without losing the notes before them. The space after \xfe also ends the
    // hex escape; a hex digit in its place would be read as part of it.
    const QByteArray text = "2025-03-07T14:05:09Z Self test. one claim hold: true\n"
                            "2025-03-07T14:05:10Z Self test. bug 7 is fixed holds: false\n"
                            "2025-03-07T14:05:11Z Self test skipped. the window asks for attention once: not here\n"
                            "2025-03-07T14:05:12Z A long note\n"
                            "that goes on on its own line\n"
                            "2025-03-07T14:05:13Z Self test. the note above hold: maybe\n"
                            "\xff\xfe junk without a stamp\n";
    const NotesReading read = readNotes(text);
    EXPECT_EQ(read.passed, 1);
    EXPECT_EQ(read.failed, 1);
    EXPECT_EQ(read.skipped, 1);
    // The claim is what stands between "Self test. " and the verb, and both "hold" and "holds" end
    // it. This is the text that expectedFalse and timingClaims are written in.
    EXPECT_EQ(read.falseClaims, QStringList({"bug 7 is fixed"}));
    // The size is asserted, not just expected, because the next check indexes notes[3].
    ASSERT_EQ(read.notes.size(), 5);
    // The note starts with its own words: the time stamp is taken off, and a continuation is
    // joined on with a line break. The prefix and text checks of a launch rely on notes in this
    // form.
    EXPECT_TRUE(read.notes[3].startsWith("A long note\nthat goes on on its own line"));
    EXPECT_FALSE(read.capped);
}

TEST(NotesReader, AHugeNoteIsCapped)
{
    // The short verdict stands before the huge note, so the test can tell that what was read ahead
    // of the cap still counts.
    QByteArray text = "2025-03-07T14:05:09Z Self test. x hold: true\n2025-03-07T14:05:10Z ";
    // Twice the limit, 2 × 65536 = 131072 bytes in a single note, so the limit on a note's size is
    // passed while the limit on their number is far away.
    text += QByteArray(kMaxNoteBytes * 2, 'a');
    text += "\n";
    const NotesReading read = readNotes(text);
    EXPECT_TRUE(read.capped);
    EXPECT_EQ(read.passed, 1);
    // QString::size counts UTF-16 units, not bytes. The two can be compared here because the note
    // is plain ASCII, one unit to a byte.
    EXPECT_LE(read.notes.last().size(), kMaxNoteBytes);
}

// A fake app: a shell script that writes notes where the self-check build keeps them.
class FakeApp : public ::testing::Test
{
protected:
    // Writes a runnable script from a fixed head and the given body and returns its path. The head
    // defines `note`, which appends a stamped line to the notes file. $XDG_DATA_HOME is left for
    // the shell to expand at run time, so the script writes into whichever home the launcher gave
    // it and nothing here has to know that folder.
    QString script(const QString &body)
    {
        // A new number for each call keeps earlier scripts in place, so one test can hold several
        // specs at once, as the stay-open and template tests do.
        const QString path = dir.filePath(QStringLiteral("app%1.sh").arg(++made));
        QFile file(path);
        // An EXPECT, because gtest's ASSERT macros return without a value and so can't be used in
        // a function that returns a QString.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The head makes the notes folder but not the notes file; the file comes into being with
        // the first `note`. A body of just "exit 0" therefore leaves a folder without notes, which
        // is the "no notes were written" case.
        file.write("#!/bin/sh\nnotes=\"$XDG_DATA_HOME/Vellory-selftest/eval\"\nmkdir -p \"$notes\"\n"
                   "note() { echo \"2025-03-07T14:05:09Z $1\" >> \"$notes/test-notes.txt\"; }\n");
        file.write(body.toUtf8());
        // Closing writes out what is still buffered and gives up the write handle. Linux refuses
        // to execute a file that is still open for writing, so this has to come before the launch.
        file.close();
        // A file made by QFile is not executable. The read right is needed as well, since /bin/sh
        // opens the script to read it.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // The spec of an ordinary entry: it must end by itself within five seconds, write the done
    // line and give at least one verdict. Tests change single fields of it, so a body that
    // satisfies all three passes unless the changed field objects.
    LaunchSpec spec(const QString &body)
    {
        LaunchSpec s;
        s.app = script(body);
        // Far below the "sleep 60" of the hanging scripts, so those are cut off by the time limit
        // and the test doesn't wait a minute for them.
        s.timeoutSeconds = 5;
        s.doneLine = QStringLiteral("Session 90 flows done");
        s.minVerdicts = 1;
        return s;
    }
    // gtest makes a new fixture object for each test, so the folder with its scripts goes when the
    // test ends and the numbering starts again.
    QTemporaryDir dir;
    int made = 0;
};

TEST_F(FakeApp, AGoodRunPasses)
{
    // The asked texts stop at the opening bracket, so they match whatever the memo counts are:
    // "Voice Memos (" is found in "Voice Memos (4)". Both happen to be in the same note here,
    // which is enough, as each text needs just some note that holds it.
    LaunchSpec s = spec("note 'Info: in [\"Voice Memos (4)\", \"Rehearsal Room (1)\"]'\n"
                        "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\n");
    s.noteHas << "\"Voice Memos (" << "\"Rehearsal Room (";
    const LaunchOutcome out = selftest_launch(s);
    EXPECT_TRUE(out.passed) << out.failures.join('\n').toStdString();
}

// Each row spoils one thing and keeps the rest in order. The hanging and the crashing script, for
// instance, first write a true verdict and the done line, so good notes alone must not pass a run
// that ends badly. The unfinished listen fails in the same way, on the wording of one note, beside
// a true verdict and a done line.
TEST_F(FakeApp, EachWayOfGoingWrongFailsTheEntry)
{
    const struct
    {
        const char *name;
        const char *body;
        // A part of the expected failure text. It is checked along with the result, so a row that
        // fails for some other reason is noticed.
        const char *failure;
        // Null for the rows that ask for no text, which lets them leave the member out.
        const char *noteHas = nullptr;
    } cases[] = {
        {"hangs", "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\nsleep 60\n", "still running"},
        {"crashes", "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\nkill -SEGV $$\n", "crashed"},
        {"drops its done line", "note 'Self test. a claim hold: true'\n", "no done line"},
        {"writes false", "note 'Self test. a claim hold: false'\nnote 'Session 90 flows done'\n", "does not hold: a claim"},
        {"too few verdicts", "note 'Session 90 flows done'\n", "0 verdicts, fewer than 1"},
        {"the listen", "note 'Session 90 flows: the listen didn'\"'\"'t finish'\nnote 'Self test. a hold: true'\n"
                       "note 'Session 90 flows done'\n",
         "the listen didn't finish"},
        {"writes no notes", "exit 0\n", "no notes were written"},
        {"lacks an asked text", "note 'Info: in [\"Voice Memos (4)\"]'\nnote 'Self test. a claim hold: true'\n"
                                "note 'Session 90 flows done'\n",
         "no note has \"\"Rehearsal Room (\"", "\"Rehearsal Room ("},
    };
    for (const auto &c : cases) {
        // A fresh spec for each row, so an asked text from one row doesn't carry over into the
        // next.
        LaunchSpec s = spec(c.body);
        // A null pointer would still turn into a QString and add an entry to the list, so it is
        // kept out.
        if (c.noteHas)
            s.noteHas << QString::fromUtf8(c.noteHas);
        const LaunchOutcome out = selftest_launch(s);
        EXPECT_FALSE(out.passed) << c.name;
        EXPECT_TRUE(out.failures.join('\n').contains(QString::fromUtf8(c.failure)))
            << c.name << ": " << out.failures.join('\n').toStdString();
    }
}

// Runs scripts that would pass as they are, except for what they do to a kept file or folder. The
// Recordings folder is shared by all rows and the fourth one really changes it; the comparison is
// between before and after a single launch, so the change does not count against the row after it.
TEST_F(FakeApp, ARunThatChangesAKeptFileOrTheRecordingsFailsTheEntry)
{
    QTemporaryDir recordings;
    QDir().mkpath(recordings.filePath("2019"));
    QFile take(recordings.filePath("2019/take.m4a"));
    ASSERT_TRUE(take.open(QIODevice::WriteOnly));
    take.write("take");
    // The bytes must be on disk before the first launch, because the launcher compares the folder
    // as it was before the run with the folder afterwards.
    take.close();
    // Empty at the start, so the last row shows that an added file counts as a change, not just
    // altered bytes in a file that was there.
    QTemporaryDir imported;
    // Put after the change in each script, so the run gives its verdict and its done line and the
    // change is the one thing left to fail it.
    const QString good = "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\n";
    const struct
    {
        const char *name;
        QString body;
        // Null means the row must pass.
        const char *failure;
    } cases[] = {
        {"leaves both alone", good, nullptr},
        {"writes a kept file", "echo x > \"$XDG_DATA_HOME/Vellory-selftest/plays.json\"\n" + good,
         "plays.json changed"},
        {"leaves an empty table where there was no file",
         "echo '{\"arrived\": {}, \"unseen\": [], \"version\": 1}' > \"$XDG_DATA_HOME/Vellory-selftest/plays.json\"\n" + good,
         nullptr},
        {"changes a recording", "echo y >> \"" + recordings.filePath("2019/take.m4a") + "\"\n" + good,
         "the Recordings folder is not as it was before the run"},
        {"adds a file to a folder kept the same", "echo z > \"" + imported.filePath("new.m4a") + "\"\n" + good,
         "is not as it was before the run"},
    };
    for (const auto &c : cases) {
        LaunchSpec s = spec(c.body);
        // No template is set, so plays.json is missing at the start of each run. Writing "x" there
        // is a change, while a file whose lists and tables are empty counts the same as no file.
        s.sameFiles = {QStringLiteral("plays.json")};
        s.keepsRecordings = true;
        s.library = recordings.path();
        s.sameFolders = {imported.path()};
        const LaunchOutcome out = selftest_launch(s);
        // The rows that must pass stop here, since there is no failure text to look for.
        if (!c.failure) {
            EXPECT_TRUE(out.passed) << c.name << ": " << out.failures.join('\n').toStdString();
            continue;
        }
        EXPECT_FALSE(out.passed) << c.name;
        EXPECT_TRUE(out.failures.join('\n').contains(QString::fromUtf8(c.failure))) << c.name;
    }
    // The digest's keys are paths relative to the folder, subfolder included. The file was changed
    // by a row above, but no row added or removed one here.
    EXPECT_EQ(folderDigest(recordings.path()).keys(), QStringList({"2019/take.m4a"}));
    // A missing file equals one that holds nothing: an empty table, an empty list, or a table of
    // empty members beside a version number.
    for (const char *empty : {"{}", "[]", "{\"a\": [], \"b\": {}, \"version\": 1}"})
        EXPECT_TRUE(sameStateFile(std::nullopt, QByteArray(empty))) << empty;
    // Each of these holds something. "[{}]" counts as full because the list has a member, even
    // though that member is empty, and text that can't be parsed is never taken for an empty file.
    for (const char *full : {"{\"a\": [1]}", "[{}]", "{\"a\": \"x\"}", "not json"})
        EXPECT_FALSE(sameStateFile(std::nullopt, QByteArray(full))) << full;
    // No folder gives an empty map, not an error.
    EXPECT_TRUE(folderDigest(QString()).isEmpty());
}

// The play log after a run: the run's own plays (dated from its start) left out, what is
// left must be the newest of what was there, as many as the 60 kept leave room for.
TEST(SelftestPlays, OnlyTheRunsOwnPlaysMayComeAndOnlyTheOldestMayMakeRoomForThem)
{
    // One entry of the play log, reduced to its date in seconds and its song.
    const auto play = [](double at, const char *song) {
        return QJsonObject{{QStringLiteral("at"), at}, {QStringLiteral("song"), QString::fromLatin1(song)}};
    };
    // The log is a bare JSON list. The result is an optional so that rows can put std::nullopt, a
    // missing file, in the same place.
    const auto file = [](const QList<QJsonObject> &plays) {
        QJsonArray array;
        for (const QJsonObject &p : plays)
            array.append(p);
        return std::optional<QByteArray>(QJsonDocument(array).toJson());
    };
    // The line between the user's plays and the run's own. A play dated exactly at the start
    // belongs to the run, as the row with play(start, "B") shows.
    const double start = 1000;
    // A full log of plays dated 0 to 59, and the same log after the run added one. The run's play
    // at 1005 leaves room for 60 − 1 = 59 older ones, so the play dated 0 is dropped and 1 to 59
    // stay.
    QList<QJsonObject> sixty, lastFiftyNineAndOwn;
    for (int i = 0; i < 60; ++i)
        sixty << play(i, "A");
    lastFiftyNineAndOwn = sixty.mid(1);
    lastFiftyNineAndOwn << play(start + 5, "B");
    // The user's play that went is the counterpart of the full log: two were held and the run
    // added one, so there was room for 59 and both had to stay. With the one at 10 gone, the logs
    // differ. The changed song shows that whole entries are compared, not just their dates.
    const struct
    {
        const char *name;
        std::optional<QByteArray> before, after;
        bool same;
    } cases[] = {
        {"no file either side", std::nullopt, std::nullopt, true},
        {"untouched", file({play(10, "A")}), file({play(10, "A")}), true},
        {"one play of the run's own", file({play(10, "A")}), file({play(10, "A"), play(start, "B")}), true},
        {"a missing file gets the run's play", std::nullopt, file({play(start + 1, "B")}), true},
        {"the oldest makes room at 60", file(sixty), file(lastFiftyNineAndOwn), true},
        {"a play dated before the run came", file({play(10, "A")}), file({play(10, "A"), play(20, "B")}), false},
        {"a play of the user's went", file({play(10, "A"), play(20, "B")}), file({play(20, "B"), play(start, "C")}),
         false},
        {"a play changed its song", file({play(10, "A")}), file({play(10, "C")}), false},
        {"not a list", file({play(10, "A")}), std::optional<QByteArray>("not json"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(samePlaysApartFromRun(c.before, c.after, start), c.same) << c.name;
}

// Both verdicts are false and there is no true one, yet the entry passes: a false verdict counts
// towards minVerdicts, and the two lists take these claims out of the judging.
TEST_F(FakeApp, ExpectedAndTimingFalsesAreOnlyReported)
{
    LaunchSpec s = spec("note 'Self test. meant to fail here hold: false'\n"
                        "note 'Self test. every click answers within 50 ms while listening hold: false'\n"
                        "note 'Session 90 flows done'\n");
    // The claim must be given as the reader cuts it out, without "Self test." before it or "hold:
    // false" after it.
    s.expectedFalse << "meant to fail here";
    s.timingClaims << "every click answers within 50 ms while listening";
    const LaunchOutcome out = selftest_launch(s);
    EXPECT_TRUE(out.passed) << out.failures.join('\n').toStdString();
    // Two claims give three reported lines, so the exact count notices when either one is reported
    // differently.
    EXPECT_EQ(out.reported.size(), 3) << out.reported.join('\n').toStdString();
}

TEST_F(FakeApp, NotesAskedForArePrintedWithTheOutcome)
{
    // Two notes of the same build, of which one begins with the asked prefix. The full comparison
    // below shows that the other is left out and that the asked note is printed whole, without its
    // time stamp.
    LaunchSpec s = spec("note 'Real menu test: slowest 13 ms. Holds: true'\nnote 'Other test: x. Holds: true'\n"
                        "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\n");
    s.reportPrefixes << "Real menu test";
    const LaunchOutcome out = selftest_launch(s);
    EXPECT_TRUE(out.passed) << out.failures.join('\n').toStdString();
    EXPECT_EQ(out.reported, QStringList({"Real menu test: slowest 13 ms. Holds: true"}));
}

// With stayOpenSeconds set the judging turns round: running on is the success, and a run without
// notes passes. An app that ends, or one that writes a verdict, fails.
TEST_F(FakeApp, StayingOpenIsWhatASwitchThatStartsNothingAsks)
{
    LaunchSpec open = spec("sleep 60\n");
    // Must stay below the five seconds of timeoutSeconds, or the time limit would come before the
    // wait is over.
    open.stayOpenSeconds = 2;
    // An app that just stays open writes neither a done line nor verdicts, so both demands of the
    // ordinary spec have to go.
    open.doneLine.clear();
    open.minVerdicts = 0;
    EXPECT_TRUE(selftest_launch(open).passed);
    // Copies of the cleared spec, with the script alone replaced, so the script is the only cause
    // of the different result.
    LaunchSpec quits = open;
    quits.app = script("exit 0\n");
    EXPECT_FALSE(selftest_launch(quits).passed) << "an app that ends did not stay open";
    LaunchSpec runs = open;
    runs.app = script("note 'Self test. a claim hold: true'\nsleep 60\n");
    EXPECT_FALSE(selftest_launch(runs).passed) << "a flow ran while none was asked for";
}

// The script's head has already made the data folder when the body puts a plain file in its place.
// The verdict is printed to the app's output, and that must not stand in for one in the notes
// file.
TEST_F(FakeApp, UnwritableNotesFailTheEntry)
{
    // The app's data folder is a file: notes can't be written, whatever the log says.
    const LaunchOutcome out = selftest_launch(spec("rm -rf \"$XDG_DATA_HOME\"; touch \"$XDG_DATA_HOME\"\n"
                                                   "echo 'Self test. a claim hold: true'\n"));
    EXPECT_FALSE(out.passed);
    EXPECT_TRUE(out.failures.join('\n').contains("no notes were written"));
}

// A later entry starts from the template's heard home, without the template's verdicts.
// Files and settings an entry asks to end as they began, and the pictures it asks for.
TEST_F(FakeApp, WhatMustEndAsItBeganAndThePicturesMade)
{
    const QString varied = dir.filePath("varied.png"), blank = dir.filePath("blank.png");
    QImage picture(40, 20, QImage::Format_RGB32);
    // QImage leaves the pixels of a new picture uninitialised, so it must be filled before it can
    // serve as the one-colour picture.
    picture.fill(Qt::white);
    // Saved before the black half is painted. The same image is used for both files, so the order
    // decides which one is blank.
    ASSERT_TRUE(picture.save(blank));
    // Paints columns 0 to 19 of 40 black, which gives the second picture two colours at the same
    // size.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            picture.setPixelColor(x, y, Qt::black);
    ASSERT_TRUE(picture.save(varied));
    const QString ok = "note 'Self test. a claim hold: true'\nnote 'Session 90 flows done'\n";
    // Opens a double quote that it does not close. Each use adds a file name and the closing
    // quote, so the shell still expands the variable inside.
    const QString data = "\"$XDG_DATA_HOME/Vellory-selftest/";
    // Most rows copy the good picture, so that just the kept files can fail them. The two picture
    // rows leave the kept files alone and differ in the reason: a blank picture has the right size
    // but one colour, a missing one fails the size check.
    const struct
    {
        const char *name;
        QString body;
        const char *failure; // none: passes
    } cases[] = {
        {"leaves all as it was", "cp " + varied + " " + data + "shot.png\"\n" + ok, nullptr},
        {"changes a file", "cp " + varied + " " + data + "shot.png\"\necho x > " + data + "parts.json\"\n" + ok,
         "parts.json changed"},
        {"writes a file that holds nothing",
         "cp " + varied + " " + data + "shot.png\"\necho '{\"version\": 1, \"unseen\": []}' > " + data + "kit.json\"\n" + ok,
         nullptr},
        {"leaves a file behind", "cp " + varied + " " + data + "shot.png\"\necho x > " + data + "kit.json\"\n" + ok,
         "kit.json changed"},
        {"writes a blank picture", "cp " + blank + " " + data + "shot.png\"\n" + ok, "shot.png is blank"},
        {"writes no picture", ok, "shot.png is not a 40 × 20 picture"},
    };
    for (const auto &c : cases) {
        LaunchSpec s = spec(c.body);
        s.pictures = {{"shot.png", QSize(40, 20)}};
        // Neither file is there at the start. That is why an empty kit.json passes and one holding
        // "x" does not.
        s.sameFiles = {"parts.json", "kit.json"};
        // No script touches this setting, so it must come out unchanged in each row, with the
        // settings file not written at all.
        s.sameSettings = {"appearance"};
        const LaunchOutcome out = selftest_launch(s);
        EXPECT_EQ(out.passed, !c.failure) << c.name << ": " << out.failures.join('\n').toStdString();
        if (c.failure)
            EXPECT_TRUE(out.failures.join('\n').contains(QString::fromUtf8(c.failure)))
                << c.name << ": " << out.failures.join('\n').toStdString();
    }
}

// Two launches joined by one folder: the first leaves its home there, the second starts from a
// copy of it.
TEST_F(FakeApp, ALaterEntryStartsFromACopyOfTheTemplate)
{
    // Only a path so far; the first launch makes the folder.
    const QString kept = dir.filePath("template");
    LaunchSpec first = spec("echo heard > \"$XDG_DATA_HOME/Vellory-selftest/heard.json\"\n"
                            "note 'Self test. the template claim hold: true'\nnote 'Session 90 flows done'\n");
    first.templateOut = kept;
    // Asserted, because a home is kept only after a passed entry, and without it the second launch
    // has nothing to start from.
    ASSERT_TRUE(selftest_launch(first).passed);
    // The verdict is written only if heard.json came along with the home. Otherwise the run has no
    // verdict and falls short of minVerdicts.
    LaunchSpec later = spec("test -f \"$XDG_DATA_HOME/Vellory-selftest/heard.json\" && note 'Self test. heard hold: true'\n"
                            "note 'Session 90 flows done'\n");
    later.templateIn = kept;
    const LaunchOutcome out = selftest_launch(later);
    EXPECT_TRUE(out.passed) << out.failures.join('\n').toStdString();
    // Would be 2 if the first run's notes had been copied along, as its "the template claim" is a
    // true verdict too.
    EXPECT_EQ(out.notes.passed, 1) << out.notes.notes.join('\n').toStdString();
}

// An unknown part is refused before anything is written: no Recordings path, an error that quotes
// the part, and no library folder left behind.
TEST(SelftestLibrary, AnUnknownVariantFailsNamingIt)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("upside-down")});
    EXPECT_TRUE(library.recordings.isEmpty());
    EXPECT_TRUE(library.error.contains("\"upside-down\"")) << library.error.toStdString();
    EXPECT_FALSE(QDir(dir.filePath("EvalLibrary")).exists()) << "nothing is made";
}

// Two things together make a fixture: the marker beside Recordings and the folder name EvalLibrary
// above it. The test gives the first folder just the name, then both, and the second folder just
// the marker.
TEST(SelftestLibrary, OnlyAMarkedFolderUnderEvalLibraryIsAFixture)
{
    QTemporaryDir dir;
    const QString recordings = dir.filePath("EvalLibrary/Recordings");
    QDir().mkpath(recordings);
    EXPECT_FALSE(isMarkedFixtureLibrary(recordings)) << "no marker yet";
    // The marker lies in the folder that holds Recordings, not inside it. An empty file will do,
    // as it is never written to here.
    QFile marker(dir.filePath(QStringLiteral("EvalLibrary/") + kFixtureLibraryMarker));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_TRUE(isMarkedFixtureLibrary(recordings));
    const QString elsewhere = dir.filePath("Music/Recordings");
    QDir().mkpath(elsewhere);
    QFile::copy(marker.fileName(), dir.filePath(QStringLiteral("Music/") + kFixtureLibraryMarker));
    EXPECT_FALSE(isMarkedFixtureLibrary(elsewhere)) << "a marker outside EvalLibrary does not count";
}

// A variant name is a list of parts joined by hyphens, and each part switches options on.
// "template" alone brings the messy names and the five deleted memos, and "template-unheard6" adds
// to these; "messyNames" can also stand by itself.
TEST(SelftestLibrary, EachVariantNamesItsParts)
{
    const struct
    {
        const char *variant;
        bool messyNames, recentlyDeleted5, unheard6, spoken;
        // The members with a default come last, so rows that don't need them can stop early.
        bool twoYears = false;
        bool importedTake = false;
        bool longMusic = false;
    } cases[] = {
        {"base", false, false, false, false},
        {"template", true, true, false, false},
        {"template-unheard6", true, true, true, false},
        {"spoken", false, false, false, true},
        {"messyNames", true, false, false, false},
        {"template-twoYears", true, true, false, false, true},
        {"template-twoPlaces", true, true, false, false, false, true},
        {"template-longMusic", true, true, false, false, false, false, true},
    };
    for (const auto &c : cases) {
        const std::optional<SelftestLibraryOptions> o = selftestVariantOptions(QString::fromLatin1(c.variant));
        ASSERT_TRUE(o) << c.variant;
        EXPECT_EQ(o->variant, QString::fromLatin1(c.variant));
        // All seven options are compared at once, so a part that switches on something it should
        // not is caught as well as one that does too little.
        EXPECT_EQ(std::tuple(o->messyNames, o->recentlyDeleted5, o->unheard6, o->spoken, o->twoYears, o->importedTake,
                             o->longMusic),
                  std::tuple(c.messyNames, c.recentlyDeleted5, c.unheard6, c.spoken, c.twoYears, c.importedTake,
                             c.longMusic))
            << c.variant;
    }
    EXPECT_FALSE(selftestVariantOptions(QStringLiteral("upside-down")));
}

// The first group's sound checks need five memos of 12 s or more, the listen's split a memo
// of two parts, and the four-memo library exactly four long ones.
TEST(SelftestLibrary, TheFirstGroupsLibrariesHoldTheLongMemosTheyAreFor)
{
    const struct
    {
        const char *variant;
        // longMemos is an exact number, leastMemos only a lower bound.
        int longMemos, leastMemos;
        bool twoParts;
    } cases[] = {{"template-group1", 5, 20, true}, {"fourMemos", 4, 4, false}};
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const SelftestLibrary library = make_selftest_library(dir.path(), {QString::fromLatin1(c.variant)});
        ASSERT_FALSE(library.recordings.isEmpty()) << c.variant << ": " << library.error.toStdString();
        const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
        ASSERT_TRUE(read.ok()) << c.variant;
        int memos = 0, longOnes = 0;
        // Stays empty unless a memo titled "Two Rooms" with a known duration is found, so it tells
        // both whether the memo is there and how long it is.
        std::optional<double> twoParts;
        for (const Memo &memo : read.value().memos) {
            // Memos in Recently Deleted are left out of both counts.
            if (memo.deletedAt)
                continue;
            ++memos;
            if (memo.title.startsWith(QLatin1String("Glass Harbour")) && memo.duration && *memo.duration >= 12.0)
                ++longOnes;
            if (memo.title == QLatin1String("Two Rooms"))
                twoParts = memo.duration;
        }
        EXPECT_EQ(longOnes, c.longMemos) << c.variant;
        EXPECT_GE(memos, c.leastMemos) << c.variant;
        EXPECT_EQ(twoParts.has_value(), c.twoParts) << c.variant;
        if (twoParts)
            EXPECT_GE(*twoParts, 300.0) << "long enough to be given chapters";
        // For the small library the bound becomes exact. With four long memos counted as well,
        // those four are the whole library and nothing short is among them.
        if (!c.twoParts)
            EXPECT_EQ(memos, 4);
    }
}

// The memo screen check needs, in the template, a song of three takes with one over 15 s
// (exactly 15 would not do) and none over 20 s, older than the memos other checks count on.
TEST(SelftestLibrary, TheTemplateHoldsASongOfThreeTakesOneOverFifteenSeconds)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    QList<double> takes;
    for (const Memo &memo : read.value().memos)
        if (memo.title.startsWith(QLatin1String("Tide Line")) && memo.duration)
            takes << *memo.duration;
    ASSERT_EQ(takes.size(), 3);
    // Sorted by length, so at(1) is the longer of the two short takes and at(2) the longest of
    // all. Checking these two covers all three.
    std::sort(takes.begin(), takes.end());
    // The bounds keep a distance from the limits of 15 and 20 s: a take of exactly 15.0 s fits
    // neither side, since it is over 14.9 and under 15.5.
    EXPECT_LT(takes.at(1), 14.9) << "the two short takes stay under 15 s";
    EXPECT_GT(takes.at(2), 15.5);
    EXPECT_LT(takes.at(2), 19.5) << "the cut check's fixture has no song memo over 20 s";
}

// The help finish check needs, on the heard template's songs, a song first in the sidebar (by
// newest memo; the template keeps Recently Deleted's takes in their songs) lacking one core
// part only and holding the part the check gives its keeper, "Verse"; other songs of two
// memos or more; and a loose memo that spells no part. Every memo keeps the template's id.
TEST(SelftestLibrary, TheThreePartsLibraryHasTheFirstSongLackingOnlyAnOutro)
{
    // Builds the template twice, once with the renamed takes, and compares them. Ids and dates
    // must be the same in both, so the extra part may change titles and nothing else that is
    // checked here.
    QTemporaryDir dir;
    const SelftestLibrary plain = make_selftest_library(dir.filePath("plain"), {QStringLiteral("template")});
    const SelftestLibrary parts = make_selftest_library(dir.filePath("parts"), {QStringLiteral("template-threeParts")});
    ASSERT_FALSE(plain.recordings.isEmpty()) << plain.error.toStdString();
    ASSERT_FALSE(parts.recordings.isEmpty()) << parts.error.toStdString();
    const Result<MemoLibrary::LoadResult> before = MemoLibrary::load(plain.recordings, std::nullopt);
    const Result<MemoLibrary::LoadResult> after = MemoLibrary::load(parts.recordings, std::nullopt);
    ASSERT_TRUE(before.ok() && after.ok());
    QMap<QString, QDateTime> templateIds;
    for (const Memo &memo : before.value().memos)
        templateIds.insert(memo.id, memo.date);
    // The space at the end belongs to the match: a take is the song's name, a space and something
    // more. The same strings, space included, are the keys of the maps below.
    const char *songs[] = {"Porch Light ", "River Song ", "Night Drive ", "Paper Boats "};
    QMap<QString, QDateTime> ids;
    QMap<QString, QStringList> songParts; // a song to the parts its takes spell
    QMap<QString, QDateTime> newest;
    QMap<QString, int> takes;
    QString firstLoose;
    for (const Memo &memo : after.value().memos) {
        ids.insert(memo.id, memo.date);
        const QStringList spelled = findPartNames(memo.title);
        bool inSong = false;
        for (const char *song : songs) {
            if (!memo.title.startsWith(QLatin1String(song)))
                continue;
            inSong = true;
            songParts[song] += spelled;
            // A song not met yet gives an invalid QDateTime, which Qt orders before valid ones, so
            // the first take's date is taken.
            newest[song] = std::max(newest.value(song), memo.date);
            ++takes[song];
        }
        // Keeps the first memo that belongs to none of the four songs, is not deleted and spells
        // no part.
        if (!inSong && !memo.deletedAt && firstLoose.isEmpty() && spelled.isEmpty())
            firstLoose = memo.title;
    }
    EXPECT_EQ(ids, templateIds) << "the same memos, recorded at the same times";
    // The parts of all takes in one list, repeats kept. The comparison with "Bridge, Chorus,
    // Verse" therefore also says that each part is spelled just once.
    QStringList porchLight = songParts.value("Porch Light ");
    porchLight.sort();
    EXPECT_EQ(porchLight.join(", ").toStdString(), "Bridge, Chorus, Verse");
    for (const char *song : songs) {
        EXPECT_GE(takes.value(song), 2) << song;
        if (QLatin1String(song) == QLatin1String("Porch Light "))
            continue;
        EXPECT_TRUE(songParts.value(song).isEmpty()) << song;
        // Strictly older: a song whose newest take has the same date as Porch Light's fails too.
        EXPECT_LT(newest.value(song), newest.value("Porch Light ")) << song << " is newer, so first in the sidebar";
    }
    EXPECT_FALSE(firstLoose.isEmpty()) << "a loose memo free of parts";
}

// The split playback check needs a recording of at least 170 s, and only one such.
TEST(SelftestLibrary, TheLong180LibraryHoldsOneRunThroughOfOverThreeMinutes)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-long180")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    QStringList long170;
    // A memo without a duration counts as 0 s and so not as long. The length is added to the title
    // so that a failure shows which recordings were too many.
    for (const Memo &memo : read.value().memos)
        if (memo.duration.value_or(0) >= 170)
            long170 << memo.title + QString(" %1").arg(*memo.duration);
    ASSERT_EQ(long170.size(), 1) << long170.join(", ").toStdString();
    // The space at the end tells "Long Run 1" from a "Long Run 10". It is found even if the title
    // ends at the 1, because the list entry goes on with a space and the length.
    EXPECT_TRUE(long170.first().startsWith("Long Run 1 ")) << long170.first().toStdString();
}

// The year review needs two years, the earlier with at least 20 memos.
TEST(SelftestLibrary, TheTwoYearsLibraryCoversTwoYearsWithTwentyMemosInTheEarlier)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-twoYears")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    QMap<int, int> byYear;
    // The year is taken in local time, since around New Year the same moment can fall in another
    // year in UTC.
    for (const Memo &memo : read.value().memos)
        if (!memo.deletedAt)
            ++byYear[memo.date.toLocalTime().date().year()];
    // QMap gives its keys in rising order, and the comparison is exact, so a single memo from a
    // third year fails it.
    EXPECT_EQ(byYear.keys(), (QList<int>{2023, 2024}));
    EXPECT_EQ(byYear.value(2023), 20);
}

// The markers check's long memos: four of just over three minutes, after every other memo.
TEST(SelftestLibrary, TheLongMusicLibraryEndsWithFourMemosOfThreeMinutes)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-longMusic")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    QList<Memo> memos = read.value().memos;
    // Oldest first, so the library's newest memos are at the end of the list.
    std::sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
    ASSERT_GE(memos.size(), 4);
    const QStringList titles{"Full Band Sketch", "Garage Run", "Slow Build", "Late Night Jam"};
    for (int i = 0; i < 4; ++i) {
        // Counts from the end: with 35 memos, i = 0 gives index 31 and i = 3 the last, 34. The
        // titles above are thus in order of recording.
        const Memo &memo = memos.at(memos.size() - 4 + i);
        EXPECT_EQ(memo.title, titles.at(i));
        // Allows 184 to 186 s; a memo without a duration reads as 0 and fails.
        EXPECT_NEAR(memo.duration.value_or(0), 185, 1) << memo.title.toStdString();
    }
}

// The arrivals come last, in one evening, with ids that begin "new-"; the key beside the
// library holds Porch Light's takes, the new ones too, under "Keep Falling".
TEST(SelftestLibrary, TheArrivalsLibraryEndsWithFourNewRecordingsAndCarriesItsKey)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-arrivals")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    QList<Memo> memos = read.value().memos;
    std::sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
    QStringList last;
    for (qsizetype i = memos.size() - 4; i < memos.size(); ++i)
        last += memos[i].id;
    EXPECT_EQ(last, QStringList({"new-other-1", "new-other-2", "new-porch-7", "new-porch-8"}));
    // The four arrivals span 900 s, a quarter of an hour from the first to the last.
    EXPECT_EQ(memos[memos.size() - 4].date.secsTo(memos.last().date), 900);

    QFile keyFile(QFileInfo(library.recordings).dir().filePath(QLatin1String(kArrivalsKeyName)));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    // Text that is not JSON gives an empty object here, and the member checks below then fail one
    // by one.
    const QJsonObject key = QJsonDocument::fromJson(keyFile.readAll()).object();
    for (const char *member : {"songs", "loose", "memos", "joins", "notThis", "strayDismissals", "removed"})
        EXPECT_TRUE(key.contains(QLatin1String(member))) << member;
    const QJsonObject song = key.value("songs").toArray().first().toObject();
    EXPECT_EQ(song.value("name").toString(), "Keep Falling");
    const QJsonArray held = song.value("memos").toArray();
    EXPECT_EQ(held.size(), 6) << "four takes and the two new ones, not those in Recently Deleted";
    EXPECT_TRUE(held.contains(QJsonValue("new-porch-8")));
    EXPECT_FALSE(held.contains(QJsonValue("new-other-1")));
    // A missing entry reads as an empty object too, so both forms pass. What must not be there is
    // an entry with members that place the memo somewhere.
    EXPECT_TRUE(key.value("memos").toObject().value("new-other-1").toObject().isEmpty()) << "loose in the key";
}

// The template's parts as the app reads them: the messy names are messy by the app's own
// rule, five memos sit in Recently Deleted, and the six unheard memos are the newest.
TEST(SelftestLibrary, TheTemplatePartsReadAsTheChecksNeedThem)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-unheard6")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    const QList<Memo> &memos = read.value().memos;
    // 37 in all: 17 of the base, 6 with messy names, 5 in Recently Deleted, 3 takes of Tide Line
    // and the 6 unheard. A part that gains or loses a memo has to change this sum and the one for
    // the long take library.
    ASSERT_EQ(memos.size(), 17 + 6 + 5 + 3 + 6);
    int deleted = 0;
    QSet<QString> titles;
    for (const Memo &memo : memos) {
        deleted += memo.recentlyDeleted ? 1 : 0;
        titles.insert(memo.title);
    }
    EXPECT_EQ(deleted, 5);
    for (const char *name : {"Elm Street 4", "Oak Avenue", "2024-03-05 09.14", "chorusidea", "latenightriff", "bridgethingnew"}) {
        const QString title = QString::fromLatin1(name);
        EXPECT_TRUE(titles.contains(title)) << name;
        EXPECT_TRUE(WildNames::kind(title, false, {}).has_value()) << name << " is messy by the app's rule";
    }
    // Relies on the load giving the newest memos first: the six unheard ones must fill the places
    // 0 to 5.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(memos[i].title.startsWith("Late Idea")) << memos[i].title.toStdString() << " is among the newest";

    // Kept as built: a second call with the same parts makes nothing again.
    const QDateTime built = QFileInfo(library.recordings + "/CloudRecordings.db").lastModified();
    // The same folder and the same parts, so the library is reused; the count must still be filled
    // in, as callers read it from the result either way.
    EXPECT_EQ(make_selftest_library(dir.path(), {QStringLiteral("template-unheard6")}).memos, memos.size());
    EXPECT_EQ(QFileInfo(library.recordings + "/CloudRecordings.db").lastModified(), built);
}

// The take kept outside Recordings, and the home's import source as the app reads it: the
// sources file decodes to one folder source named as the folder, its bookmark finds the
// folder, and a scan lists the take under that name, so the song's memos have two places.
TEST(SelftestLibrary, TheTwoPlacesTakeIsImportedFromItsOwnFolder)
{
    // Follows the take from the library to the app: the folder's place, its absence from the Voice
    // Memos recordings, the home's sources file, and at last the scan that lists it.
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-twoPlaces")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    ASSERT_FALSE(library.importFolder.isEmpty());
    EXPECT_EQ(QFileInfo(library.importFolder).absolutePath(), QFileInfo(library.recordings).absolutePath())
        << "beside Recordings, inside the marked library";
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    for (const Memo &memo : read.value().memos)
        EXPECT_NE(memo.title, "Porch Light at rehearsal") << "the imported take is not a Voice Memos recording";

    testing::SelftestHome home;
    // Writes the home's sources.json and settings, which the rest of the test reads back, so it
    // has to come first.
    ASSERT_TRUE(home.importFrom(library.importFolder));
    QFile file(home.dataFile(QStringLiteral("sources.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Result<ImportSources> sources = decodeStateJson<ImportSources>(file.readAll());
    ASSERT_TRUE(sources.ok());
    ASSERT_EQ(sources.value().size(), 1);
    const ImportSource &source = sources.value().first();
    EXPECT_EQ(source.kind, ImportSource::Kind::folder);
    EXPECT_EQ(source.name, QString::fromLatin1(kImportedTakeFolder));
    // Has the source find its folder again, which a check of the stored name alone would not show.
    EXPECT_EQ(source.folder(), std::optional<QString>(library.importFolder));
    const std::optional<QList<Memo>> listed = scanImportFolder(library.importFolder, source);
    // Both halves are needed: the scan can give no list at all, and first() below needs a list
    // that is not empty.
    ASSERT_TRUE(listed && listed->size() == 1);
    EXPECT_EQ(listed->first().title, "Porch Light at rehearsal");
    EXPECT_EQ(listed->first().sourceName, QString::fromLatin1(kImportedTakeFolder));
    EXPECT_GT(listed->first().duration.value_or(0), 0);
    Defaults settings(home.home.filePath("xdg_config_home/Vellory-selftest/Vellory-selftest.ini"));
    EXPECT_TRUE(settings.boolValue(QStringLiteral("keepNewMemosTidy"))) << "arrivals are filed into songs";
}

// Two folders beside Recordings that the home does not import: their recordings are no
// Voice Memos ones, and a scan of each lists takes long enough to be watched while heard.
TEST(SelftestLibrary, TheSecondImportFoldersLieBesideRecordingsUnimported)
{
    QTemporaryDir dir;
    const SelftestLibrary library = make_selftest_library(dir.path(), {QStringLiteral("template-secondImport")});
    ASSERT_FALSE(library.recordings.isEmpty()) << library.error.toStdString();
    EXPECT_TRUE(library.importFolder.isEmpty()) << "no launch imports them by itself";
    const QString root = QFileInfo(library.recordings).absolutePath();
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(library.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    // Each row is a folder, the number of its recordings and the shortest and longest length
    // allowed, in seconds.
    for (const auto &[folder, count, shortest, longest] :
         {std::tuple{kLongTakesFolder, 3, 30.0, 45.0}, std::tuple{kSecondImportFolder, 4, 40.0, 60.0}}) {
        SCOPED_TRACE(folder);
        ImportSource source;
        // The source is put together by hand, because no home imports these folders. A random id
        // is enough for the scan.
        source.id = QUuid::createUuid();
        source.name = QString::fromLatin1(folder);
        const std::optional<QList<Memo>> listed = scanImportFolder(root + "/" + folder, source);
        ASSERT_TRUE(listed);
        EXPECT_EQ(listed->size(), count);
        for (const Memo &memo : *listed) {
            EXPECT_GE(memo.duration.value_or(0), shortest) << memo.title.toStdString();
            EXPECT_LE(memo.duration.value_or(0), longest) << memo.title.toStdString();
            // Compares each listed take with the whole of Recordings, so no title may occur in
            // both places.
            for (const Memo &kept : read.value().memos)
                EXPECT_NE(kept.title, memo.title);
        }
    }
}

// The cut check's library: the template's memos in Recordings and, in a folder the home
// imports, one take of Porch Light long enough for it (over 20 s), titled by the song's name.
// The library of loose memos only: the six messy-named memos and nothing else.
TEST(SelftestLibrary, TheLongTakeAndLooseOnlyLibrariesHoldWhatTheirChecksNeed)
{
    // The two libraries get folders of their own below one temporary folder, so building the
    // second can't touch the first.
    QTemporaryDir dir;
    const SelftestLibrary longTake = make_selftest_library(dir.filePath("long"), {QStringLiteral("template-longTake")});
    ASSERT_FALSE(longTake.recordings.isEmpty()) << longTake.error.toStdString();
    ASSERT_FALSE(longTake.importFolder.isEmpty());
    const Result<MemoLibrary::LoadResult> read = MemoLibrary::load(longTake.recordings, std::nullopt);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().memos.size(), 17 + 6 + 5 + 3) << "the template's memos, the take not among them";
    ImportSource source;
    source.id = QUuid::createUuid();
    source.name = QString::fromLatin1(kImportedTakeFolder);
    const std::optional<QList<Memo>> listed = scanImportFolder(longTake.importFolder, source);
    ASSERT_TRUE(listed && listed->size() == 1);
    EXPECT_EQ(listed->first().title, "Porch Light at rehearsal");
    // Well over the 20 s that are needed, with an upper bound so that the fixture stays short.
    EXPECT_GT(listed->first().duration.value_or(0), 30);
    EXPECT_LT(listed->first().duration.value_or(0), 50);

    const SelftestLibrary loose = make_selftest_library(dir.filePath("loose"), {QStringLiteral("looseOnly")});
    ASSERT_FALSE(loose.recordings.isEmpty()) << loose.error.toStdString();
    EXPECT_TRUE(loose.importFolder.isEmpty());
    const Result<MemoLibrary::LoadResult> looseRead = MemoLibrary::load(loose.recordings, std::nullopt);
    ASSERT_TRUE(looseRead.ok());
    QStringList titles;
    for (const Memo &memo : looseRead.value().memos)
        titles << memo.title;
    // QString sorts by character code: digits come before capitals and capitals before small
    // letters, which gives the order of the expected list.
    titles.sort();
    // The extra brackets keep the commas of the braced list from being read as further arguments
    // of the macro. The comparison is of whole lists, so any seventh memo fails it.
    EXPECT_EQ(titles, (QStringList{"2024-03-05 09.14", "Elm Street 4", "Oak Avenue", "bridgethingnew", "chorusidea",
                                   "latenightriff"}));
}

} // namespace
} // namespace vellory::selftest
