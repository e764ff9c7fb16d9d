// The pieces the first group's checks judge and put back with: the song finder, the export
// sheet's closing, the level reader, the event recorder, the snippet remover, the split
// points, and the bounded undo that never goes below the step that was newest at the start.
#include "export/exporter.h"
#include "model/model_fixture.h"
#include "model/songspage/songs_page_model.h"
#include "devtools/eval/label_choice.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/examples/group1_examples.h"
#include "selfcheck/session26/click_sound_check.h"
#include "selfcheck/session26/dead_behind_check.h"
#include "selfcheck/session26/demo_press_check.h"
#include "selfcheck/session26/group1_pieces.h"
#include "selfcheck/session26/new_song_escape_check.h"
#include "selfcheck/session26/remove_split_check.h"
#include "selfcheck/session26/snippets_section_check.h"
#include "selfcheck/session26/tour26_check.h"
#include "platform/temp_folder.h"
#include "study/marks_file.h"
#include "model/playing/playing_model.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Tests the helpers that the larger checks use to pick material, judge what they saw and restore
// the user's state. Tests that need songs, undo history or a log build a small model through
// make() and sortOf(), while the pure rules get tables placed on both sides of each limit. Helpers
// that restore things are judged as much by what they leave alone as by what they remove. Where a
// rule takes several facts, a test usually spoils one and keeps the rest good, so a failure points
// to that fact.
class Group1Pieces : public ModelTest
{
};

TEST_F(Group1Pieces, TheFirstSongWithTwoMemosSkipsOneMemoAndRemovedOnlySongs)
{
    // Two songs could qualify, "Two" and "Later", so the name found also shows that the earlier
    // one in the list wins.
    AppModel &model = make({memo("a", "A", 1), memo("r1", "R1", 2), memo("r2", "R2", 3), memo("b", "B", 4),
                            memo("c", "C", 5), memo("d", "D", 6), memo("e", "E", 7)},
                           sortOf({song("One", {"a"}), song("Gone", {"r1", "r2"}), song("Two", {"b", "c"}),
                                   song("Later", {"d", "e"})}));
    // Takes out both memos of "Gone", which would otherwise be the first song with two.
    model.songsPage().removeFromApp({QStringLiteral("r1"), QStringLiteral("r2")});
    const std::optional<Song> found = firstSongWithTwoMemos(model.songs().state().songs, model);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->name, "Two");
    EXPECT_FALSE(firstSongWithTwoMemos({}, model).has_value());
}

TEST_F(Group1Pieces, ClosingTheExportSheetLeavesARunningExportAlone)
{
    AppModel &model = make();
    using Phase = Exporter::Phase;
    const struct
    {
        const char *what;
        // The second phase is the one expected after closing. Choosing and finished fall back to
        // idle, but running keeps its progress of 3 of 9, so closing the sheet cannot cancel an
        // export or lose its count.
        Phase phase, after;
    } cases[] = {
        {"choosing a folder", Phase::choosing(std::nullopt), Phase::idle()},
        {"choosing for a song", Phase::choosing(songID("One")), Phase::idle()},
        {"finished", Phase::finished({}), Phase::idle()},
        {"running", Phase::running(3, 9), Phase::running(3, 9)},
        {"idle", Phase::idle(), Phase::idle()},
    };
    for (const auto &c : cases) {
        // One model serves all the rows, and setting the phase at the start of each keeps a row
        // from depending on the one before.
        model.playing().songExporter().setPhase(c.phase);
        closeExportSheet(model);
        EXPECT_EQ(model.playing().songExporter().phase(), c.after) << c.what;
        // The sheet counts as showing in every phase of the table but idle, so it is still up
        // after an attempt to close it on a running export.
        EXPECT_EQ(exportSheetShowing(model), c.after.kind != Phase::Kind::idle) << c.what;
    }
}

TEST(Group1Levels, ThePeakReadsTheClampedRangeAndAnEmptyOneIsSilence)
{
    // Indexes 1 and 4 hold negative samples that are the loudest in their ranges, so a reader that
    // took the plain maximum would give 0.3 for samples 0 to 3 instead of 0.4. Both ends of a
    // range are included.
    const std::vector<float> eight{0.1f, -0.4f, 0.2f, 0.3f, -0.9f, 0.5f, -0.6f, 0.7f};
    const struct
    {
        qsizetype from, through;
        float peak;
    } cases[] = {
        {-5, 3, 0.4f},  // samples 0 to 3
        {6, 20, 0.7f},  // samples 6 and 7
        {4, 4, 0.9f},   // one sample, negative
        {5, 2, 0.0f},   // empty
        {9, 20, 0.0f},  // past the end: empty after clamping
        {-9, -1, 0.0f}, // before the start
    };
    for (const auto &c : cases)
        EXPECT_FLOAT_EQ(peakLevel(c.from, c.through, eight), c.peak) << c.from << " through " << c.through;
    // With no samples at all, clamping has no valid index to land on, and the answer must still be
    // silence.
    EXPECT_FLOAT_EQ(peakLevel(0, 10, {}), 0.0f);
}

TEST(Group1Events, TheTimesAndLabelsStayTheSameLengthAndTheTimesNeverGoDown)
{
    QList<double> times;
    QStringList labels;
    for (int i = 0; i < 300; ++i)
        recordEvent(i % 2 ? QStringLiteral("seek") : QStringLiteral("start"), times, labels);
    ASSERT_EQ(times.size(), labels.size());
    EXPECT_EQ(labels.at(1), "seek");
    // Sorted order allows equal neighbours, which matters because many events can be recorded
    // within one tick of the clock.
    EXPECT_TRUE(std::is_sorted(times.cbegin(), times.cend()));
}

TEST_F(Group1Pieces, RemovingASongsSnippetsKeepsTheOtherSongsOnesInOrder)
{
    AppModel &model = make({memo("a", "A", 1), memo("b", "B", 2), memo("x", "X", 3)},
                           sortOf({song("One", {"a", "b"}), song("Other", {"x"})}));
    const auto snippet = [](const char *name, const char *memoID, std::optional<QString> shelf = std::nullopt) {
        Snippet s;
        s.id = QUuid::createUuid();
        s.memoID = QString::fromLatin1(memoID);
        s.name = QString::fromLatin1(name);
        s.shelf = shelf;
        return s;
    };
    // A shelf is stored as the song's ID in upper case without braces, so the fixture has to write
    // it the same way for the remover to match it.
    const QString oneShelf = songID("One").toString(QUuid::WithoutBraces).toUpper();
    const QString otherShelf = songID("Other").toString(QUuid::WithoutBraces).toUpper();
    MarksFile file;
    // The two memo x snippets differ only in their shelf: the one without a shelf stays and the
    // one on the shelf of "One" goes. So a snippet is removed if either its memo or its shelf
    // belongs to the song.
    file.snippets = {snippet("of a", "a"), snippet("other song's memo", "x"), snippet("of b", "b"),
                     snippet("on this shelf", "x", oneShelf), snippet("on the other shelf", "a", otherShelf)};
    removeSongSnippets(file, songID("One"), model);
    QStringList left;
    for (const Snippet &s : file.snippets)
        left << s.name;
    // A snippet of one of the song's memos goes even when it sits on another song's shelf.
    EXPECT_EQ(left, QStringList({"other song's memo"}));

    // Neither the memo nor the shelf belongs to "One" here, so the remover must leave the list as
    // it is, shelved snippet included.
    file.snippets = {snippet("other song's memo", "x"), snippet("on the other shelf", "x", otherShelf)};
    removeSongSnippets(file, songID("One"), model);
    EXPECT_EQ(file.snippets.size(), 2);
}

TEST_F(Group1Pieces, TheRenameTestIsTrueOnlyWithNoNameFieldOpen)
{
    AppModel &model = make({memo("a", "A", 1)}, sortOf({song("One", {"a"})}));
    EXPECT_TRUE(noSongBeingRenamed(model.songs()));
    model.songs().setRenamingSongID(songID("One"));
    EXPECT_FALSE(noSongBeingRenamed(model.songs()));
}

TEST(Group1Splits, TheSplitTimeAndTheChaptersLeftAfterRemovingTheSecond)
{
    // The values fit 0.42 of the length, rounded: 33.333 gives 13.99986, which becomes 14.0, while
    // 8.4 keeps its tenth.
    EXPECT_DOUBLE_EQ(removeSplitTime(100.0), 42.0);
    EXPECT_DOUBLE_EQ(removeSplitTime(33.333), 14.0);
    EXPECT_DOUBLE_EQ(removeSplitTime(20.0), 8.4);

    // The last chapter carries a set flag where the others have none, so the comparison also shows
    // that the chapters kept are passed on whole.
    const Chapter a{0, QStringLiteral("Verse"), std::nullopt}, b{10, QStringLiteral("Chorus"), std::nullopt},
        c{20, QStringLiteral("Bridge"), true};
    EXPECT_EQ(chaptersWithoutSecond({a, b, c}), QList<Chapter>({a, c})) << "the first keeps its label over both";
    EXPECT_TRUE(chaptersWithoutSecond({a, b}).isEmpty()) << "two chapters become none";
    EXPECT_TRUE(chaptersWithoutSecond({}).isEmpty());
}

TEST(Group1Examples, MenuDividersEachHaveTheirOwnID) { EXPECT_TRUE(menuDividersHaveOwnIDs()); }

// Each check's put-back over a history that holds one step of the user's: it takes back the
// check's own steps and stops there, even when a step of the check pushed nothing and the
// state it waits for is never reached.
TEST_F(Group1Pieces, APutBackNeverUndoesBelowTheStepThatWasNewestAtTheStart)
{
    // make() hands back a reference to a model that outlives this statement, so the songs
    // reference stays good. All the rows share its undo history, and each row must therefore leave
    // nothing of its own behind.
    SongsModel &songs = make({memo("a", "A", 1)}, sortOf({song("One", {"a"})})).songs();
    const struct
    {
        const char *check;
        // The first number caps the undos the put-back may make, and the second is how many steps
        // the check really pushed. Rows with 0 are the risky ones, since any undo at all would
        // take the user's step.
        int most, ownSteps;
    } cases[] = {
        {"new song Escape, its own step pushed nothing", kNewSongEscapeMostUndos, 0},
        {"new song Escape, two steps of its own", kNewSongEscapeMostUndos, 2},
        {"demo press, its own step pushed nothing", kDemoPressMostUndos, 0},
        {"demo press, one step of its own", kDemoPressMostUndos, 1},
        {"snippets section, its own step pushed nothing", kSnippetsSectionMostUndos, 0},
        {"snippets section, three steps of its own", kSnippetsSectionMostUndos, 3},
        {"remove split, the split changed nothing", 1, 0},
        {"remove split, the split made its step", 1, 1},
    };
    for (const auto &c : cases) {
        QStringList undone;
        songs.pushUndoAction([&undone] { undone << QStringLiteral("user"); });
        // The floor must be taken after the user's step and before the check's own, because it
        // marks the newest step at that moment as the one to stop at.
        const UndoFloor floor(songs);
        for (int i = 0; i < c.ownSteps; ++i)
            songs.pushUndoAction([&undone] { undone << QStringLiteral("own"); });
        // The awaited state is never true here, so only the floor or the cap can end the undoing.
        EXPECT_EQ(undoOwnSteps(songs, floor, c.most, [] { return false; }), c.ownSteps) << c.check;
        EXPECT_EQ(undone, QStringList(c.ownSteps, QStringLiteral("own"))) << c.check;
        EXPECT_TRUE(floor.reached(songs)) << c.check;
        ASSERT_FALSE(songs.undoStack().isEmpty()) << c.check;
        // Undoing the user's step proves it survived, and it also uses up the closure that refers
        // to this row's list before that list goes out of scope.
        songs.undo();
        EXPECT_EQ(undone.last(), "user") << c.check << ": the user's step was still there";
    }
}

TEST_F(Group1Pieces, APutBackStopsOnceTheStateItWaitsForHolds)
{
    SongsModel &songs = make({memo("a", "A", 1)}, sortOf({song("One", {"a"})})).songs();
    const UndoFloor floor(songs);
    int undone = 0;
    for (int i = 0; i < 5; ++i)
        songs.pushUndoAction([&undone] { ++undone; });
    // Five steps lie above the floor, so stopping after two is due to the condition alone.
    EXPECT_EQ(undoOwnSteps(songs, floor, kDemoPressMostUndos, [&undone] { return undone == 2; }), 2);
    // Three own steps remain and the condition is never true, so the cap of 1 is what stops this
    // call and brings the total to 3.
    EXPECT_EQ(undoOwnSteps(songs, floor, 1, [] { return false; }), 1) << "at most the count it was given";
    EXPECT_EQ(undone, 3);
}

// The click script: the events of one run, the times it draws inside their ranges, and the
// same seed drawing the same times again.
TEST(Group1ClickScript, OneRunRecordsSixtyFourEventsInTheirKinds)
{
    // One generator runs through all five scripts, so each run draws fresh times while the whole
    // sequence still repeats from its seed.
    SeededGenerator generator(26);
    QMap<QString, int> kinds;
    int events = 0;
    for (int run = 0; run < 5; ++run) {
        // The lengths 12, 22, 32, 42 and 52 give latest times of 9, 19, 29, 39 and 49, so the
        // range check is made against a different upper end in each run.
        const double latest = clickLatestTime(12.0 + run * 10);
        const QList<ClickStep> script = clickEventScript(generator, latest);
        // Stops the test before the fixed positions below are read from a script that is too
        // short.
        ASSERT_EQ(script.size(), 64);
        events += int(script.size());
        for (const ClickStep &step : script) {
            ++kinds[step.label];
            if (step.action == ClickStep::Action::seek)
                EXPECT_TRUE(step.time >= 0.5 && step.time <= latest) << step.time;
        }
        EXPECT_EQ(script[20].label, "start");
        EXPECT_DOUBLE_EQ(script[20].time, 1.0);
        EXPECT_EQ(script[24].label, "seek") << "the fourth seek is a plain one";
        EXPECT_EQ(script[24].waitMs, 24) << "it comes hard before the next";
        EXPECT_EQ(script[25].label, "seek 24 ms after another");
        EXPECT_EQ(script.last().action, ClickStep::Action::stop);
    }
    EXPECT_EQ(events, 320);
    // Each count is five times that of one run: 11 starts, 10 pauses, 31 plain seeks, 9 close
    // seeks and one each of the last three kinds, which adds up to 64.
    const QMap<QString, int> expected{{"start", 55}, {"pause", 50}, {"seek", 155}, {"seek 24 ms after another", 45},
                                      {"loop set", 5}, {"loop cleared", 5}, {"stop", 5}};
    EXPECT_EQ(kinds, expected);

    // Drawing moves a generator on, so the same seed needs two separate generators to show that
    // the times repeat.
    SeededGenerator first(26), second(26), other(27);
    const QList<ClickStep> a = clickEventScript(first, 9), b = clickEventScript(second, 9), c = clickEventScript(other, 9);
    QList<double> ta, tb, tc;
    for (qsizetype i = 0; i < a.size(); ++i) {
        ta << a[i].time;
        tb << b[i].time;
        tc << c[i].time;
    }
    EXPECT_EQ(ta, tb);
    EXPECT_NE(ta, tc);
}

TEST(Group1ClickScript, TheLatestTimesAndTheDrawsEnds)
{
    const struct
    {
        std::optional<double> duration;
        // Both columns take 3 s off the length and differ in their lowest value. At 6.5 s the
        // remainder is 3.5, which the first raises to 4 and the second keeps; at 3.5 s the
        // remainder is 0.5, raised to 4 and to 1. An unknown length gives 9 for both.
        double latest, latestJoin;
    } cases[] = {
        {std::nullopt, 9, 9}, {12.0, 9, 9}, {7.0, 4, 4}, {6.5, 4, 3.5}, {3.5, 4, 1}, {60.0, 57, 57},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(clickLatestTime(c.duration), c.latest) << c.duration.value_or(-1);
        EXPECT_DOUBLE_EQ(joinLatestTime(c.duration), c.latestJoin) << c.duration.value_or(-1);
    }
    SeededGenerator generator(26);
    for (int i = 0; i < 1000; ++i) {
        const double t = drawClickTime(generator, 0.5, 4.0);
        ASSERT_TRUE(t >= 0.5 && t <= 4.0) << t;
    }
    // A range with no width has one possible answer, and the draw must give it and not fail on a
    // zero span.
    EXPECT_DOUBLE_EQ(drawClickTime(generator, 2.0, 2.0), 2.0);
}

TEST(Group1ClickScript, AJoinDifferenceIsWrittenAsTheShortestFloatText)
{
    // Whole values keep a ".0", and the text is the shortest for a float, so 0.1f does not show
    // the extra digits it would have as a double. Small values turn to exponent form somewhere
    // between 0.0001 and 0.00001.
    EXPECT_EQ(shortestFloatText(0.0f), "0.0");
    EXPECT_EQ(shortestFloatText(0.0001f), "0.0001");
    EXPECT_EQ(shortestFloatText(1.0f), "1.0");
    EXPECT_EQ(shortestFloatText(0.1f), "0.1");
    EXPECT_EQ(shortestFloatText(0.00031f), "0.00031");
    EXPECT_EQ(shortestFloatText(0.00001f), "1e-05");
}

TEST_F(Group1Pieces, FourMemosOfTwelveSecondsGiveTheOneLineAndChangeNothing)
{
    AppModel &model =
        make({memo("a", "A", 1, 12.0), memo("b", "B", 2, 30.0), memo("c", "C", 3, 11.9), memo("d", "D", 4, std::nullopt),
              memo("e", "E", 5, 14.0), memo("f", "F", 6, 20.0)},
             sortOf({song("One", {"a", "b", "c", "d", "e", "f"})}));
    model.setFolder(QStringLiteral("/recordings"));
    std::optional<bool> result;
    // The output and the model are passed as parameters, not captured, because a coroutine's
    // captures live in the lambda object, and this one is a temporary that is gone after the
    // statement.
    [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await session26ClickSoundTest(m); }(result,
                                                                                                               model);
    // No event loop runs and no clock is moved here, so a value can be present only if the check
    // finished without suspending.
    ASSERT_TRUE(result.has_value()) << "it stopped before any wait";
    EXPECT_FALSE(*result);
    const QStringList lines = log.lines().filter("Click sound test");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith("Click sound test: needs 5 memos of 12 s or more (4). Holds: false"))
        << lines.first().toStdString();
    EXPECT_FALSE(model.songs().canUndo());
}

TEST(Group1Snippets, TheStretchEndsByTheMemosLength)
{
    const struct
    {
        std::optional<double> duration;
        // The end is the length less 1 s, held between 2.5 and 4. So 3.4 gives 2.4 and is raised
        // to 2.5, 4.5 gives 3.5, and 10 gives 9 and is cut to 4. An unknown length gives 3.
        double end;
    } cases[] = {{std::nullopt, 3.0}, {3.0, 2.5}, {3.4, 2.5}, {3.5, 2.5}, {4.5, 3.5}, {10.0, 4.0}, {60.0, 4.0}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(snippetStretchEnd(c.duration), c.end) << c.duration.value_or(-1);
}

// The default makes a new snippet ID on each call, so blocks built without one never share an ID;
// passing no value makes a block that came from no snippet.
DemoBlock blockOf(double start, double end, std::optional<QUuid> snippet = QUuid::createUuid())
{
    return {QUuid::createUuid(), QStringLiteral("m"), start, end, QStringLiteral("Verse"), snippet};
}

// Three blocks of 2 s, 1.5 s and 2 s: 264000 samples less two crossfades of 1440.
TEST(Group1Snippets, ADemosSoundIsMeasuredAgainstItsBlocks)
{
    const QList<DemoBlock> blocks{blockOf(1, 3), blockOf(1, 2.5), blockOf(1, 3)};
    const qint64 expected = 96000 + 72000 + 96000 - 2 * 1440;
    // Builds a silent render whose length and block starts can be put off separately. A negative
    // join means overlap: with -30 ms twice, the starts are 0, 1.97 and 1.97 + 1.5 - 0.03 = 3.44.
    const auto render = [&](qint64 offBy, double firstJoinMs, double secondJoinMs) {
        DemoAudio::Rendered r;
        r.left.assign(size_t(expected + offBy), 0.0f);
        const double second = 2.0 + firstJoinMs / 1000.0;
        r.starts = {0.0, second, second + 1.5 + secondJoinMs / 1000.0};
        return r;
    };
    const struct
    {
        const char *what;
        qint64 offBy;
        double first, second;
        // The limits are inclusive: up to 6 samples off in either direction, and joins from -31 to
        // 5 ms. Each failing row breaks just one of them.
        bool holds;
    } cases[] = {
        {"crossfades of 30 ms, exact", 0, -30, -30, true},
        {"6 samples long", 6, -30, -30, true},
        {"6 samples short", -6, -30, -30, true},
        {"7 samples long", 7, -30, -30, false},
        {"joins of -31 and +5 ms", 0, -31, 5, true},
        {"a join of -32 ms", 0, -32, -30, false},
        {"a join of +6 ms", 0, -30, 6, false},
    };
    for (const auto &c : cases) {
        const DemoSoundMeasure m = measureDemoSound(render(c.offBy, c.first, c.second), blocks);
        EXPECT_EQ(m.difference, std::llabs(c.offBy)) << c.what;
        ASSERT_EQ(m.spaces.size(), 2) << c.what;
        // The starts are sums of fractions that doubles cannot hold exactly, so the spaces are
        // compared with a small margin.
        EXPECT_NEAR(m.spaces[0], c.first / 1000.0, 1e-9) << c.what;
        EXPECT_EQ(demoSoundHolds(m), c.holds) << c.what;
    }
    EXPECT_EQ(millisecondTexts(measureDemoSound(render(0, -30, 5), blocks).spaces), QStringList({"-30 ms", "5 ms"}));

    const DemoSoundMeasure none = measureDemoSound(std::nullopt, blocks);
    // With no render, the difference is the largest number there is, so it can never fall within
    // the allowed 6 samples.
    EXPECT_EQ(none.difference, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(none.spaces.isEmpty());
    EXPECT_FALSE(demoSoundHolds(none));

    // One join, or three, fail even when each is in bounds.
    DemoAudio::Rendered two;
    // The length of 190560 samples is exact for two blocks and the join is -30 ms, so the number
    // of joins is the only thing left to fail.
    two.left.assign(size_t(96000 + 96000 - 1440), 0.0f);
    two.starts = {0.0, 1.97};
    EXPECT_FALSE(demoSoundHolds(measureDemoSound(two, {blockOf(1, 3), blockOf(1, 3)})));
    DemoAudio::Rendered four;
    four.left.assign(size_t(4 * 96000 - 3 * 1440), 0.0f);
    four.starts = {0.0, 1.97, 3.94, 5.91};
    EXPECT_FALSE(demoSoundHolds(measureDemoSound(four, {blockOf(1, 3), blockOf(1, 3), blockOf(1, 3), blockOf(1, 3)})));
    // A render that left a block out has fewer starts: no joins are measured.
    DemoAudio::Rendered short1 = render(0, -30, -30);
    short1.starts.pop_back();
    EXPECT_TRUE(measureDemoSound(short1, blocks).spaces.isEmpty());
}

TEST(Group1Snippets, TheDemosSnippetIDsAreThoseOfItsBlocksInOrder)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    Demo demo;
    // The IDs are b then a, with a block without a snippet between them, so the result shows block
    // order is kept and the empty one is skipped.
    demo.blocks = {blockOf(0, 1, b), blockOf(0, 1, std::nullopt), blockOf(0, 1, a)};
    EXPECT_EQ(demoSnippetIDs(demo), QList<QUuid>({b, a}));
}

TEST_F(Group1Pieces, TheSongsMarksAreResetAroundTheDemoMadeBefore)
{
    AppModel &model = make({memo("a", "A", 1), memo("b", "B", 2), memo("x", "X", 3)},
                           sortOf({song("One", {"a", "b"}), song("Other", {"x"})}));
    const QString one = songID("One").toString(QUuid::WithoutBraces).toUpper();
    MarksFile file;
    Snippet ofA, ofX, onShelf;
    ofA.memoID = "a";
    ofX.memoID = "x";
    onShelf.memoID = "x";
    onShelf.shelf = one;
    file.snippets = {ofA, ofX, onShelf};
    Demo old, others, fixture;
    // The old demo holds the song's ID in lower case and must still be found, so demos are matched
    // to their song without regard to case.
    old.songID = one.toLower();
    others.songID = songID("Other").toString(QUuid::WithoutBraces).toUpper();
    fixture.name = "Demo 1";
    file.demos = {old, others};
    file.order.insert(one, {QUuid::createUuid()});
    // Copied before the call, since the reset works on the file in place.
    const auto order = file.order;
    resetSongMarks(file, model.songs().memosOfSong(songID("One")), songID("One"), fixture);
    EXPECT_EQ(file.snippets, QList<Snippet>({ofX}));
    // The other song's demo keeps its place and the new one is added after it.
    EXPECT_EQ(file.demos, QList<Demo>({others, fixture}));
    EXPECT_EQ(file.order, order) << "the song's snippet order is left as it is";
}

// The demo export's folder is a fresh private one: a link planted under the name a shared
// temporary folder would have had is neither used nor followed by the removal.
TEST(Group1Snippets, TheExportFolderIsPrivateAndItsRemovalFollowsNoLink)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile kept(outside.filePath("keep.txt"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    kept.close();
    const QString planted = QDir::temp().filePath(QStringLiteral("s26-demo-") +
                                                  QString::number(QDateTime::currentSecsSinceEpoch()));
    // Making the link can fail, for instance when the name is taken, so the result is kept and the
    // end of the test removes only a link that was made here.
    const bool plantedHere = QFile::link(outside.path(), planted);

    const Result<QString> folder = makeTempFolder(QStringLiteral("s26-demo-"));
    ASSERT_TRUE(bool(folder));
    // Canonical paths resolve links, so a folder that was really a link to the outside one would
    // compare equal and fail.
    EXPECT_NE(QFileInfo(*folder).canonicalFilePath(), QFileInfo(outside.path()).canonicalFilePath());
    EXPECT_TRUE(folder->startsWith(privateTempRoot()));
    // Puts a link inside the folder that leads to the outside one. The removal must delete the
    // link itself, and the kept file shows whether it went through to the target.
    ASSERT_TRUE(QFile::link(outside.path(), QDir(*folder).filePath("link")));
    EXPECT_TRUE(removeTreeNoFollow(*folder));
    EXPECT_FALSE(QFileInfo::exists(*folder));
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("keep.txt")));
    if (plantedHere)
        QFile::remove(planted);
}

// Each cover's note on the events the page guard dropped, at the edge of what it needs.
TEST(Group1DeadBehind, EachCoverNeedsItsLeastDroppedCount)
{
    const struct
    {
        const char *what;
        qint64 dropped;
        // All the other facts are good in each row, so the count decides alone: the popover needs
        // 5, the popup 7 and the sheet 20.
        bool sheet, popover, popup;
    } cases[] = {
        {"4 dropped", 4, false, false, false},   {"5 dropped", 5, false, true, false},
        {"6 dropped", 6, false, true, false},    {"7 dropped", 7, false, true, true},
        {"19 dropped", 19, false, true, true},   {"20 dropped", 20, true, true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(coveredPageHolds({true, true, true, c.dropped}), c.sheet) << c.what;
        EXPECT_EQ(popoverHolds({true, true, true, true, true, true, c.dropped}), c.popover) << c.what;
        EXPECT_EQ(popupHolds({true, true, true, true, true, 0, c.dropped}), c.popup) << c.what;
    }
}

TEST(Group1DeadBehind, APageThatChangedOrACoverThatWentFails)
{
    // 40 dropped events is above the least count of all three covers, so each line fails because
    // of the one fact that was changed.
    EXPECT_FALSE(coveredPageHolds({false, true, true, 40})) << "a click in the moment it was asked for got through";
    EXPECT_FALSE(coveredPageHolds({true, false, true, 40}));
    EXPECT_FALSE(coveredPageHolds({true, true, false, 40})) << "no longer up";
    EXPECT_FALSE(popoverHolds({true, true, true, true, false, true, 40})) << "a menu opened behind it";
    EXPECT_FALSE(popoverHolds({true, true, true, true, true, false, 40})) << "the tab click left it up";
    EXPECT_FALSE(popupHolds({true, true, true, true, true, 1, 40})) << "a scroll reached the page";
    EXPECT_FALSE(popupHolds({false, true, true, true, true, 0, 40})) << "it never came up";
}

TEST(Group1Tour, TheCardTheDimmingAndTheNextAreJudgedAtTheirEdges)
{
    // The allowed error is 1 point either side of 360, with the limits themselves included.
    EXPECT_TRUE(tourCardWidthHolds(360));
    EXPECT_TRUE(tourCardWidthHolds(361));
    EXPECT_FALSE(tourCardWidthHolds(361.5));
    EXPECT_TRUE(tourCardWidthHolds(359));

    // The outside falls to 0.56 / 0.8 = 0.7 of its brightness. The next line has the same ratio
    // but starts too dark to judge, and a ratio of exactly 0.75 is already too weak. Inside the
    // ring a change of 0.01 passes and one of 0.03 does not.
    EXPECT_TRUE(tourDimmingHolds(0.8, 0.56, 0.5, 0.51));
    EXPECT_FALSE(tourDimmingHolds(0.2, 0.14, 0.5, 0.5)) << "a window as dark as 0.2 before";
    EXPECT_FALSE(tourDimmingHolds(0.8, 0.8 * 0.75, 0.5, 0.5)) << "dimmed too little";
    EXPECT_FALSE(tourDimmingHolds(0.8, 0.56, 0.5, 0.53)) << "the ring's inside dimmed too";
    EXPECT_FALSE(tourDimmingHolds(0.8, 0.56, std::nullopt, 0.5)) << "no inside sample";

    // Each pair holds the seconds of the fade-out and then of the fade-in.
    const std::pair<double, double> usual{0.12, 0.18}, cut{0.0, 0.18};
    EXPECT_TRUE(tourNextHolds(true, true, true, 1, usual, false));
    EXPECT_FALSE(tourNextHolds(true, true, false, 1, usual, false)) << "it never faded out";
    EXPECT_TRUE(tourNextHolds(true, true, false, 1, cut, true)) << "Reduce Motion: a fade-out of 0, the card stays";
    EXPECT_FALSE(tourNextHolds(true, true, true, 1, usual, true)) << "Reduce Motion asks for no fade";
    EXPECT_FALSE(tourNextHolds(true, true, true, 0, std::nullopt, false)) << "no move recorded";
    // Everything else is as in the passing case, so two moves fail by number alone: exactly one is
    // wanted.
    EXPECT_FALSE(tourNextHolds(true, true, true, 2, usual, false));
    EXPECT_EQ(fadeTimesText(usual), "120 ms out, 180 ms in");
}

TEST(Group1Tour, TheReadListAndThePointsAreWrittenAsTheyCame)
{
    EXPECT_FALSE(hasWrongOrPopup({"1 Your songs", "2 Inside a song"}));
    EXPECT_TRUE(hasWrongOrPopup({"1 Your songs", "WRONG at song"}));
    EXPECT_TRUE(hasWrongOrPopup({"POPUP during the tour at sounds"}));
    EXPECT_FALSE(hasWrongOrPopup({"wrong at song"})) << "case counts";
    // Halves go away from zero, so 0.5 becomes 1 and -0.5 becomes -1. Rounding halves to even
    // would give 0 for both.
    EXPECT_EQ(roundedPoints({0.4, 0.5, 1.5, -0.5, 2.49}), QList<int>({0, 1, 2, -1, 2}));
}

TEST(Group1Examples, TheTourWordsAndCardSizesHold)
{
    EXPECT_TRUE(tourWordsExamplesHold());
    EXPECT_TRUE(tourCardSizesExamplesHold());
    EXPECT_TRUE(snippetsSectionWordsExample());
}

} // namespace
} // namespace vellory::testing
