// The Listening chip check's rules: when the chip shows, what the count watch makes of the
// published counts and the heavy pass's fraction, the lines it writes, its example, and a
// run with no folder to import.
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/examples/session27_examples.h"
#include "selfcheck/session27/chip_check.h"

#include "ui/memos/listening_pill.h"
#include <gtest/gtest.h>
#include <optional>

namespace vellory::testing {
namespace {

using ChipPhase = ListenProgress::Phase;

// Makes a reading of the published kind, the first argument of poll. heavyDone and fraction keep
// their defaults, so a test using it exercises the phase and the two counts alone.
ListenProgress chipShownAt(ChipPhase phase, int done, int total)
{
    ListenProgress p;
    p.phase = phase;
    p.done = done;
    p.total = total;
    return p;
}

// Makes a raw reading of the heavy pass, the second argument of poll. The memo counts done and
// total stay at their defaults, because moves are judged from heavyDone and fraction.
ListenProgress chipHeavyAt(int heavyDone, double fraction)
{
    ListenProgress p;
    p.phase = ChipPhase::Heavy;
    p.heavyDone = heavyDone;
    p.fraction = fraction;
    return p;
}

TEST(ChipShows, ByThePillsRule)
{
    // Pausing hides the chip in the heavy phase but not in the done phase, which shows with paused
    // either way. Idle is the phase where nothing shows even though the run is not paused.
    const struct
    {
        ChipPhase phase;
        bool paused, shows;
    } cases[] = {
        {ChipPhase::Idle, false, false}, {ChipPhase::Quick, false, true}, {ChipPhase::Heavy, false, true},
        {ChipPhase::Heavy, true, false}, {ChipPhase::Done, true, true},   {ChipPhase::Done, false, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(listeningPillShows(chipShownAt(c.phase, 0, 3), c.paused), c.shows) << int(c.phase) << c.paused;
}

// The examples entry checks the chip's showing as well as its count: a rule that shows the
// chip while the run is held back, or hides it once the run is over, fails it.
TEST(ChipCountExample, TheVisibilityExamplesCatchAWrongRule)
{
    EXPECT_TRUE(chipVisibilityExamplesHold());
    using P = ListenProgress::Phase;
    // This rule ignores the paused flag, so it differs from the pill's rule for a paused heavy
    // pass. The next one respects the flag but hides the done phase. Each is wrong in one way, so
    // the examples must cover both.
    EXPECT_FALSE(chipVisibilityExamplesHold([](const ListenProgress &p, bool) { return p.phase != P::Idle; }));
    EXPECT_FALSE(chipVisibilityExamplesHold(
        [](const ListenProgress &p, bool paused) { return p.phase != P::Idle && p.phase != P::Done && !paused; }));
}

// Feeds published readings (phase, done, total), one a poll, with no heavy work, then the
// work ends.
ChipCountWatch chipWatchOf(const QList<ListenProgress> &readings)
{
    ChipCountWatch watch;
    // poll answers true while the work is still going and false once its last argument says the
    // work has ended. The closing call passes default readings, and the expected counts and
    // lastTotal below show that it adds nothing to what was seen.
    for (const ListenProgress &reading : readings)
        EXPECT_TRUE(watch.poll(reading, ListenProgress{}, true));
    EXPECT_FALSE(watch.poll(ListenProgress{}, ListenProgress{}, false));
    return watch;
}

TEST(ChipCountWatch, BackwardsPastAndTheCountsKept)
{
    // Equal readings in a row are kept once: 0, 0, 1, 2 gives the counts 0, 1, 2. A drop from 2 to
    // 1 is backwards in the heavy phase but not when the lower count comes with the done phase.
    const struct
    {
        const char *name;
        QList<ListenProgress> readings;
        QList<int> counts;
        // The two flags are independent. Counts 0, 5, 3 of 4 set both, since 5 is past the total
        // and 3 is a drop, while 0, 2, 5 of 4 sets past alone, even though the 5 comes at the last
        // reading.
        bool backwards, past;
        int lastTotal;
        // Stricter than the absence of both flags. The rows with counts 0, 3 and 0, 1 raise
        // neither flag and still fail, whereas the two rows that hold went through three different
        // counts, 0, 1, 2. The drop once done also fails here without being flagged as backwards.
        bool countLineHolds;
    } cases[] = {
        {"0, 1, 2 of 3", {chipShownAt(ChipPhase::Quick, 0, 3), chipShownAt(ChipPhase::Quick, 0, 3), chipShownAt(ChipPhase::Heavy, 1, 3),
                          chipShownAt(ChipPhase::Heavy, 2, 3)},
         {0, 1, 2}, false, false, 3, true},
        {"0, 3 of 3: too few", {chipShownAt(ChipPhase::Quick, 0, 3), chipShownAt(ChipPhase::Done, 3, 3)}, {0, 3}, false, false, 3, false},
        {"0, 2, 1 in the heavy pass", {chipShownAt(ChipPhase::Heavy, 0, 3), chipShownAt(ChipPhase::Heavy, 2, 3), chipShownAt(ChipPhase::Heavy, 1, 3)},
         {0, 2, 1}, true, false, 3, false},
        {"0, 2, 1 once done", {chipShownAt(ChipPhase::Heavy, 0, 3), chipShownAt(ChipPhase::Heavy, 2, 3), chipShownAt(ChipPhase::Done, 1, 3)},
         {0, 2, 1}, false, false, 3, false},
        {"5 of 4 along the way", {chipShownAt(ChipPhase::Heavy, 0, 4), chipShownAt(ChipPhase::Heavy, 5, 4), chipShownAt(ChipPhase::Heavy, 3, 4)},
         {0, 5, 3}, true, true, 4, false},
        {"5 of 4 at the last poll", {chipShownAt(ChipPhase::Heavy, 0, 4), chipShownAt(ChipPhase::Heavy, 2, 4), chipShownAt(ChipPhase::Heavy, 5, 4)},
         {0, 2, 5}, false, true, 4, false},
        {"stuck at 0", {chipShownAt(ChipPhase::Quick, 0, 3), chipShownAt(ChipPhase::Heavy, 0, 3), chipShownAt(ChipPhase::Heavy, 1, 3)}, {0, 1},
         false, false, 3, false},
        {"idle readings are not counts", {chipShownAt(ChipPhase::Idle, 0, 0), chipShownAt(ChipPhase::Quick, 0, 2), chipShownAt(ChipPhase::Heavy, 1, 2),
                                          chipShownAt(ChipPhase::Done, 2, 2)},
         {0, 1, 2}, false, false, 2, true},
    };
    for (const auto &c : cases) {
        // Names the row in a failure from any of the five expectations below, which otherwise
        // share the same source lines for all rows.
        SCOPED_TRACE(c.name);
        const ChipCountWatch watch = chipWatchOf(c.readings);
        EXPECT_EQ(watch.counts, c.counts);
        EXPECT_EQ(watch.wentBackwards, c.backwards);
        EXPECT_EQ(watch.wentPast, c.past);
        EXPECT_EQ(watch.lastTotal, c.lastTotal);
        EXPECT_EQ(chipCountNote(watch).holds, c.countLineHolds);
    }
    EXPECT_EQ(chipCountNote(chipWatchOf(cases[0].readings)).text,
              "its count went [0, 1, 2] of 3: never backwards, never past the total, and never stuck at 0");
}

TEST(ChipCountWatch, MovesAreFractionRisesWhileNoMemoFinishes)
{
    // The published reading is held at heavy, 0 of 6, while the raw reading changes, so whatever
    // the watch counts as a move comes from heavyDone and fraction.
    const auto movesOf = [](const QList<ListenProgress> &raw) {
        ChipCountWatch watch;
        for (const ListenProgress &reading : raw)
            watch.poll(chipShownAt(ChipPhase::Heavy, 0, 6), reading, true);
        return watch;
    };
    // Four rises after the first reading; a memo finishing (heavy done 1) starts a new run.
    const QList<ListenProgress> four{chipHeavyAt(0, 0.10), chipHeavyAt(0, 0.12), chipHeavyAt(0, 0.14), chipHeavyAt(0, 0.14),
                                     chipHeavyAt(0, 0.16), chipHeavyAt(1, 0.30), chipHeavyAt(1, 0.3000005), chipHeavyAt(1, 0.32)};
    // From the mark at 0.10 the rises are 0.12, 0.14 and 0.16, with the repeated 0.14 adding
    // nothing. The jump to 0.30 comes with heavyDone 1, so it sets a new mark instead of counting.
    // A rise of 0.0000005 is too small to count, and 0.32 is the fourth.
    EXPECT_EQ(movesOf(four).moves, 4);
    EXPECT_FALSE(chipMovesNote(movesOf(four)).holds);
    QList<ListenProgress> five = four;
    // One more rise in the second run takes the sum over both runs to 5, the smallest number at
    // which the line holds; 4 failed just above.
    five << chipHeavyAt(1, 0.34);
    EXPECT_EQ(movesOf(five).moves, 5);
    EXPECT_TRUE(chipMovesNote(movesOf(five)).holds);
    EXPECT_EQ(chipMovesNote(movesOf(five)).text,
              "it moved 5 times between one memo finishing and the next (the split counts as it goes)");
    // The quick pass moves nothing, and the first heavy reading only sets the mark.
    ListenProgress quick = chipHeavyAt(0, 0.5);
    quick.phase = ChipPhase::Quick;
    // The quick reading's 0.5 is passed over, 0.0 sets the mark, and 0.01 is the one rise.
    EXPECT_EQ(movesOf({quick, chipHeavyAt(0, 0.0), chipHeavyAt(0, 0.01)}).moves, 1);
}

TEST(ChipLines, TheirTextsAndWhatEachNeeds)
{
    // The total of 4 seen by this watch is what the line prints as "an import of 4". A default
    // watch has seen no total, so its line fails below although the chip showed in 0.2 s.
    ChipCountWatch watch = chipWatchOf({chipShownAt(ChipPhase::Quick, 0, 4), chipShownAt(ChipPhase::Heavy, 1, 4)});
    EXPECT_EQ(chipShowedNote(watch, true, 0.44).text, "an import of 4: the chip showed 0.4 s after it began");
    EXPECT_TRUE(chipShowedNote(watch, true, 0.44).holds);
    EXPECT_FALSE(chipShowedNote(watch, false, 10).holds);
    EXPECT_FALSE(chipShowedNote(ChipCountWatch{}, true, 0.2).holds) << "no total seen";

    EXPECT_EQ(chipGoneNote(true, 0.55).text, "the chip was gone 0.6 s after the work finished");
    // The limit is inclusive: exactly 2 seconds holds and 2.05 does not. A chip that did not go
    // fails however short the time given.
    EXPECT_TRUE(chipGoneNote(true, 2.0).holds);
    EXPECT_FALSE(chipGoneNote(true, 2.05).holds);
    EXPECT_FALSE(chipGoneNote(false, 0.1).holds);

    // 0.25 is exactly representable in binary, so the 0.3 in the text shows that a half is rounded
    // up and not to the even digit.
    const FlowNote busy = chipBusyNote(true, true, true, 0.25, "Waiting: busy (test)");
    EXPECT_EQ(busy.text, "a second import began (yes); held up by a busy computer it was gone 0.3 s after the pause (the "
                         "now line: \"Waiting: busy (test)\")");
    EXPECT_TRUE(busy.holds);
    // With nothing measured the time is passed as -1 and is printed as it stands. The two
    // expectations after this one turn off the second and the third argument in turn, and each is
    // enough to fail the line.
    EXPECT_EQ(chipBusyNote(false, false, true, -1, "").text,
              "a second import began (no); held up by a busy computer it was gone -1.0 s after the pause (the now line: "
              "\"\")");
    EXPECT_FALSE(chipBusyNote(true, false, true, -1, "").holds);
    EXPECT_FALSE(chipBusyNote(true, true, false, 2.0, "").holds);

    EXPECT_EQ(chipSkipNote(true, 1, 2, 4, true, true).text,
              "a memo skipped: let go of within a second, the count 1 then 2 of 4, the chip still showing while there is "
              "more (true)");
    // The count after a skip may equal the count before it, but may neither fall (2 then 1) nor
    // pass the total (5 of 4). A hidden chip is accepted in the 3 then 4 of 4 row, where nothing
    // is left to do, and refused in the 1 then 2 of 4 row, where the work goes on.
    const struct
    {
        bool letGo;
        int before, after, total;
        bool showing, busy, holds;
    } skips[] = {
        {true, 1, 2, 4, true, true, true},   {true, 1, 1, 4, true, true, true},  {false, 1, 2, 4, true, true, false},
        {true, 2, 1, 4, true, true, false},  {true, 1, 5, 4, true, true, false}, {true, 3, 4, 4, false, false, true},
        {true, 1, 2, 4, false, true, false},
    };
    for (const auto &s : skips)
        EXPECT_EQ(chipSkipNote(s.letGo, s.before, s.after, s.total, s.showing, s.busy).holds, s.holds)
            << s.before << " " << s.after << " " << s.showing << s.busy;

    EXPECT_EQ(chipCancelNote(true, 0.31).text, "cancelled: the chip was gone 0.3 s later");
    EXPECT_TRUE(chipCancelNote(true, 1.9).holds);
    EXPECT_FALSE(chipCancelNote(true, 2.2).holds);
    EXPECT_FALSE(chipCancelNote(false, 0.1).holds);
}

TEST(ChipCountExample, ZeroThenMovingWithASplitThenSix)
{
    EXPECT_TRUE(chipCountExample());
}

TEST_F(ModelTest, TheChipCheckWithNoFolderReportsItsOneFailedLine)
{
    // A scope guard: it must stay alive until the check has run, so it is a named local and not a
    // temporary.
    const ActAsSelfCheckBuild selfCheck;
    make({memo("a", "Porch Light")});
    // Starts empty, so a check that did not reach its end is told apart from one that answered
    // false.
    std::optional<bool> result;
    // The lambda captures nothing and takes its references as parameters. Captures would live in
    // the temporary closure, which is gone after this statement, while parameters are kept in the
    // coroutine's own frame. Nothing waits for the task, so the expectation below also requires
    // the check to have finished by the time this call returns.
    [](std::optional<bool> &out, AppModel &model) -> QCoro::Task<> { out = co_await chipCheck(model); }(result, *app);
    EXPECT_EQ(result, std::optional<bool>(false));
    // Comparing the whole filtered list proves that the check stops after this line: a further
    // line with the same prefix would make it fail.
    EXPECT_EQ(log.lines().filter("Chip test"),
              QStringList({"Chip test: there is a folder to import (-devImportFolder) FAILED. Holds: false"}));
}

} // namespace
} // namespace vellory::testing
