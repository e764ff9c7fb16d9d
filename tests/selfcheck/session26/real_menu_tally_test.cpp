// The real menu check's arithmetic and words: glide steps, where the pointer arrives in a
// row, the window sizes, how a click is judged and written, and the report's thresholds.
#include "selfcheck/session26/real_menu_tally.h"
#include "selfcheck/session26/simulated_pointer.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Pins the arithmetic and wording behind the real menu check with plain values, so no window or
// pointer is needed. The first tests cover the geometry: glide steps, arrival offsets and window
// sizes. The later ones follow a click's outcome into the tallies, and then the tallies into
// report notes, each a pair of text and whether it holds.
TEST(RealMenuTally, GlideStepsCoverASixtiethOfASecondEach)
{
    // Steps are distance / speed * 60, rounded up and at least 1. From (0,0) to (30,40) is 50
    // long, and 50 / 110 * 60 = 27.3 gives 28; 101 at 600 is 10.1 and gives 11; no distance still
    // gives 1.
    const struct
    {
        QPointF from, to;
        double speed;
        int steps;
    } cases[] = {
        {{0, 0}, {100, 0}, 600, 10}, {{0, 0}, {100, 0}, 6000, 1}, {{5, 5}, {5, 5}, 600, 1},
        {{0, 0}, {0, 101}, 600, 11}, {{0, 0}, {30, 40}, 110, 28},
    };
    for (const auto &c : cases)
        EXPECT_EQ(glideSteps(c.from, c.to, c.speed), c.steps) << c.to.x() << " " << c.speed;
}

TEST(RealMenuTally, ArrivalPointsMoveAlongTheRowByIndex)
{
    // The offsets fit 18 + (index * 37) mod (width - 40). Index 5 at width 228 gives 18 + 185 =
    // 203; index 6 gives 222, which wraps at 188 to 34, so 52. A row too narrow to move in, such
    // as 30, stays at 18.
    const struct
    {
        int index;
        double width;
        double offset;
    } cases[] = {{0, 228, 18}, {5, 228, 203}, {6, 228, 52}, {3, 41, 18}, {7, 30, 18}, {2, 228.9, 92}};
    for (const auto &c : cases)
        EXPECT_EQ(arrivalOffset(c.index, c.width), c.offset) << c.index << " in " << c.width;
}

TEST(RealMenuTally, TheThirdSizeIsTheUsableAreaCapped)
{
    EXPECT_EQ(realMenuSizes({1440, 875})[2], QSizeF(1440, 875));
    // Each side is capped by itself, width at 1500 and height at 900; the smaller area above
    // passes unchanged.
    EXPECT_EQ(realMenuSizes({2560, 1415})[2], QSizeF(1500, 900));
    EXPECT_EQ(sizeName(realMenuSizes({2560, 1415})[2]), "1500x900");
    // Fractions are cut off, not rounded: 980.7 becomes 980.
    EXPECT_EQ(sizeName({980.7, 620.2}), "980x620");
    EXPECT_EQ(menuLabel("980x620", "Home", "song menu"), "980x620 Home song menu");
}

TEST(RealMenuTally, AClickIsJudgedAndWrittenByWhatRanAndWhenTheMenuWent)
{
    const QString label = "980x620 Home memo menu";
    // Notes round while the over-limit lists cut: 62.5 is "63 ms" in the note and "62 ms" in the
    // list. The limits are exclusive, so exactly 50 and 100 are not listed. If another row ran,
    // its act time is left out of slowestAct, as with "Remove" at 10 ms, but the time the menu
    // took to go still counts. A menu still up is listed under over100.
    const struct
    {
        bool side;
        ClickSeen seen;
        QString note;
        QStringList notRun, over50, over100;
        double slowestAct, slowestGone;
    } cases[] = {
        {false, {{"Info"}, 62.5, false, 100.7}, " act 63 ms, gone 101 ms", {},
         {label + " \"Info\" 62 ms"}, {label + " \"Info\" 100 ms"}, 62.5, 100.7},
        {false, {{"Info"}, 50, false, 100}, " act 50 ms, gone 100 ms", {}, {}, {}, 50, 100},
        {false, {{}, 0, false, 20, "no row", true}, " NOT CLICKED, gone 20 ms",
         {label + " \"Info\" (ran: [], pointer on no row, closed true)"}, {}, {}, 0, 20},
        {false, {{"Remove"}, 10, true, 0, "sub 2", false}, " NOT CLICKED, STILL UP",
         {label + " \"Info\" (ran: [\"Remove\"], pointer on sub 2, closed false)"}, {},
         {label + " \"Info\" still up after 600 ms"}, 0, 0},
        {true, {{"Info"}, 12.5, false, 30}, " [Info: act 13 ms, gone 30 ms]", {}, {}, {}, 12.5, 30},
        {true, {{}, 0, true, 0}, " [Info: NOT CLICKED, STILL UP]", {label + " \"Info\" (ran: [])"}, {},
         {label + " \"Info\" still up after 600 ms"}, 0, 0},
    };
    for (const auto &c : cases) {
        RealMenuTallies t;
        // The call also fills t, so it has to come before the checks on the tallies below.
        EXPECT_EQ(judgeClick(t, label, "\"Info\"", "Info", c.side, c.seen), c.note);
        EXPECT_EQ(t.notRun, c.notRun) << c.note.toStdString();
        EXPECT_EQ(t.over50, c.over50) << c.note.toStdString();
        EXPECT_EQ(t.over100, c.over100) << c.note.toStdString();
        EXPECT_EQ(t.slowestAct, c.slowestAct) << c.note.toStdString();
        EXPECT_EQ(t.slowestGone, c.slowestGone) << c.note.toStdString();
    }
}

RealMenuTallies holdingTallies()
{
    // Arrivals and clicks sit one above their limits of 100 and 30, and each menu kind is at its
    // minimum of 6, so a single change in a case is enough to break a note.
    RealMenuTallies t;
    t.menusOpened = {{"song menu", 6}, {"memo menu", 6}};
    t.arrivals = 101;
    t.clicks = 31;
    return t;
}

TEST(RealMenuTally, TheReportHoldsOnlyPastEachThreshold)
{
    const struct
    {
        const char *what;
        std::function<void(RealMenuTallies &)> change;
        // Index of the report note the change should affect; several cases share note 3, which
        // depends on the click count, the slow acts and the rows not run.
        int note;
        bool holds;
    } cases[] = {
        {"six of each", [](RealMenuTallies &) {}, 0, true},
        {"five song menus", [](RealMenuTallies &t) { t.menusOpened["song menu"] = 5; }, 0, false},
        {"no memo menu", [](RealMenuTallies &t) { t.menusOpened.remove("memo menu"); }, 0, false},
        {"101 arrivals", [](RealMenuTallies &) {}, 1, true},
        {"100 arrivals", [](RealMenuTallies &t) { t.arrivals = 100; }, 1, false},
        {"a settle miss", [](RealMenuTallies &t) { t.settleMisses = 1; }, 1, false},
        {"a step miss", [](RealMenuTallies &t) { t.stepMisses = 1; }, 2, false},
        {"31 clicks", [](RealMenuTallies &) {}, 3, true},
        {"30 clicks", [](RealMenuTallies &t) { t.clicks = 30; }, 3, false},
        {"one slow act", [](RealMenuTallies &t) { t.over50 << "x"; }, 3, false},
        {"one not run", [](RealMenuTallies &t) { t.notRun << "x"; }, 3, false},
        {"one slow close", [](RealMenuTallies &t) { t.over100 << "x"; }, 4, false},
    };
    for (const auto &c : cases) {
        RealMenuTallies t = holdingTallies();
        c.change(t);
        EXPECT_EQ(realMenuReportNotes(t)[c.note].second, c.holds) << c.what;
    }
}

TEST(RealMenuTally, TheReportsWordsCarryTheCountsAndListsAsWritten)
{
    RealMenuTallies t = holdingTallies();
    t.slowestAct = 12.5;
    // Seven misses go in and six are written, so the report does the cutting. The list is separate
    // from the stepMisses count, which stays 0 here.
    t.firstStepMisses = {"1", "2", "3", "4", "5", "6", "7"};
    const auto notes = realMenuReportNotes(t);
    // The menus come out in key order, memo before song, although they were filled the other way
    // round.
    EXPECT_EQ(notes[0].first,
              "menus opened by a real right click: [\"memo menu 6\", \"song menu 6\"] (6 of each: two pages at three sizes)");
    EXPECT_EQ(notes[1].first, "101 arrivals (slow and quick): the row drawn lit wasn't the row under the pointer on "
                              "arrival at 0, after the timers at 0");
    EXPECT_EQ(notes[2].first, "0 steps on the way: the row drawn lit wasn't the row under the pointer a frame later at 0, "
                              "first: [\"1\", \"2\", \"3\", \"4\", \"5\", \"6\"]");
    EXPECT_EQ(notes[3].first, "31 real clicks (0 on side menu rows): every one ran its row (not run: []); slowest 13 ms "
                              "after the button came up (over 50: [])");
    EXPECT_EQ(notes[4].first, "the menu was off the screen within 100 ms of every click: slowest 0 ms (over 100: [])");
}

} // namespace
} // namespace vellory
