// The sort press's notes over what one press measured: the screen's time cut to whole
// milliseconds against 100, a screen that never came, the phases relative to the click, and
// the main thread's pause against 100 ms with an empty library failing.
#include "selfcheck/session25-part1/sort_press_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// A press that passes, with its moments in seconds on one clock. Relative to the click at 100, the
// screen is up after 50 ms, the longest pause begins after 200 ms and lasts 40 ms, and the sorting
// ends after 1500 ms. The tests change single fields of it, so a changed verdict comes from those.
SortPressReading goodPress()
{
    SortPressReading r;
    r.click = 100;
    r.screenShownAt = 100.05;
    r.stillReading = true;
    r.longest = 0.04;
    r.longestAt = 100.2;
    r.ticks = 300;
    r.memos = 24;
    r.songs = 4;
    r.done = 101.5;
    return r;
}

TEST(Session25SortPress, TheScreenCountsInWholeMillisecondsUpTo100)
{
    // 0.1009 s is 100.9 ms, cut to 100, and still holds; 101 is the first whole number that fails.
    // A screen that never came fails as well.
    const struct
    {
        std::optional<double> shownAfter;
        const char *words;
        bool holds;
    } cases[] = {
        {0.1009, "up 100 ms after", true},
        {0.101, "up 101 ms after", false},
        {0.0, "up 0 ms after", true},
        {std::nullopt, "up never after", false},
    };
    for (const auto &c : cases) {
        SortPressReading r = goodPress();
        r.screenShownAt = c.shownAfter ? std::optional<double>(r.click + *c.shownAfter) : std::nullopt;
        const Session24Tests::Checks checks = sortPressNotes(r);
        ASSERT_EQ(checks.notes.size(), 3);
        EXPECT_EQ(checks.notes[0], QStringLiteral("clicked: the sorting screen was ") + c.words +
                                       QStringLiteral(" (the library still being read in then: true)") +
                                       (c.holds ? " ok" : " FAILED"));
        EXPECT_EQ(checks.holds, c.holds) << c.words;
    }
}

TEST(Session25SortPress, ThePhasesAreListedFromTheClickAndNeverJudged)
{
    SortPressReading r = goodPress();
    // A phase before the click keeps its minus sign, 99.99 giving -10 ms, and 312.6 ms is cut to
    // 312. The pause of half a second is far too long, yet this note gets no "ok" or "FAILED".
    r.timeline = {{"screen up", 99.99}, {"library read", 100.3126}};
    r.longest = 0.5;
    const Session24Tests::Checks checks = sortPressNotes(r);
    EXPECT_EQ(checks.notes[1], "phases after the click: [\"screen up -10 ms\", \"library read 312 ms\"]; the longest "
                               "pause began 200 ms after the click");
    r.timeline.clear();
    EXPECT_TRUE(sortPressNotes(r).notes[1].startsWith("phases after the click: []; "));
}

TEST(Session25SortPress, TheMainThreadMustNotPauseATenthOfASecondAndMemosMustBeThere)
{
    // Here exactly 100 ms already fails, unlike the screen's limit, which lets 100 through. The
    // last row has a short pause and fails only for its empty library.
    const struct
    {
        double longest;
        int memos;
        bool holds;
    } cases[] = {{0.0999, 24, true}, {0.1, 24, false}, {0.01, 0, false}};
    for (const auto &c : cases) {
        SortPressReading r = goodPress();
        r.longest = c.longest;
        r.memos = c.memos;
        const Session24Tests::Checks checks = sortPressNotes(r);
        EXPECT_EQ(checks.holds, c.holds) << c.longest << " " << c.memos;
        EXPECT_TRUE(checks.notes[2].startsWith(QStringLiteral("the %1 memos were read and sorted into 4 songs 1500 ms "
                                                              "after the click; the main thread's longest pause "
                                                              "meanwhile was ")
                                                   .arg(c.memos)))
            << checks.notes[2].toStdString();
    }
}

} // namespace
} // namespace vellory::testing
