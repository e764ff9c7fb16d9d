// The tour check's rules at one stop, its pass notes, and the probes it polls and puts back
// with: when a card counts as settled and what the clean-up ends, writes and gives back.
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/desktop_settings.h"
#include "selfcheck/session27/tour27_check.h"
#include "selfcheck/session27/tour_looking_probes.h"
#include "ui/design/environment/film_director.h"
#include "model/tour/tour_state.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using Stop = TourState::Stop;

// A look at a stop with the card well inside a 1000 by 700 window, away from its ring.
TourStopLook tourLookAt(Stop stop)
{
    // The card spans 600 to 960 across and 300 to 460 down, the ring 40 to 340 and 200 to 300. At
    // the song stop this breaks no rule, so a test need only change the part it is about. The drag
    // stop asks for more and fails until its flags are set too.
    TourStopLook look;
    look.card = QRectF(600, 300, 360, 160);
    look.width = 1000;
    look.height = 700;
    look.stop = stop;
    look.spotKeys = {QStringLiteral("song:page")};
    look.ring = QRectF(40, 200, 300, 100);
    return look;
}

TEST(TourStopRules, TheCardKeepsItsMarginAtEveryScale)
{
    // The margin is 16 points times the scale, with half a point of slack. At scale 1 a left edge
    // at 15.5 passes and 15.4 fails; on the right the limit is 984.5, at the bottom 684.5. At 1.25
    // the margin is 20, so a card 16 points in fails and one at 19.5 passes.
    const struct
    {
        const char *name;
        double scale;
        QRectF card;
        bool inside;
    } cases[] = {
        {"left edge at 15.5", 1, QRectF(15.5, 300, 360, 160), true},
        {"left edge at 15.4", 1, QRectF(15.4, 300, 360, 160), false},
        {"top at 15.4", 1, QRectF(600, 15.4, 360, 160), false},
        {"right edge at 984.5", 1, QRectF(624.5, 300, 360, 160), true},
        {"right edge at 984.6", 1, QRectF(624.6, 300, 360, 160), false},
        {"bottom at 684.6", 1, QRectF(600, 524.6, 360, 160), false},
        {"16 points in at 1.25", 1.25, QRectF(16, 300, 360, 160), false},
        {"20 points in at 1.25", 1.25, QRectF(19.5, 300, 360, 160), true},
    };
    for (const auto &c : cases) {
        TourStopLook look = tourLookAt(Stop::song);
        look.scale = c.scale;
        look.card = c.card;
        // Moves the ring away from the cards on the left, which would otherwise sit right beneath
        // it.
        look.ring = QRectF(500, 560, 100, 40);
        const QStringList problems = tourStopProblems(look);
        // Only the margin's own message is looked for, so a problem from another rule cannot
        // decide a case.
        EXPECT_EQ(problems.filter(QStringLiteral("16 points inside")).isEmpty(), c.inside) << c.name << " "
                                                                                          << problems.join('|').toStdString();
    }
    // The message cuts fractions off: 10.7 is written as 10 and 360.9 as 360. The ring ends at
    // 300, just where this card begins, and that is not reported as an overlap.
    TourStopLook off = tourLookAt(Stop::song);
    off.card = QRectF(10.7, 300, 360.9, 160);
    EXPECT_EQ(tourStopProblems(off),
              QStringList({"the card (10, 300, 360 by 160) isn't 16 points inside the 1000 by 700 window"}));
}

TEST(TourStopRules, TheGlowStaysInsideThePageBelowTheBarExceptOnTheMemoScreen)
{
    // On the memo and keep stops the glow may start 16 points from the top. On the page stops it
    // must start below the bar, at 92 points times the scale. Both have half a point of slack:
    // 91.5 passes at scale 1, and at 1.25 the line is 115, so 114.5 passes and 114.4 is cut.
    const struct
    {
        const char *name;
        Stop stop;
        double scale;
        double ringTop;
        bool cut;
    } cases[] = {
        {"memo screen at 15.5", Stop::memo, 1, 15.5, false},
        {"keep at 15.4", Stop::keep, 1, 15.4, true},
        {"a page stop at 91.5", Stop::connections, 1, 91.5, false},
        {"a page stop at 91.4", Stop::connections, 1, 91.4, true},
        {"at 1.25 the page starts lower", Stop::all, 1.25, 114.4, true},
        {"at 1.25, 114.5 is clear", Stop::all, 1.25, 114.5, false},
    };
    for (const auto &c : cases) {
        TourStopLook look = tourLookAt(c.stop);
        look.scale = c.scale;
        look.ring = QRectF(40, c.ringTop, 300, 100);
        const bool cut = !tourStopProblems(look).filter(QStringLiteral("would be cut off")).isEmpty();
        EXPECT_EQ(cut, c.cut) << c.name;
    }
    // The sides count as well: this ring is low enough for a page stop but starts only 10 points
    // from the left. Its width of 300.5 is written as 300.
    TourStopLook wide = tourLookAt(Stop::song);
    wide.ring = QRectF(10, 100, 300.5, 50);
    EXPECT_EQ(tourStopProblems(wide), QStringList({"the glow (10, 100, 300 by 50) would be cut off"}));
}

TEST(TourStopRules, ARingUnderTheCardIsAProblemOnlyWhenItIsShorterThanHalfTheWindow)
{
    // The card is shrunk by 4 points on each side before it is compared with the ring, so here it
    // starts at 604. A ring ending at 603.9 misses it, though the card itself starts at 600. The
    // rule applies only to rings lower than 350, half of this window's height.
    TourStopLook look = tourLookAt(Stop::song);
    look.ring = QRectF(620, 320, 100, 100);
    EXPECT_EQ(tourStopProblems(look), QStringList({"the card is over what it points at"}));
    look.ring = QRectF(620, 100, 300, 350); // half of 700: a whole page may lie under the card
    EXPECT_TRUE(tourStopProblems(look).isEmpty());
    look.ring = QRectF(400, 350, 203.9, 50); // only within the card's 4 point rim
    EXPECT_TRUE(tourStopProblems(look).isEmpty());
}

TEST(TourStopRules, SpotKeysWithoutARingLightNothingAndNoGlowRuleRuns)
{
    TourStopLook look = tourLookAt(Stop::song);
    // The stop still names something to point at, so a missing ring is itself the problem. The
    // rules that measure the ring must be passed over, as there is nothing to measure.
    look.ring.reset();
    EXPECT_EQ(tourStopProblems(look), QStringList({"nothing is lit"}));
}

TEST(TourStopRules, ACardPointingAtNothingSitsInTheMiddle)
{
    // The window's middle is 500, 350, and a 360 by 160 card has its middle there when it starts
    // at 320, 270. One point off in either direction is accepted, one and a half is not.
    const struct
    {
        const char *name;
        QPointF offset;
        bool middle;
    } cases[] = {
        {"centred", {0, 0}, true},
        {"1 point off both ways", {1, -1}, true},
        {"1.5 points right", {1.5, 0}, false},
        {"1.5 points up", {0, -1.5}, false},
    };
    for (const auto &c : cases) {
        TourStopLook look = tourLookAt(Stop::sortSwitch);
        look.spotKeys.clear();
        look.ring.reset();
        look.card = QRectF(320, 270, 360, 160).translated(c.offset);
        EXPECT_EQ(tourStopProblems(look).isEmpty(), c.middle) << c.name;
    }
    // The empty key list brings in this rule, not the stop or the ring. This look is at another
    // stop and still has its ring, which even reaches under the card, yet only the middle is
    // reported. The real middle is 501.5, written without its fraction.
    TourStopLook off = tourLookAt(Stop::songs);
    off.spotKeys.clear();
    off.card = QRectF(321.5, 270, 360, 160);
    EXPECT_EQ(tourStopProblems(off), QStringList({"the card's middle is 501, 350, not the window's"}));
}

TEST(TourStopRules, DragItOutSlidesUnlessReduceMotionAndStaysOnTheSongPage)
{
    // Two separate rules. The copy must have run, and must have slid exactly when Reduce Motion is
    // off, so a still copy is right in one setting and wrong in the other. The song's page must
    // also be showing with the memo screen not over it: either flag being wrong gives the same
    // message.
    const struct
    {
        const char *name;
        bool ran, slid, reduce, songPage, memoScreen;
        QStringList problems;
    } cases[] = {
        {"slid with motion on", true, true, false, true, false, {}},
        {"shown still under Reduce Motion", true, false, true, true, false, {}},
        {"slid under Reduce Motion",
         true,
         true,
         true,
         true,
         false,
         {"the row's copy didn't show (true) or slid when it shouldn't (true, Reduce Motion true)"}},
        {"still with motion on",
         true,
         false,
         false,
         true,
         false,
         {"the row's copy didn't show (true) or slid when it shouldn't (false, Reduce Motion false)"}},
        {"never ran",
         false,
         false,
         true,
         true,
         false,
         {"the row's copy didn't show (false) or slid when it shouldn't (false, Reduce Motion true)"}},
        {"on the memo screen", true, true, false, true, true, {"not on the song's page"}},
        {"not on a song page", true, true, false, false, false, {"not on the song's page"}},
    };
    for (const auto &c : cases) {
        TourStopLook look = tourLookAt(Stop::drag);
        look.spotKeys = {QStringLiteral("memo:row")};
        look.copyRan = c.ran;
        look.copySlid = c.slid;
        look.reduceMotion = c.reduce;
        look.showingSongPage = c.songPage;
        look.showingBigPlayer = c.memoScreen;
        EXPECT_EQ(tourStopProblems(look), c.problems) << c.name;
    }
    // Here the copy never ran and no song page is set, and still nothing is reported.
    TourStopLook other = tourLookAt(Stop::song);
    EXPECT_TRUE(tourStopProblems(other).isEmpty()) << "the copy is asked for at the drag stop only";
}

TEST(TourStopRules, SeveralProblemsComeInRuleOrder)
{
    TourStopLook look = tourLookAt(Stop::drag);
    // The card and the ring both start 2 points from the left, and the ring's top at 80 is above
    // the page. The copy and page flags are left unset, so four rules fail in one look, and the
    // exact list fixes their order.
    look.card = QRectF(2, 300, 360, 160);
    look.ring = QRectF(2, 80, 100, 100);
    EXPECT_EQ(tourStopProblems(look),
              QStringList({"the card (2, 300, 360 by 160) isn't 16 points inside the 1000 by 700 window",
                           "the glow (2, 80, 100 by 100) would be cut off",
                           "the row's copy didn't show (false) or slid when it shouldn't (false, Reduce Motion false)",
                           "not on the song's page"}));
}

QList<Stop> tourAllNine() { return TourState::allStops(); }

// Builds the entries a finished tour would leave, such as "1 of 9 Heading", counting from 1
// against the length of the list.
QStringList tourVisitedOf(const QList<Stop> &stops)
{
    QStringList visited;
    for (qsizetype i = 0; i < stops.size(); ++i)
        visited << QString::number(i + 1) + QStringLiteral(" of ") + QString::number(stops.size()) + QStringLiteral(" Heading");
    return visited;
}

TEST(TourStopsNote, EveryStopMoreThanSevenDragRightAfterKeepAndNoFailure)
{
    // Each altered list breaks one condition. Seven stops still hold Keep and Drag in order, so
    // only the count fails. Swapping places 3 and 4 puts Drag first, which relies on where
    // allStops has them. Removing Keep leaves eight, enough by count, so its absence is what
    // fails.
    const QList<Stop> nine = tourAllNine();
    QList<Stop> seven = nine.mid(0, 7);
    QList<Stop> dragFirst = nine;
    dragFirst.swapItemsAt(3, 4);
    QList<Stop> noKeep = nine;
    noKeep.removeOne(Stop::keep);
    const struct
    {
        const char *name;
        QList<Stop> stops;
        QStringList visited;
        QStringList failures;
        bool holds;
    } cases[] = {
        {"all nine in place", nine, tourVisitedOf(nine), {}, true},
        {"only 7 stops", seven, tourVisitedOf(seven), {}, false},
        {"Drag it out before Keep the good bits", dragFirst, tourVisitedOf(dragFirst), {}, false},
        {"no Keep the good bits", noKeep, tourVisitedOf(noKeep), {}, false},
        {"a card that never showed", nine, tourVisitedOf(nine).mid(1), {"songs: no card"}, false},
        {"a stop with a problem", nine, tourVisitedOf(nine), {"Songs: nothing is lit"}, false},
        {"the tour never started", nine, {}, {}, false},
    };
    // The last case has a proper list of stops and no failures, but an empty visited list. That
    // must fail too, or a tour that never started would pass.
    for (const auto &c : cases)
        EXPECT_EQ(tourStopsNote(980, 640, c.visited, c.failures, c.stops).holds, c.holds) << c.name;

    // The number in the sentence is that of the stops visited, two here, not of the nine in the
    // list. A quote mark in a heading is left as it is, while those in the failures below are
    // escaped.
    EXPECT_EQ(tourStopsNote(980, 640, {"1 of 9 Songs", "2 of 9 A \"song\""}, {}, nine).text,
              "at 980 by 640: 2 stops, Drag it out after Keep the good bits; every card 16 points inside the window, "
              "the last in its middle; every glow inside the page (1 of 9 Songs; 2 of 9 A \"song\")");
    EXPECT_EQ(tourStopsNote(1512, 900, {}, {"songs: no card", "Say \"hi\": nothing is lit"}, nine).text,
              "at 1512 by 900: 0 stops, Drag it out after Keep the good bits; every card 16 points inside the window, "
              "the last in its middle; every glow inside the page () [\"songs: no card\", \"Say \\\"hi\\\": nothing is "
              "lit\"]");
}

TEST(TourLastCardNote, TheSortSwitchCardWithItsLineAndSwitch)
{
    // The line has to match exactly: a single space added at the end fails the note. The stop and
    // the switch mark are needed as well, and an empty stop counts as no last card at all.
    const QString line = QStringLiteral("Want new recordings put in the right song and named your way?");
    EXPECT_TRUE(tourLastCardNote(Stop::sortSwitch, line, true).holds);
    EXPECT_FALSE(tourLastCardNote(Stop::sortSwitch, line, false).holds) << "no switch mark";
    EXPECT_FALSE(tourLastCardNote(Stop::all, line, true).holds);
    EXPECT_FALSE(tourLastCardNote(std::nullopt, line, true).holds) << "the tour ended";
    EXPECT_FALSE(tourLastCardNote(Stop::sortSwitch, line + " ", true).holds);
    EXPECT_EQ(tourLastCardNote(Stop::sortSwitch, line, true).text,
              "the last card says \"" + line + "\" with the switch \"Sort and name new memos for me\"");
}

// The probes read and write state shared by the whole process: frame marks, the hover holds' flag
// and one stored default. The fixture clears or restores these around each test, while the tour
// itself belongs to the test and goes with it.
class TourProbes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameMarks::shared().clear();
        // Both the value and whether it was stored are kept, because the value alone cannot tell
        // an unset key from a stored one. TearDown needs the difference to remove the key again
        // instead of writing it.
        tidyBefore = Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy"));
        tidySet = Defaults::shared().contains(QStringLiteral("keepNewMemosTidy"));
    }
    void TearDown() override
    {
        FrameMarks::shared().clear();
        hoverHolds().forgetMarksOnDisappear = false;
        if (tidySet)
            Defaults::shared().setValue(QStringLiteral("keepNewMemosTidy"), tidyBefore);
        else
            Defaults::shared().remove(QStringLiteral("keepNewMemosTidy"));
    }
    // The tour shown at one stop, not through start (that walks the real pages).
    TourState &at(Stop stop)
    {
        TourState &t = tour;
        // One stop that points at something and one that points at nothing. The index below counts
        // into this list, so the two have to be changed together.
        t.setStops({Stop::song, Stop::sortSwitch});
        t.setIndex(stop == Stop::song ? 0 : 1);
        t.setRunning(true);
        t.setShown(true);
        return t;
    }
    // A tour of the test's own, on the process clock as the app's.
    TourState tour{Clock::shared(), DesktopSettings::shared()};
    bool tidyBefore = false;
    bool tidySet = false;
};

TEST_F(TourProbes, ACardSettlesOnceShownStillMarkedAndLitWhereItPoints)
{
    // The settled test looks for a mark under this name, so without it no card would ever count,
    // whatever the tour says.
    FrameMarks::shared().recordMark(QStringLiteral("tour:card"), QRectF(10, 10, 360, 160));
    TourState &t = at(Stop::sortSwitch);
    EXPECT_TRUE(tourCardSettled(t)) << "a stop that points at nothing needs no ring";
    t.pending = 1;
    EXPECT_FALSE(tourCardSettled(t)) << "a move waits";
    t.pending.reset();
    // This changes the same tour that t refers to. No ring has been set yet, which did not matter
    // at the stop before but does at this one.
    at(Stop::song);
    EXPECT_FALSE(tourCardSettled(t)) << "its thing is not lit yet";
    t.ring = QRectF(0, 100, 50, 50);
    EXPECT_TRUE(tourCardSettled(t));
    t.setShown(false);
    EXPECT_FALSE(tourCardSettled(t)) << "the card is fading";
    // Showing the card again before the marks are cleared leaves the missing mark as the only
    // reason for the last answer.
    t.setShown(true);
    FrameMarks::shared().clear();
    EXPECT_FALSE(tourCardSettled(t)) << "no card mark";
}

TEST_F(TourProbes, PuttingBackEndsARunningTourWritesTheSwitchAndGivesTheFrameBack)
{
    // Each value starts out different from what the clean-up should leave: the flag is on, the
    // switch is to be written as the opposite of its old value, and the window has another frame.
    // That way every change can be seen.
    hoverHolds().forgetMarksOnDisappear = true;
    TourState &t = tour;
    const int finishedBefore = t.finished;
    const QString endBefore = t.lastEnd;
    QWidget window;
    window.setGeometry(100, 100, 980, 640);
    // The tour is not running at this point, so only the flag, the switch and the frame may
    // change.
    restoreAfterTour(t, !tidyBefore, &window, QRect(50, 60, 1200, 800));
    EXPECT_FALSE(hoverHolds().forgetMarksOnDisappear);
    EXPECT_EQ(Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy")), !tidyBefore);
    EXPECT_EQ(window.geometry(), QRect(50, 60, 1200, 800));
    EXPECT_EQ(t.finished, finishedBefore) << "a tour already ended is not ended again";
    EXPECT_EQ(t.lastEnd, endBefore);

    at(Stop::song);
    // Now the tour is running and has to be ended, and it records "skipped". An empty old value
    // means the key was not stored before, so it is removed; the first call wrote it, so there is
    // something to remove. With no window there is no frame to give back.
    restoreAfterTour(t, std::nullopt, nullptr, QRect());
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.lastEnd, "skipped");
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("keepNewMemosTidy"))) << "unset before, unset again";
}

} // namespace
} // namespace vellory::testing
