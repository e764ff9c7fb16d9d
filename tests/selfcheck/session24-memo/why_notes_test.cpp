// The why-marked check's pure pieces: its recording's name from the run's stamp, the best
// mark, marks stripped of reasons, and the verdicts of its claims on the marks it reads.
#include "selfcheck/session24-memo/why/why_notes.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Builds marks by hand and checks what the why-marked functions make of them: names and lengths
// from a stamp, the choice of the best mark, the removal of reasons, and the verdict and wording
// of each claim. The claim tests take a value that holds, copy it, spoil one field and expect the
// verdict to turn. This reason is the shared starting point: two other takes and a lateness of
// 1.0, which is what the finder claim needs from the best mark.
GoodBitWhy lastTakeWhy() { return GoodBitWhy{{{10, 40}, {60, 90}}, 1.0, 0.95, 1.0, 1.0}; }

// The length is fixed at 25 s, so marks differ by start, score and what is attached to them.
// Without the last two arguments the mark is bare.
GoodBit whyMark(double start, double score, std::optional<GoodBitWhy> why = std::nullopt,
             std::optional<QString> line = std::nullopt)
{
    return GoodBit{start, start + 25, score, std::move(why), std::move(line)};
}

TEST(WhyNotes, TheRecordingsNameAndOpeningComeFromTheStamp)
{
    EXPECT_EQ(whyRecordingTitle(1767000007), "Three takes 7");
    EXPECT_EQ(whyRecordingTitle(1767000999), "Three takes 999");
    EXPECT_EQ(whyRecordingTitle(1767001000), "Three takes 0");
    // Fourteen stamps in a row cover each remainder by 7 twice, so the bounds are tried over full
    // rounds. The stamp 7006 below leaves 6 and gives 80 + 6 = 86.
    for (qint64 stamp = 1767000000; stamp < 1767000014; ++stamp) {
        EXPECT_GE(whyOpeningSeconds(stamp), 80);
        EXPECT_LE(whyOpeningSeconds(stamp), 86);
    }
    EXPECT_EQ(whyOpeningSeconds(7 * 1000 + 6), 86);
}

TEST(WhyNotes, TheBestMarkIsTheFirstOfTheHighestScore)
{
    const struct
    {
        const char *name;
        std::vector<GoodBit> marks;
        // Empty when there are no marks, since no index would be valid. A later mark wins only
        // with a strictly higher score: 0.9 after 0.9 keeps index 1, 0.91 takes index 2.
        std::optional<qsizetype> best;
    } cases[] = {
        {"none", {}, std::nullopt},
        {"one", {whyMark(10, 0.4)}, 0},
        {"a tie keeps the earliest", {whyMark(10, 0.4), whyMark(50, 0.9), whyMark(90, 0.9)}, 1},
        {"a strictly higher later one", {whyMark(10, 0.4), whyMark(50, 0.9), whyMark(90, 0.91)}, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bestMarkIndex(c.marks), c.best) << c.name;
}

TEST(WhyNotes, WithoutReasonsKeepsOnlyTimesAndScores)
{
    const std::vector<GoodBit> marks{whyMark(10, 0.4, lastTakeWhy(), QStringLiteral("Own line")), whyMark(50, 0.9)};
    const std::vector<GoodBit> bare = withoutReasons(marks);
    ASSERT_EQ(bare.size(), 2u);
    EXPECT_FALSE(bare[0].why.has_value());
    EXPECT_FALSE(bare[0].line.has_value());
    EXPECT_EQ(bare[0].start, 10);
    EXPECT_EQ(bare[1].score, 0.9);
    // Reasons are ignored here, but times, scores and the number of marks are not: 50.1 for 50 is
    // a difference.
    EXPECT_TRUE(sameMarksIgnoringReasons(marks, bare));
    EXPECT_FALSE(sameMarksIgnoringReasons(marks, {whyMark(10, 0.4), whyMark(50.1, 0.9)}));
    EXPECT_FALSE(sameMarksIgnoringReasons(marks, {whyMark(10, 0.4)}));
}

TEST(WhyNotes, TheStandoutLineIsWhatMarksWithoutReasonsSay)
{
    EXPECT_TRUE(allSayStandout({}, std::nullopt)) << "no marks";
    EXPECT_TRUE(allSayStandout({whyMark(10, 0.4), whyMark(50, 0.9)}, std::nullopt));
    EXPECT_FALSE(allSayStandout({whyMark(10, 0.4), whyMark(50, 0.9, lastTakeWhy())}, std::nullopt));
    // A stored line does not fail by being there: the standout sentence itself passes, and other
    // wording fails.
    EXPECT_TRUE(allSayStandout({whyMark(10, 0.4, std::nullopt, QStringLiteral("Marked as a standout moment."))},
                               std::nullopt));
    EXPECT_FALSE(allSayStandout({whyMark(10, 0.4, std::nullopt, QStringLiteral("Bass comes in."))}, std::nullopt));
}

TEST(WhyNotes, TheFinderClaimWantsEveryReasonAndTheLastTakeComingBack)
{
    const GoodBit best = whyMark(160, 0.93, lastTakeWhy());
    EXPECT_TRUE(whyFinderNote({whyMark(40, 0.5, lastTakeWhy()), best}, best).holds);
    EXPECT_FALSE(whyFinderNote({whyMark(40, 0.5), best}, best).holds) << "a mark without its reason";
    // The best mark has to be the last of several takes: a lateness of 0.5 fails, and so does an
    // empty list of others below.
    GoodBitWhy early = lastTakeWhy();
    early.lateness = 0.5;
    const GoodBit notLast = whyMark(160, 0.93, early);
    EXPECT_FALSE(whyFinderNote({notLast}, notLast).holds) << "not the last take";
    GoodBitWhy alone = lastTakeWhy();
    alone.others.clear();
    const GoodBit once = whyMark(160, 0.93, alone);
    EXPECT_FALSE(whyFinderNote({once}, once).holds) << "played once";
    EXPECT_EQ(whyFinderNote({best}, best).text,
              "the finder marks 1 stretch(es) and keeps each one's reason: the best (2:40, score 0.93) repeats 2 more "
              "time(s), loudness 0.95, fullness 1.00, lateness 1.00. Its lines: [\"You play this part more than "
              "once.\", \"The loudest part.\"]");
}

TEST(WhyNotes, ThePanelAndPlayClaims)
{
    const GoodBit best = whyMark(160, 0.93, lastTakeWhy());
    // The open panel is matched to its mark by the start, 160.0, and its two lines to the number
    // the reason gives.
    const WhyPanelSeen good{true, 160.0, {"Comes back 2 times. This is the last time.", "Biggest moment in this memo."},
                            true, false, false};
    EXPECT_TRUE(whyPanelNote(best, good).holds);
    WhyPanelSeen other = good;
    other.whyOpen = 40.0;
    EXPECT_FALSE(whyPanelNote(best, other).holds) << "another mark's panel";
    other = good;
    other.othersButton = true;
    EXPECT_FALSE(whyPanelNote(best, other).holds) << "a button for the other takes";
    other = good;
    other.playing = true;
    EXPECT_FALSE(whyPanelNote(best, other).holds) << "the click played";
    other = good;
    other.lines = {"Comes back 2 times. This is the last time."};
    EXPECT_FALSE(whyPanelNote(best, other).holds) << "fewer lines than the reason gives";
    // A mark with its own line shows that line alone, so its reason must give one line too.
    const GoodBit ownLine = whyMark(160, 0.93, lastTakeWhy(), QStringLiteral("The last take."));
    EXPECT_FALSE(whyPanelNote(ownLine, {true, 160.0, {"The last take."}, true, false, false}).holds);

    // Playback has moved on by the time it is read, so a position less than 3 s past the mark at
    // 160 passes: 162.99 does, 163.0 does not.
    const struct
    {
        const char *name;
        bool playing;
        double live;
        bool closed;
        bool holds;
    } plays[] = {
        {"from the mark", true, 160.4, true, true},
        {"just under 3 s on", true, 162.99, true, true},
        {"3 s on already", true, 163.0, true, false},
        {"not playing", false, 160.4, true, false},
        {"the panel stayed", true, 160.4, false, false},
    };
    for (const auto &c : plays)
        EXPECT_EQ(whyPlayNote(c.playing, c.live, 160, c.closed).holds, c.holds) << c.name;
    // The live time is given to a tenth, while the mark's 160.7 is cut to 160, not rounded up.
    EXPECT_EQ(whyPlayNote(true, 160.44, 160.7, true).text, "\"Play\" plays from the mark (160.4 s for 160 s) and closes "
                                                           "the panel");
}

TEST(WhyNotes, TheReworkAndNothingMadeUp)
{
    const std::vector<GoodBit> fresh{whyMark(40, 0.5, lastTakeWhy()), whyMark(160, 0.93, lastTakeWhy())};
    // The same marks serve as the fresh and the kept ones, so they agree. The copies below then
    // shift one start, drop one reason or reach the 5.0 s that is already too slow.
    const WhyRework good{{"Keys"}, true, 1.2, fresh, fresh};
    EXPECT_TRUE(whyReworkNote(good).holds);
    WhyRework slow = good;
    slow.seconds = 5.0;
    EXPECT_FALSE(whyReworkNote(slow).holds);
    WhyRework moved = good;
    moved.kept = {whyMark(40, 0.5, lastTakeWhy()), whyMark(161, 0.93, lastTakeWhy())};
    EXPECT_FALSE(whyReworkNote(moved).holds);
    WhyRework missing = good;
    missing.kept = {whyMark(40, 0.5, lastTakeWhy()), whyMark(160, 0.93)};
    EXPECT_FALSE(whyReworkNote(missing).holds);
    EXPECT_TRUE(whyReworkNote(missing).text.contains(" s; then 1 of 2 have their reason"));
    WhyRework spoke = good;
    spoke.standout = false;
    EXPECT_FALSE(whyReworkNote(spoke).holds);

    const std::vector<GoodBit> first{whyMark(40, 0.5, lastTakeWhy())};
    // Marks stripped of their reasons must come back without any; the same list with its reasons
    // still attached fails.
    EXPECT_TRUE(whyNothingMadeUpNote(first, withoutReasons(first)).holds);
    EXPECT_FALSE(whyNothingMadeUpNote(first, first).holds) << "a reason made up";
    EXPECT_TRUE(whyNothingMadeUpNote({}, {}).holds) << "no marks";
}

} // namespace
} // namespace vellory::testing
