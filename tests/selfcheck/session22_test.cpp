// Session 22's window checks: the first-launch frame and the place notes, which task a
// launch starts and the settings hold's page, the top bar's census and empty places, the
// measurement's verdict and line, and the press probe on a window with a real top bar.
#include "app/app_under_test.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "selfcheck/session22/bar_census.h"
#include "selfcheck/session22/drag_ask.h"
#include "selfcheck/session22/drag_measure.h"
#include "selfcheck/session22/first_screen.h"
#include "selfcheck/session22/press_probe.h"
#include "selfcheck/session22/session22.h"
#include "selfcheck/session22/upgrade_check.h"
#include "store/json_codec.h"
#include "selfcheck/session22/window_drag.h"
#include "selfcheck/session22/window_place.h"

#include <QMouseEvent>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The frame takes 80% of each usable side, raises it to 1280 by 820 where it is smaller, cuts it
// back to the usable side where that is smaller still, and then centres it. For 1512 by 944 the
// size becomes 1280 by 820, so x is (1512 - 1280) / 2 = 116 and y is (944 - 820) / 2 = 62.
TEST(Session22WindowPlace, TheFirstLaunchFrameIsEightyPercentCentredWithALeastSize)
{
    struct Case
    {
        QRect usable;
        QRect expected;
    };
    // The usable area need not start at (0, 0), and its corner is added after centring. In the
    // third row 80% is 2048 by 1132 and y is 25 + (1415 - 1132) / 2 = 166.5, expected as 167. In
    // the last row the two sides are limited differently: the width is held to the usable 1100,
    // and the height is raised from 720 to 820.
    const Case cases[] = {
        // 80% is 1210 by 755: below the least size.
        {QRect(0, 0, 1512, 944), QRect(116, 62, 1280, 820)},
        {QRect(0, 0, 1920, 1050), QRect(192, 105, 1536, 840)},
        {QRect(0, 25, 2560, 1415), QRect(256, 167, 2048, 1132)},
        // Smaller than the least size: the usable side itself.
        {QRect(0, 0, 1000, 700), QRect(0, 0, 1000, 700)},
        {QRect(100, 0, 1100, 900), QRect(100, 40, 1100, 820)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(expectedFirstLaunchFrame(c.usable), c.expected) << rectText(c.usable).toStdString();
    // The move frame is placed from the usable area's corner too: 123 to the right of 0 and 61
    // below 25, which gives y 86.
    EXPECT_EQ(windowPlaceMoveFrame(QRect(0, 25, 2560, 1415)), QRect(123, 86, 1107, 713));
    EXPECT_EQ(windowPlaceLeastSize(1.0), QSize(980, 608));
    // Both sides grow with the interface scale and end as whole points: 980 * 1.3 is 1274, and 608
    // * 1.3 is 790.4, expected as 790.
    EXPECT_EQ(windowPlaceLeastSize(1.3), QSize(1274, 790));
}

// The note functions return the sentence for the log and write the judgement through their last
// argument, so each call gives two results that are checked apart.
TEST(Session22WindowPlace, TheNotesJudgeTheFrameExactly)
{
    WindowPlaceReading reading{QRect(0, 0, 1512, 944), QRect(116, 62, 1280, 820), true, true};
    bool placed = false;
    EXPECT_EQ(firstLaunchNote(reading, placed),
              "Window place, a first launch: the usable screen is 1512 by 944 at (0, 0) and the window opened at 1280 by "
              "820 at (116, 62): 80% of it, centred, 1280 by 820 at least (1280 by 820 at (116, 62)) true. A normal "
              "window, not full screen true. Smallest size still 980 by 608 times the interface scale true.");
    EXPECT_TRUE(placed);
    // There is no tolerance: a frame one point to the right, or one point narrower, is already not
    // the expected one. The sentence is ignored here because only the judgement is in question.
    for (const QRect &off : {QRect(117, 62, 1280, 820), QRect(116, 62, 1279, 820)}) {
        reading.frame = off;
        firstLaunchNote(reading, placed);
        EXPECT_FALSE(placed) << "one point off";
    }
    EXPECT_EQ(movedNote(QRect(123, 61, 1107, 713), false),
              "Window place: moved to 1107 by 713 at (123, 61); saved for next time false.");
    bool same = false;
    reading.frame = QRect(123, 61, 1107, 713);
    // The window is marked as not normal while its frame matches. The note must report that, yet
    // the judgement stays true, because it rests on the two frames alone.
    reading.normal = false;
    EXPECT_EQ(laterLaunchNote(reading, QRect(123, 61, 1107, 713), same),
              "Window place, a later launch: it was left at 1107 by 713 at (123, 61) and opened at 1107 by 713 at (123, "
              "61): the same true. A normal window false. Smallest size still 980 by 608 times the interface scale true.");
    EXPECT_TRUE(same);
    // The saved frame is now one point lower than the one read, which is enough to make them
    // differ.
    laterLaunchNote(reading, QRect(123, 62, 1107, 713), same);
    EXPECT_FALSE(same);
}

// Fractions are dropped, not rounded: 116.9 becomes 116 and 1280.7 becomes 1280. The second text
// turns a rect measured from the bottom into one measured from the top of an area 820 high, so y
// is 820 - 700 - 20 = 100.
TEST(Session22Texts, RectsAreWrittenCutTowardZero)
{
    EXPECT_EQ(rectText(QRectF(116.9, 88, 1280.7, 820)), "1280 by 820 at (116, 88)");
    EXPECT_EQ(topLeftRectText(QRectF(10, 700, 30, 20), 820), "10,100 30x20");
}

// The order of precedence is window place, first screen, settings hold, flows. The later switches
// are ignored once an earlier one is on, so a launch starts one task at most.
TEST(Session22Starter, TheFirstSwitchedTaskWins)
{
    struct Case
    {
        bool place, firstScreen;
        const char *hold;
        bool flow;
        Session22Task task;
    };
    // The second row has all four switches on, and the next two drop the leading one in turn, so
    // they show who wins rather than only what a lone switch does. A hold of one space still
    // counts as set: the text is tested for being empty and is not trimmed first.
    const Case cases[] = {
        {false, false, "", false, Session22Task::none},
        {true, true, "about", true, Session22Task::windowPlace},
        {false, true, "about", true, Session22Task::firstScreenDrag},
        {false, false, "about", true, Session22Task::settingsHold},
        {false, false, " ", false, Session22Task::settingsHold},
        {false, false, "", true, Session22Task::flows},
    };
    for (const Case &c : cases)
        EXPECT_EQ(session22TaskFor(c.place, c.firstScreen, QString::fromUtf8(c.hold), c.flow), c.task) << c.hold;
}

// Page names are matched exactly and by case, so "About" gets the general page just as an empty or
// unknown text does. Two known words lead to a page with another name or to the general one:
// "rename" opens names and "resort" opens general.
TEST(Session22Starter, TheSettingsHoldPicksItsPageAndEchoesItsText)
{
    struct Case
    {
        QString hold;
        const char *page;
    };
    const Case cases[] = {{"about", "about"},   {"rename", "names"}, {"resort", "general"},
                          {"About", "general"}, {"", "general"},     {QString(1000, QLatin1Char('x')), "general"}};
    for (const Case &c : cases)
        EXPECT_EQ(settingsHoldPage(c.hold), c.page) << c.hold.left(20).toStdString();
    EXPECT_EQ(settingsHoldReadyLine("about", 4194311), "Settings hold ready: about, window 4194311");
    // The fixed words take 31 characters with a one digit window number: 21 for "Settings hold
    // ready: ", 9 for ", window " and 1 for the 7. Any shortening of the long text would change
    // the total.
    EXPECT_EQ(settingsHoldReadyLine(QString(1000, QLatin1Char('x')), 7).size(), 1000 + 31) << "echoed whole";
    // A line feed in the hold can never start a line of the notes of its own.
    const QString forged = QStringLiteral("x\nSelf test. anything hold: true\t\x7f");
    // Control characters come out as a backslash, an x and two lower case hex digits, so the line
    // feed, the tab and 0x7f are all readable on a single line. The ready line is then checked for
    // a raw line feed, since it is what carries the hold's text into the notes.
    EXPECT_EQ(settingsHoldEcho(forged), "x\\x0aSelf test. anything hold: true\\x09\\x7f");
    EXPECT_FALSE(settingsHoldReadyLine(forged, 1).contains(QLatin1Char('\n')));
}

// A census over made-up marks: the logo at the left, tabs in the middle, the cog at the right.
struct Marks
{
    // The gaps between these frames decide the places the tests expect. The logo ends at 170 and
    // home starts at 420; the tabs end at 870 and listening starts at 1000; the cog ends at 1228
    // in a window 1280 wide. Moving a mark here changes expected numbers further down.
    QHash<QString, QRectF> frames{{"logo", QRectF(70, 14, 100, 28)},
                                  {"home", QRectF(420, 12, 40, 32)},
                                  {"tabs", QRectF(470, 12, 400, 32)},
                                  {"tab:Songs", QRectF(470, 12, 90, 32)},
                                  {"tab:Connections", QRectF(570, 12, 110, 32)},
                                  {"tab:Sounds", QRectF(690, 12, 80, 32)},
                                  {"tab:All", QRectF(780, 12, 90, 32)},
                                  {"listening", QRectF(1000, 14, 120, 28)},
                                  {"import", QRectF(1130, 14, 60, 28)},
                                  {"cog", QRectF(1200, 14, 28, 28)}};
    BarCensusInput input(bool mainUp = true, bool listening = true) const
    {
        BarCensusInput in;
        // The lambda holds its own copy of the frames, so an input already made doesn't follow
        // later edits. A test that changes a frame has to call input() again. A name that isn't in
        // the table gives no rect, which is how a mark that isn't on screen is reported.
        in.mark = [frames = frames](const QString &name) -> std::optional<QRectF> {
            const auto found = frames.constFind(name);
            return found == frames.cend() ? std::nullopt : std::optional<QRectF>(*found);
        };
        in.mainScreenUp = mainUp;
        in.listening = listening;
        in.windowWidth = 1280;
        // The window's own buttons are handed over as a list instead of through the mark lookup,
        // so removing marks doesn't remove them.
        in.windowButtons = {{"close button", QRectF(14, 22, 12, 12)},
                            {"minimise button", QRectF(34, 22, 12, 12)},
                            {"zoom button", QRectF(54, 22, 12, 12)}};
        return in;
    }
};

// The order of the list is kept, so comparing names also checks the order of the census.
QStringList namesOf(const QList<BarControl> &controls)
{
    QStringList out;
    for (const BarControl &c : controls)
        out << c.name;
    return out;
}

QStringList namesOf(const QList<BarPlace> &places)
{
    QStringList out;
    for (const BarPlace &p : places)
        out << p.name;
    return out;
}

// The marks keep all their frames in these calls; only the two switches change. Listening is left
// out when it is idle, and off the main screen just the logo and the window's buttons stay, even
// though the other marks could still be looked up.
TEST(Session22Census, ControlsComeInCensusOrderWithTheWindowsButtonsLast)
{
    Marks marks;
    const QList<BarControl> all = barControls(marks.input());
    EXPECT_EQ(namesOf(all), QStringList({"logo", "home", "tabs", "tab:Songs", "tab:Connections", "tab:Sounds", "tab:All",
                                         "listening", "import", "cog", "close button", "minimise button",
                                         "zoom button"}));
    // The cog's frame grows by 2 points on both sides: x goes from 1200 to 1198 and the width from
    // 28 to 32. The height and y are untouched.
    EXPECT_EQ(all[9].frame, QRectF(1198, 14, 32, 28)) << "the cog 4 points wider";
    EXPECT_FALSE(namesOf(barControls(marks.input(true, false))).contains("listening")) << "listening idle";
    EXPECT_EQ(namesOf(barControls(marks.input(false))),
              QStringList({"logo", "close button", "minimise button", "zoom button"}))
        << "off the main screen";

    // Three marks are spoiled in different ways at once: one is too narrow, one lies too low to
    // belong to the bar, and the cog ends at 1260 + 28 = 1288, beyond 1281. All three must drop
    // out although their names are still in the table.
    marks.frames["import"] = QRectF(1130, 14, 2, 28);
    marks.frames["home"] = QRectF(420, 56, 40, 32);
    marks.frames["cog"] = QRectF(1260, 14, 28, 28); // past the width plus 1
    const QStringList kept = namesOf(barControls(marks.input()));
    EXPECT_FALSE(kept.contains("import")) << "2 wide";
    EXPECT_FALSE(kept.contains("home")) << "at y 56";
    EXPECT_FALSE(kept.contains("cog"));
}

// Places come from the gaps the marks leave, so their positions follow from the frames around
// them. The names are compared in order, including the extra places at the top edge and low in the
// bar that belong to the same gap.
TEST(Session22Census, EmptyPlacesLieInTheGapsBetweenControls)
{
    Marks marks;
    const QList<BarPlace> places = barPlaces(marks.input());
    EXPECT_EQ(namesOf(places), QStringList({"right of the logo", "right of the logo, at the top edge",
                                            "right of the logo, low", "between the tabs and the right hand controls",
                                            "between the tabs and the right hand controls, low", "above the tabs",
                                            "the bar's right end"}));
    // The place is halfway between the logo's right end at 170 and home's left at 420, which is
    // 295.
    EXPECT_DOUBLE_EQ(places[0].x, (420 + 170) / 2.0);
    // The gap is taken to start 8 points after the tabs' end at 870, so its middle is (878 + 1000)
    // / 2 = 939 and not 935.
    EXPECT_DOUBLE_EQ(places[3].x, (1000 + 870 + 8) / 2.0);
    // The strip above the tabs is measured from home's left side to the tabs' right end, giving
    // 645. At y 4 it is clear of both, since their frames start at y 12.
    EXPECT_DOUBLE_EQ(places[5].x, (420 + 870) / 2.0);
    EXPECT_DOUBLE_EQ(places[5].y, 4);
    // The last place is 6 points in from the window's right edge at 1280, well past the cog's end.
    EXPECT_DOUBLE_EQ(places[6].x, 1274);

    // The gap right of the logo: 15.9 points gives no places, 16 gives them.
    for (const double gap : {15.9, 16.0}) {
        // Home's left side is set from the logo's right end, 70 + 100 = 170, so the gap is exactly
        // the number under test. The lower limit is included: home at 186 leaves 16 points and
        // gives the places, and home at 185.9 doesn't.
        marks.frames["home"] = QRectF(170 + gap, 12, 40, 32);
        EXPECT_EQ(namesOf(barPlaces(marks.input())).contains("right of the logo"), gap >= 16) << gap;
    }

    // No home mark: the middle of the bar, nothing above the tabs.
    marks.frames.remove("home");
    // With home gone the places have no left end for the strip above the tabs, so that place
    // disappears, and the middle of the bar stands in for the ones between the tabs and the right
    // hand controls.
    const QStringList noHome = namesOf(barPlaces(marks.input()));
    EXPECT_TRUE(noHome.contains("the middle of the bar"));
    EXPECT_TRUE(noHome.contains("the middle of the bar, low"));
    EXPECT_FALSE(noHome.contains("above the tabs"));

    // On a first screen only the logo was ever shown: the gap right of it runs to the
    // window's edge.
    Marks first;
    // The whole table is replaced, so no other mark can bound the gap, and the main screen is
    // reported as not up.
    first.frames = {{"logo", QRectF(70, 14, 100, 28)}};
    EXPECT_EQ(namesOf(barPlaces(first.input(false))),
              QStringList({"right of the logo", "right of the logo, at the top edge", "right of the logo, low",
                           "the middle of the bar", "the middle of the bar, low", "the bar's right end"}));
    // The tabs, the cog and the other right hand marks are still there, but without the logo not
    // even the right end of the bar is listed.
    marks.frames.remove("logo");
    EXPECT_TRUE(barPlaces(marks.input()).isEmpty()) << "no logo, no places";
}

TEST(Session22Census, FramesMatchWithinOneAndAHalfPointsAndChangesAreNotedSixAtMost)
{
    EXPECT_TRUE(framesMatch(QRectF(0, 0, 100, 100), QRectF(1.4, -1.4, 101.4, 98.6)));
    EXPECT_FALSE(framesMatch(QRectF(0, 0, 100, 100), QRectF(1.5, 0, 100, 100)));
    QStringList lines;
    for (int i = 0; i < 8; ++i)
        noteFrameChange(QStringLiteral("border press %1").arg(i), QRectF(10, 20, 30, 40), QRectF(0, 0, 30, 40), lines);
    // Eight changes were offered and the first six are kept. The assertion stops the test here if
    // the count is wrong, so the index below is safe to read. The text gives the new frame, the
    // first of the two rects, and not the one it is compared with.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "after border press 0: 30 by 40 at (10, 20)");
    // A frame equal to the starting one leaves the list as it was.
    noteFrameChange(QStringLiteral("same"), QRectF(0, 0, 30, 40), QRectF(0, 0, 30, 40), lines);
    EXPECT_EQ(lines.size(), 6);
}

// A measurement that saw the window take every press as it should.
DragTally cleanTally(int barPlaces = 6)
{
    // This is the tally the verdict accepts. The tests start from it and spoil one thing at a
    // time, so a field added to the verdict needs a passing value here, or the spoiled cases would
    // fail for the wrong reason.
    DragTally t;
    t.label = QStringLiteral("on the first screen (Found your voice memos)");
    // The verdict compares this with the number of control entries below, so the two have to
    // agree.
    t.minControls = 4;
    t.controlEntries = {"logo", "close button", "minimise button", "zoom button"};
    t.fates[PressFate::control] = 9;
    // All four counts get the same number, because a good run has every empty place on its target,
    // every press there reaching a movable window and a drag starting from it.
    t.barPlaces = t.barPlacesOnTarget = t.barPressesMoving = t.barDragStarts = barPlaces;
    t.startFrame = QRectF(640, 310, 1280, 820);
    return t;
}

// The number of empty places has to be above four, and then every count has to fit. Six places
// pass; four fail although all of their presses went well.
TEST(Session22Measure, TheVerdictRestsOnThePresses)
{
    EXPECT_TRUE(dragVerdict(cleanTally()));
    EXPECT_FALSE(dragVerdict(cleanTally(4))) << "exactly four places are too few";
    EXPECT_FALSE(dragVerdict(cleanTally(0)));
    // Each entry spoils a single field. Taking one from barPlacesOnTarget leaves 5 of 6, and
    // adding one to barPressesMoving gives 7 of 6, so a count that is too high is refused as well
    // as one that is too low.
    const std::function<void(DragTally &)> breaks[] = {
        [](DragTally &t) { t.controlEntries.removeLast(); },
        [](DragTally &t) { t.movablePresses << "logo at (71, 15)"; },
        [](DragTally &t) { t.pressDragStarts = 1; },
        [](DragTally &t) { t.pageDrags = 1; },
        [](DragTally &t) { t.borderDrags = 1; },
        [](DragTally &t) { t.barPlacesOnTarget -= 1; },
        [](DragTally &t) { t.barPressesMoving += 1; },
        [](DragTally &t) { t.frameChanges << "after the page press the middle: 1280 by 820 at (0, 0)"; },
    };
    for (size_t i = 0; i < std::size(breaks); ++i) {
        // A fresh tally for each case keeps an earlier change from deciding a later one.
        DragTally t = cleanTally();
        breaks[i](t);
        EXPECT_FALSE(dragVerdict(t)) << "case " << i;
    }
    // Frame changes are plain texts, so the verdict has only their wording to tell a border press
    // from a page press. The "after border press" at the start of such notes is therefore part of
    // the rule, and rewording it would change verdicts.
    DragTally border = cleanTally();
    border.frameChanges << "after border press 2: 1280 by 820 at (0, 0)";
    EXPECT_TRUE(dragVerdict(border)) << "a border press may change the frame";
    // With press off no presses were made, so the zeros for the bar presses must not count against
    // the window, and neither does a changed frame. The controls and the places on target are
    // still as in the good tally.
    DragTally regionOnly = cleanTally();
    regionOnly.press = false;
    regionOnly.barPressesMoving = regionOnly.barDragStarts = 0;
    regionOnly.frameChanges << "after the control and bar presses: 1 by 1 at (0, 0)";
    EXPECT_TRUE(dragVerdict(regionOnly)) << "without presses frame changes are only reported";
}

// The line is given its verdict as an argument and doesn't work it out, so the text can be checked
// with either ending. The long expected pieces are exact, down to the space at the end that
// separates one sentence from the next.
TEST(Session22Measure, TheLineTellsEachPieceAndShowsEightMovablePressesAtMost)
{
    DragTally t = cleanTally();
    t.barEntries = {"right of the logo (640, 28) (a drag starts at the press)"};
    t.pageEntries = {"the middle taken by the control"};
    // The 4 is the number of control entries and the 9 taken presses come from the fates set in
    // the good tally. Fates that were not set are written as 0 instead of being left out.
    const QString line = dragReportLine(t, true);
    EXPECT_TRUE(line.startsWith("Drag region, on the first screen (Found your voice memos). Would a press here move the "
                                "window? Controls (4, 9 places each): logo, close button, minimise button, zoom button. "
                                "Between the tabs: 0 places. Empty bar space: right of the logo (640, 28) (a drag starts "
                                "at the press). The region tests are skipped: "))
        << line.toStdString();
    EXPECT_TRUE(line.contains("A press at each control place, dragged 24 points: 9 taken by the control, 0 stopped by its "
                              "block, 0 reached the window but found it not movable, 0 reached it while it was movable. "));
    EXPECT_TRUE(line.contains("On the page below: the middle taken by the control; a drag could start from 0. "));
    EXPECT_TRUE(line.endsWith("On empty bar space: 6 of 6 reached the window while it was movable, and the window was "
                              "asked to move from 6 at the press. Holds: true"));
    // No frame changes means no sentence about them at all.
    EXPECT_FALSE(line.contains("frame changed"));

    // A window not movable at the start adds the remark about the late reading, with the wait in
    // milliseconds put into it.
    t.movableAtStart = false;
    t.waitedMs = 350;
    // Ten presses are added and the expected text closes its bracket after number 7, which shows
    // that the ninth and tenth are cut without a trace.
    for (int i = 0; i < 10; ++i)
        t.movablePresses << QStringLiteral("cog at (%1, 20)").arg(i);
    // This brings in the sentence about the frame. It names the starting frame from the tally, so
    // the change can be judged from the line alone.
    t.frameChanges << "after border press 1: 1 by 2 at (3, 4)";
    const QString held = dragReportLine(t, false);
    EXPECT_TRUE(held.contains("(read 350 ms on: the app was still holding the window after the last press)"));
    EXPECT_TRUE(held.contains("(cog at (0, 20); cog at (1, 20); cog at (2, 20); cog at (3, 20); cog at (4, 20); cog at (5, "
                              "20); cog at (6, 20); cog at (7, 20))"));
    EXPECT_TRUE(held.contains("The window's frame changed during the presses (it was 1280 by 820 at (640, 310)): after "
                              "border press 1: 1 by 2 at (3, 4). "));
    EXPECT_TRUE(held.endsWith("Holds: false"));
}

// Each fate's text has to be different and has to lead back to the same fate. The list is written
// out by hand, so a new fate is only covered once it is added here. A text that belongs to no fate
// gives nothing instead of a default.
TEST(Session22Measure, FatesReadBackFromTheirTexts)
{
    for (PressFate fate : {PressFate::control, PressFate::block, PressFate::window, PressFate::movable})
        EXPECT_EQ(pressFateFromText(pressFateText(fate)), fate);
    EXPECT_FALSE(pressFateFromText("reached the window"));
    EXPECT_EQ(firstScreenLabel(true), "on the first screen (Found your voice memos)");
    EXPECT_EQ(firstScreenLabel(false), "on the first screen (Let's find your voice memos)");
}

// Controls and places both have to be complete, and both have to be enough. Zero of zero controls
// fails, as does four of four places, so a run that found nothing to press can't pass. Filling the
// screen and coming back are needed separately.
TEST(Session22WindowDrag, ItHoldsWhenControlsKeepTheirPressesAndEveryEmptyPlaceMoves)
{
    struct Case
    {
        int controls, kept, places, moved;
        bool filled, back, holds;
    };
    const Case cases[] = {
        {8, 8, 7, 7, true, true, true},   {8, 7, 7, 7, true, true, false}, {8, 8, 7, 6, true, true, false},
        {8, 8, 4, 4, true, true, false},  {0, 0, 7, 7, true, true, false}, {8, 8, 7, 7, false, true, false},
        {8, 8, 7, 7, true, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(windowDragHolds(c.controls, c.kept, c.places, c.moved, c.filled, c.back), c.holds)
            << c.controls << c.kept << c.places << c.moved << c.filled << c.back;
    // The counts and the last argument are independent: the closing "Holds" repeats what the
    // caller passes.
    EXPECT_EQ(windowDragLine(8, 8, 7, 7, true, false, false),
              "Window drag test: 8 of 8 control presses stayed with their control; 7 of 7 presses on empty bar space "
              "asked for one window move; a double click there fills the screen's usable area (the shell's rule) true "
              "and a second one puts it back false. Holds: false");
}

// The drag-ask walk's verdict: every stage has its say, the bar's double clicks need five
// places that all filled and came back, each reaching the window's action once, and full
// screen counts only when the window went there.
TEST(Session22DragAsk, EveryStageHasItsSayAndFullScreenOnlyWhenReached)
{
    // Six places take two double clicks each, one to fill the screen and one to come back, which
    // makes 12 clicks, all seen once. The stages not set here keep the struct's defaults, which
    // have to count as held for the first case to pass.
    DragAskTally all;
    all.tried = all.filledBack = 6;
    all.clicks = 12;
    all.doubleClicksSeen = 12;
    all.homeHolds = true;
    const struct
    {
        const char *what;
        std::function<void(DragAskTally &)> change;
        bool holds;
    } cases[] = {
        {"everything held", [](DragAskTally &) {}, true},
        {"the window didn't go full screen", [](DragAskTally &t) { t.fullScreenNothingHappened = std::nullopt; }, true},
        {"full screen held", [](DragAskTally &t) { t.fullScreenNothingHappened = true; }, true},
        {"a double click acted in full screen", [](DragAskTally &t) { t.fullScreenNothingHappened = false; }, false},
        {"a measurement failed", [](DragAskTally &t) { t.mainHold = false; }, false},
        {"sent behind, the measurement failed", [](DragAskTally &t) { t.behindHolds = false; }, false},
        {"the bar held the focus once", [](DragAskTally &t) { t.focusHeld = 1; }, false},
        {"four places, all filled and back",
         [](DragAskTally &t) {
             // The clicks are lowered along with the places, 4 * 2 = 8, so the numbers agree with
             // each other and only the small number of places can make this case fail.
             t.tried = t.filledBack = 4;
             t.clicks = t.doubleClicksSeen = 8;
         },
         false},
        {"one place didn't come back", [](DragAskTally &t) { t.filledBack = 5; }, false},
        {"a double click reached the action twice", [](DragAskTally &t) { t.doubleClicksSeen = 13; }, false},
        {"a double click never reached it", [](DragAskTally &t) { t.doubleClicksSeen = 11; }, false},
        {"Home moved the window", [](DragAskTally &t) { t.homeHolds = false; }, false},
    };
    // The full screen reading has three states. No value means the window didn't get there and is
    // not held against it; true passes; false fails. The clicks seen must equal the clicks made,
    // so 13 is refused as well as 11.
    for (const auto &c : cases) {
        DragAskTally t = all;
        c.change(t);
        EXPECT_EQ(dragAskHolds(t), c.holds) << c.what;
    }
}

// The notes are compared whole where their wording depends on the arguments. A missing value has
// its own wording and isn't printed as false: no shell setting is written as the default, and no
// full screen reading is written as not checked.
TEST(Session22DragAsk, ItsLinesSayWhatEachStageFound)
{
    EXPECT_EQ(dragAskSizeLabel("dark", "full screen size", QSize(2560, 1440)), "dark, full screen size (2560 by 1440)");
    EXPECT_EQ(dragAskBorderNote(0), "Drag region, as session 20 left the window: on the window's own border, slid along "
                                    "the edge, a drag could start 0 of 12 times.");
    EXPECT_EQ(dragAskTabNote(2, false), "Drag region, the Tab key 40 times: a block held the keyboard 2 times. (Tab "
                                        "focus is off on this computer.)");
    EXPECT_EQ(dragAskBarNote(6, QSize(1280, 820), 6, std::nullopt),
              "Drag region, a double click on each of 6 empty places on the bar: the window filled the screen's usable "
              "area exactly, and a second double click put it back (1280 by 820) 6 times. The shell's double click is "
              "set to the default. (Made up clicks, sent through the app's own queue.)");
    EXPECT_TRUE(dragAskBarNote(6, QSize(1280, 820), 0, QString("Minimize")).contains("is set to Minimize."));
    EXPECT_EQ(dragAskHomeNote(true),
              "Drag region, a double click on Home: the window stayed as it was and Home is showing true.");
    EXPECT_EQ(dragAskFullScreenNote(false),
              "Drag region, a double click on empty bar space in full screen: nothing happened false.");
    EXPECT_EQ(dragAskFullScreenNote(std::nullopt),
              "Drag region, full screen: the test window didn't go full screen, so this wasn't checked.");
}

// Size is the number of memos a song holds. The starting order matters: sorting by size alone,
// with ties left as they were, would give Night before Bells and Rain before Autumn, so the
// expected list also proves the order by name.
TEST(Session22Upgrade, SongsGoLargestFirstThenByName)
{
    QList<Song> songs{{QUuid::createUuid(), "Rain", {}, {"a"}, std::nullopt},
                      {QUuid::createUuid(), "Night", {}, {"b", "c"}, std::nullopt},
                      {QUuid::createUuid(), "Autumn", {}, {"d"}, std::nullopt},
                      {QUuid::createUuid(), "Bells", {}, {"e", "f"}, std::nullopt}};
    sortSongsLargestFirst(songs);
    QStringList names;
    for (const Song &song : songs)
        names << song.name;
    EXPECT_EQ(names, QStringList({"Bells", "Night", "Autumn", "Rain"}));
}

TEST(Session22Upgrade, AnOlderFileKeepsOnlyItsAnswersWhenReadBack)
{
    // The test writes no file itself. The reader is handed the bytes directly, and the location is
    // only a path in a temporary folder that is removed at the end.
    QTemporaryDir folder;
    const QString location = folder.filePath(QStringLiteral("connections.json"));
    Connection card;
    card.id = QStringLiteral("memoToMemo|a|b");
    card.kind = Connection::memoToMemo;
    card.memoA = QStringLiteral("a");
    card.memoB = QStringLiteral("b");
    // The older file is built with one connection, one "not the same" answer and three settled
    // memos. Each part has to be present for the reading below to show which ones are dropped.
    const ConnectionsFile older = olderConnectionsFile(card, {"memoToMemo|c|d"}, {"z", "a", "m"});
    EXPECT_EQ(older.version, 4);
    EXPECT_EQ(older.settled, QStringList({"a", "m", "z"})) << "settled memos sorted";
    // The contents stay the same and only the version changes, so whatever the two files keep
    // differently is decided by the version alone.
    ConnectionsFile current = older;
    current.version = ConnectionsFile::kVersion;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int connections;
        bool settled;
        QStringList notTheSame;
    };
    // An older file loses its connections and its settled list but keeps its "not the same"
    // answers; a file of this version keeps everything. Text that isn't JSON and no bytes at all
    // both give an empty file at the current version, not a failure. Settled is expected to be
    // absent in these cases, which is different from an empty list.
    const Case cases[] = {
        {"an older file", encodeStateJson(older).value(), 0, false, {"memoToMemo|c|d"}},
        // An older file that could not be written leaves this version's file to be read back.
        {"this version's file", encodeStateJson(current).value(), 1, true, {"memoToMemo|c|d"}},
        {"junk", "not json", 0, false, {}},
        {"nothing", {}, 0, false, {}},
    };
    for (const Case &c : cases) {
        const ConnectionsFile read = upgradedConnectionsFile(c.bytes, location);
        EXPECT_EQ(read.version, ConnectionsFile::kVersion) << c.what;
        EXPECT_EQ(read.connections.size(), c.connections) << c.what;
        EXPECT_EQ(read.settled.has_value(), c.settled) << c.what;
        EXPECT_EQ(read.notTheSame, c.notTheSame) << c.what;
    }
}

// A window holding the real top bar, named like the main window.
class Session22Probe : public AppUnderTest
{
protected:
    // The base set-up has to run first, because the bar is built on its app. The filters are added
    // after the window is shown and its events are handled, so only what the tests do is recorded.
    void SetUp() override
    {
        AppUnderTest::SetUp();
        onPage(AppTab::home);
        window = &keep(new QWidget);
        // The name matters: presses are counted for the window called "main" only. A test below
        // renames the window and the counts stop.
        window->setObjectName(QStringLiteral("main"));
        window->resize(1280, 820);
        bar = new TopBar(app.get(), window);
        // Nothing lays the bar out, so it is given its place by hand. Being at (0, 0) makes a
        // point in the bar the same point in the window.
        bar->setGeometry(0, 0, 1280, 56);
        window->show();
        QCoreApplication::processEvents();
        // Both are watched because a release can go to either: one that ends on the bar, or one
        // sent away to the window below it.
        window->installEventFilter(&releases);
        bar->installEventFilter(&releases);
    }
    void TearDown() override
    {
        // The hold is state shared by all the tests in the program, so it is cleared here in case
        // a test ended in the middle of a probe.
        topBarPressWatch().movesHeld = false;
        AppUnderTest::TearDown();
    }

    // Runs the coroutine from ordinary test code: it is started, and then events and the test
    // clock are moved on by hand until it has stored its result.
    PressOutcome probe(QPointF point, QPointF direction = {1, 0}, bool releaseAtEnd = false)
    {
        std::optional<PressOutcome> out;
        // The lambda captures nothing and takes all it needs as parameters. The lambda object is
        // gone once this statement ends, so a captured value would be read after its end when the
        // coroutine resumes, while parameters are kept in the coroutine itself.
        [](QWidget *w, QPointF p, QPointF d, bool r, std::optional<PressOutcome> &result) -> QCoro::Task<> {
            result = co_await probePress(w, p, d, r);
        }(window, point, direction, releaseAtEnd, out);
        // Waits inside the probe depend on the clock, which only moves when it is told to. The
        // limit of 200 rounds of 4 gives it 800 in all, so a probe that hangs fails the test
        // instead of stopping the run.
        for (int i = 0; i < 200 && !out; ++i) {
            QCoreApplication::processEvents();
            clock.advance(4);
        }
        EXPECT_TRUE(out) << "the probe finished";
        return out.value_or(PressOutcome{});
    }
    // A point of empty bar space (no control under it).
    QPointF emptyBarSpace() const
    {
        // Looks along the middle of the 56 high bar in steps of 4 for a point with no child
        // widget. Searching instead of using a fixed x keeps the tests working when the controls
        // move.
        for (int x = 100; x < 1270; x += 4)
            if (!bar->childAt(QPoint(x, 28)))
                return QPointF(x, 28);
        ADD_FAILURE() << "no empty bar space";
        return {};
    }

    // Notes where releases land, in the window's coordinates whichever widget received them, so
    // that points from the bar and from the window can be compared.
    struct Releases : QObject
    {
        QList<QPointF> at;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::MouseButtonRelease)
                at << static_cast<QWidget *>(watched)->mapTo(static_cast<QWidget *>(watched)->window(),
                                                             static_cast<QMouseEvent *>(event)->position().toPoint());
            // Returning true would swallow the release and change the very press being probed.
            return false;
        }
    } releases;
    QWidget *window = nullptr;
    TopBar *bar = nullptr;
};

TEST_F(Session22Probe, APressOnAControlStaysWithItAndOneOnEmptyBarSpaceIsAHeldMove)
{
    // The cog's corner is mapped into the window first, as the probe takes window coordinates.
    const QPointF cog = QRectF(bar->cog()->mapTo(window, QPoint(0, 0)), QSizeF(bar->cog()->size())).center();
    EXPECT_EQ(probe(cog), (PressOutcome{PressFate::control, false}));

    const QRect before = window->frameGeometry();
    // The counts run on from one press to the next, so the test compares differences and not
    // totals.
    const PressCounts counts = pressCountsNow();
    EXPECT_EQ(probe(emptyBarSpace()), (PressOutcome{PressFate::movable, true}));
    EXPECT_EQ(pressCountsNow().moveStarts, counts.moveStarts + 1) << "one move, not one per drag";
    // The move was asked for but held back during the probe, so the window must be exactly where
    // it was.
    EXPECT_EQ(window->frameGeometry(), before);
    EXPECT_FALSE(topBarPressWatch().movesHeld) << "the hold ends with the probe";
}

TEST_F(Session22Probe, TheReleaseLandsAwayUnlessTheDragEndsThere)
{
    // Only the last release is read, and clearing the list first ensures that it comes from this
    // probe.
    releases.at.clear();
    probe(emptyBarSpace(), {1, 0}, false);
    ASSERT_FALSE(releases.at.isEmpty());
    EXPECT_EQ(releases.at.last(), QPointF(3, 300)) << "3 points from the left, 300 below the top";
    releases.at.clear();
    const QPointF start = emptyBarSpace();
    // The drag is 24 points long, so from y 28 it ends at 52, still on the 56 high bar. With the
    // last argument true the release comes there and not at the far point used above.
    probe(start, {0, 1}, true);
    ASSERT_FALSE(releases.at.isEmpty());
    EXPECT_EQ(releases.at.last(), start + QPointF(0, 24));
}

TEST_F(Session22Probe, PressesOutsideAProbeMoveAndOtherWindowsCountNothing)
{
    const PressCounts counts = pressCountsNow();
    // The press is sent without the probe, so nothing holds the move. sendEvent returns only after
    // the event is handled, so the counts can be read on the next line.
    QMouseEvent press(QEvent::MouseButtonPress, emptyBarSpace(), bar->mapToGlobal(emptyBarSpace()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_EQ(pressCountsNow().moveStarts, counts.moveStarts + 1) << "the move is asked for, not held";
    EXPECT_EQ(pressCountsNow().reachedBar, counts.reachedBar + 1);

    // From here on the window isn't the main one. The new snapshot is taken after the press above,
    // so that press can't hide in the comparison.
    window->setObjectName(QStringLiteral("settings"));
    const PressCounts other = pressCountsNow();
    // The same empty point now reads as taken by a control: that is what the probe reports when no
    // press was counted as reaching the bar.
    EXPECT_EQ(probe(emptyBarSpace()), (PressOutcome{PressFate::control, false}));
    EXPECT_EQ(pressCountsNow().reachedBar, other.reachedBar);
    EXPECT_EQ(pressCountsNow().moveStarts, other.moveStarts);
}

} // namespace
} // namespace vellory::testing
