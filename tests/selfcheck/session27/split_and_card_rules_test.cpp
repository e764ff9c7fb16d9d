// The rules of the card close, split playback and split sameness checks: the settings
// grid and its floors, the memo each check takes, the report notes, the thread, playback,
// click and cancel bounds, and the sameness sums.
#include "library/memo.h"
#include "selfcheck/session27/card_close_check.h"
#include "selfcheck/session27/flow_list.h"
#include "selfcheck/session27/split_playback_check.h"
#include "selfcheck/session27/split_same_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The id doubles as the title, and passing std::nullopt makes a memo with no known length, which
// the memo picking tests below rely on.
Memo memoOf(const QString &id, std::optional<double> duration)
{
    Memo memo;
    memo.id = id;
    memo.title = id;
    memo.duration = duration;
    return memo;
}

TEST(Session27SplitFlows, TheThreeChecksAreBuiltUnderTheirClaims)
{
    const QList<SessionRow> flows = session27SplitFlows();
    // ASSERT rather than EXPECT, since the loop below indexes flows[i] and would run past the end
    // of a shorter list.
    ASSERT_EQ(flows.size(), 3);
    const QStringList claims{
        "every tour card and both popups close within 100 ms of a real click, Return or Esc, at 3 window widths, light "
        "and dark, with and without a memo playing and listening running",
        "while a 3 minute recording is split: no thread above the default priority does the work, 60 s of playback has "
        "no dropped or late buffer, the main thread answers, clicks hold the next window back and a cancel is answered "
        "within a second",
        "what a split makes is the same as before the change, to within the model's own run to run difference"};
    const QStringList switches{"devCardCloseTest", "devSplitPlaybackTest", "devSplitSameTest"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(flows[i].switches, QStringList{switches[i]});
        EXPECT_EQ(flows[i].claim, claims[i]);
        EXPECT_TRUE(flows[i].entry) << switches[i].toStdString();
    }
}

TEST(CardCloseGrid, TheSwitchesChooseTheWidthsAppearancesAndFloor)
{
    // A width of 0 or less counts as not given and yields the three standard widths. The theme
    // match is case sensitive: "dark" gives dark alone, while "Dark" gives light alone. The floor
    // follows the widths, not the number of conditions: one theme at three widths halves the
    // conditions to 12 but still needs 300, and a single width needs 40.
    const struct
    {
        bool quick;
        double width;
        std::optional<QString> theme;
        QList<double> widths;
        QList<bool> dark;
        int conditions;
        qint64 floor;
    } cases[] = {
        {false, 0, std::nullopt, {1512, 1920, 2560}, {false, true}, 24, 300},
        {false, -5, std::nullopt, {1512, 1920, 2560}, {false, true}, 24, 300},
        {false, 1280.6, std::nullopt, {1280.6}, {false, true}, 8, 40},
        {false, 0, "dark", {1512, 1920, 2560}, {true}, 12, 300},
        {false, 0, "Dark", {1512, 1920, 2560}, {false}, 12, 300},
        {true, 1512, "light", {2560}, {true}, 1, 40},
    };
    // The quick row asks for 1512 and "light" yet expects 2560 and dark, so quick overrides both
    // other switches.
    for (const auto &c : cases) {
        const CardCloseGrid grid = cardCloseGrid(c.quick, c.width, c.theme);
        EXPECT_EQ(grid.widths, c.widths) << c.width;
        EXPECT_EQ(grid.dark, c.dark) << c.theme.value_or("none").toStdString();
        // The conditions are the product of the four lists. For the first row that is 3 widths x 2
        // appearances x 2 playing states x 2 listening states = 24; naming one width leaves 1 x 2
        // x 2 x 2 = 8.
        EXPECT_EQ(grid.widths.size() * grid.dark.size() * grid.playing.size() * grid.listening.size(), c.conditions);
        EXPECT_EQ(grid.floor, c.floor);
    }
    const CardCloseGrid quick = cardCloseGrid(true, 0, std::nullopt);
    EXPECT_EQ(quick.playing, QList<bool>({true}));
    EXPECT_EQ(quick.listening, QList<bool>({true}));
}

TEST(CardCloseGrid, HeightsAndLabelsFollowTheWidth)
{
    EXPECT_EQ(cardCloseHeight(1512), 945);
    EXPECT_EQ(cardCloseHeight(1920), 1080);
    // The height is not scaled from the width here: 1280 gets the same 1440 as 2560, so this
    // window is taller than it is wide.
    EXPECT_EQ(cardCloseHeight(1280), 1440);
    EXPECT_EQ(cardCloseHeight(2560), 1440);
    // The appearance is named in both states, but playing and listening appear only when they are
    // on.
    EXPECT_EQ(cardCloseLabel(2560, true, true, true), "2560 wide, dark, playing, listening");
    EXPECT_EQ(cardCloseLabel(1512, false, false, false), "1512 wide, light");
    // The width is cut to a whole number, not rounded: 1280.6 reads as 1280.
    EXPECT_EQ(cardCloseLabel(1280.6, false, false, true), "1280 wide, light, listening");
    EXPECT_EQ(cardCloseWindowsNote({"1512 by 945", "1920 by 1080"}), "windows [\"1512 by 945\", \"1920 by 1080\"]");
}

TEST(CardCloseReport, ListsFortyEntriesAndCountsTheRest)
{
    CloseTallies tallies;
    tallies.count = 301;
    // The note cuts the fraction off, so 88.9 must read as 88 ms, not 89.
    tallies.slowest = 88.9;
    EXPECT_EQ(cardCloseNote(tallies), "301 closes by real clicks and keys, the slowest acted on in 88 ms; not within 100 "
                                      "ms: []");
    EXPECT_TRUE(cardCloseHolds(tallies, 300));
    tallies.count = 300;
    EXPECT_FALSE(cardCloseHolds(tallies, 300)) << "more than the floor is needed";
    // Forty entries, c0 to c39, fill the list exactly, so there must be no "and N more" yet. The
    // 41st entry, c40, is then counted but not named.
    for (int i = 0; i < 40; ++i)
        tallies.late << QString("c%1: never").arg(i);
    EXPECT_TRUE(cardCloseNote(tallies).endsWith("\"c39: never\"]"));
    tallies.late << "c40: never";
    EXPECT_TRUE(cardCloseNote(tallies).endsWith("\"c39: never\"] and 1 more"));
    EXPECT_FALSE(cardCloseNote(tallies).contains("c40"));
    // The 300 closes are well over this floor of 40, so the late entries alone make the check
    // fail.
    EXPECT_FALSE(cardCloseHolds(tallies, 40));
}

TEST(CheckMemos, EachCheckTakesTheLongestMemoAboveItsLimit)
{
    // 19.9 falls short of the limit, and a memo without a duration can't qualify, so nothing is
    // chosen.
    EXPECT_FALSE(cardCloseMemo({memoOf("a", 19.9), memoOf("b", std::nullopt)}));
    // On equal lengths the memo that comes first in the list wins, so "new" is taken over "old".
    EXPECT_EQ(cardCloseMemo({memoOf("new", 30), memoOf("old", 30), memoOf("short", 20)})->id, "new");
    EXPECT_FALSE(splitPlaybackMemo({memoOf("a", 169.9), memoOf("b", 12)}));
    EXPECT_FALSE(splitPlaybackMemo({memoOf("a", std::nullopt)}));
    EXPECT_FALSE(splitPlaybackMemo({}));
    // A length of exactly 170 is enough, though 169.9 above is not, and the tie between b and c
    // again goes to the first.
    EXPECT_EQ(splitPlaybackMemo({memoOf("a", 12), memoOf("b", 170), memoOf("c", 170)})->id, "b");
}

TEST(SplitPlaybackRules, PriorityOffendersAreAboveDefaultAndBusyAndNeverTheMainThread)
{
    // A row holds the name, the priority, the share of a core and the thread id. Priority 31 is
    // not above the default however busy the thread is, and a share must be more than 0.25, so
    // 0.26 is reported and 0.25 is not. The last row breaks both limits and is left out purely
    // because its id, 10, is the one passed in as the main thread's.
    const QList<ThreadCensus::Busy> busy{
        {"whole core at default", 31, 1.0, 11},
        {"nice -1", 32, 0.26, 12},
        {"nice -1 a quarter", 32, 0.25, 13},
        {"real time", 47, 0.9, 14},
        {"vellory-selftest", 40, 1.0, 10},
    };
    QStringList names;
    for (const ThreadCensus::Busy &thread : priorityOffenders(busy, 10))
        names << thread.name;
    EXPECT_EQ(names, QStringList({"nice -1", "real time"}));
}

TEST(SplitPlaybackRules, TheMinuteHoldsOnlyWithSoundAndTheSplitGoingOn)
{
    // This minute passes with one look not playing. The faults below each change one field of a
    // copy, so a failure points at a single rule.
    PlaybackMinute good;
    good.windows = 3;
    good.seconds = 58.1;
    good.buffers = 2500;
    good.notPlaying = 1;
    EXPECT_TRUE(playbackMinuteHolds(good)) << "one look not playing";
    const struct
    {
        const char *what;
        std::function<void(PlaybackMinute &)> change;
    } faults[] = {
        {"two looks not playing", [](PlaybackMinute &m) { m.notPlaying = 2; }},
        {"exactly 2 windows", [](PlaybackMinute &m) { m.windows = 2; }},
        {"54.9 s of sound", [](PlaybackMinute &m) { m.seconds = 54.9; }},
        {"a dropped buffer", [](PlaybackMinute &m) { m.dropped = 1; }},
        {"a late buffer", [](PlaybackMinute &m) { m.late = 1; }},
        {"an overload", [](PlaybackMinute &m) { m.overloads = 1; }},
    };
    for (const auto &f : faults) {
        PlaybackMinute m = good;
        f.change(m);
        EXPECT_FALSE(playbackMinuteHolds(m)) << f.what;
    }
    // The worst lateness is reported apart from the late count: 3.9 ms is printed, cut to 3, while
    // 0 buffers count as late.
    good.worstLateMs = 3.9;
    EXPECT_EQ(playbackMinuteLine(good), "60 s played while it split (3 windows, 0 whole splits): 2500 buffers, 58.1 s of "
                                        "sound, 0 dropped, 0 late (the worst 3 ms after it was due), the output ran out "
                                        "of time 0 times (asked: false), not playing at 1 of 60 looks");
}

TEST(SplitPlaybackRules, ClicksMayDoAsManyWindowsAsTheHoldLeavesRoomFor)
{
    const struct
    {
        double lastRound;
        double window;
        double hold;
        // The rows fit a window of lastRound / 24 with a lower bound: 12 / 24 = 0.5, but 0.6 / 24
        // = 0.025 is raised to 0.05. The hold fits three windows kept between 1.5 and 10 s: 3 x
        // 2.5 = 7.5, 3 x 0.05 = 0.15 becomes 1.5, and 3 x 25 = 75 becomes 10. A longer hold leaves
        // room for fewer windows.
        int most;
    } cases[] = {{12, 0.5, 1.5, 3}, {60, 2.5, 7.5, 2}, {0.6, 0.05, 1.5, 3}, {600, 25, 10, 2}};
    for (const auto &c : cases) {
        const ClickBudget budget = clickBudget(c.lastRound);
        EXPECT_DOUBLE_EQ(budget.window, c.window) << c.lastRound;
        EXPECT_DOUBLE_EQ(budget.hold, c.hold) << c.lastRound;
        EXPECT_EQ(budget.most, c.most) << c.lastRound;
    }
    const ClickBudget budget = clickBudget(12);
    // The arguments are the waits, then the windows taken. A 12 s round allows 3 windows, so 3
    // passes and 4 fails, and at least one wait is needed even when few windows were taken.
    EXPECT_TRUE(clicksHold(1, 3, budget));
    EXPECT_FALSE(clicksHold(0, 1, budget)) << "the split never waited";
    EXPECT_FALSE(clicksHold(2, 4, budget));
    EXPECT_EQ(clicksLine(2, 3, budget), "3 s of clicks: the split waited 2 times and took 3 windows (3 at most, at about "
                                        "0.50 s a window)");
    // The answer must come in under 1000 ms, and a non-empty file list fails the check even after
    // 10 ms.
    EXPECT_TRUE(cancelHolds(999, {}));
    EXPECT_FALSE(cancelHolds(1000, {}));
    EXPECT_FALSE(cancelHolds(10, {"voice.m4a"}));
}

TEST(SplitSameRules, CandidatesAreTheMemosWithOldVoiceStemsInIDOrder)
{
    QTemporaryDir old;
    QList<Memo> memos;
    // The memos are made from M9 down to M1, so the ascending order expected below has to come
    // from the function's own sorting.
    for (int i = 9; i >= 1; --i) {
        const QString id = QString("M%1").arg(i);
        memos << memoOf(id, 30);
        // The folder must exist first, because opening a QFile for writing doesn't create missing
        // parent folders.
        QDir().mkpath(old.filePath(id));
        // M5 has its music only: not a candidate.
        QFile(old.filePath(id + (i == 5 ? "/music.m4a" : "/voice.m4a"))).open(QIODevice::WriteOnly);
    }
    const QList<Memo> candidates = splitSameCandidates(memos, old.path());
    ASSERT_EQ(candidates.size(), 8);
    EXPECT_EQ(candidates.first().id, "M1");
    // With M5 left out, the first six are M1, M2, M3, M4, M6 and M7.
    EXPECT_EQ(candidates.mid(0, 6).last().id, "M7");
    EXPECT_EQ(splitSameID(3, false), "s27-same-3-a");
    EXPECT_EQ(splitSameID(0, true), "s27-same-0-b");
}

TEST(SplitSameRules, TheOldFilesMayBeTwiceAsFarOffPlusAMarginAFile)
{
    SplitSameSums sums;
    sums.files = 8;
    sums.newSum = 0.004;
    // This is the exact limit, twice the new sum plus 0.00001 a file: 0.008 + 0.00008 = 0.00808.
    // Equality holds, and 1e-9 more does not.
    sums.oldSum = 2 * 0.004 + 0.00001 * 8;
    EXPECT_TRUE(splitSameHolds(sums));
    sums.oldSum += 1e-9;
    EXPECT_FALSE(splitSameHolds(sums));
    // The old sum is put far below the limit, so the two failures that follow come from the file
    // count and the lengths alone.
    sums.oldSum = 0.001;
    sums.files = 7;
    EXPECT_FALSE(splitSameHolds(sums)) << "fewer than 8 files";
    sums.files = 8;
    sums.sameLengths = false;
    EXPECT_FALSE(splitSameHolds(sums)) << "a file that could not be compared";
    // Sums with nothing added must still print plain zero averages, and sameLengths starts out
    // true.
    EXPECT_EQ(splitSameLastNote(SplitSameSums{}),
              "split again, the voice and the music are as far from what the build before made (0.00000 on average) as "
              "two splits by this build are from each other (0.00000): the same lengths true, and no further apart than "
              "the model's own run to run difference, doubled");
    // Averages are rounded to five decimals and biggest differences to three: 0.000987 becomes
    // 0.00099 and 0.0456 becomes 0.046.
    EXPECT_EQ(splitSameLine("Porch Light", "voice.m4a", 0.001234, 0.0456, 0.000987, 0.0123),
              "Porch Light voice.m4a: from the old one 0.00123 (biggest 0.046), between two new ones 0.00099 (biggest "
              "0.012)");
}

} // namespace
} // namespace vellory
