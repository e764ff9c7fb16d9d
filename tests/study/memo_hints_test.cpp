// The one-time hints: when they show, how long, and when they retire for good.
#include "study/memo_hints.h"
#include "study/memo_study.h"

#include "platform/clock.h"
#include "platform/defaults.h"
#include "support/memos.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using Kind = MemoHints::Kind;

class MemoHintsTest : public ::testing::Test
{
protected:
    // The order of these members matters: the settings file lives in the folder, and the hints are
    // built from the clock and the defaults, so each must exist before the next.
    QTemporaryDir dir;
    ManualClock clock;
    Defaults defaults{dir.filePath(QStringLiteral("hints.ini"))};
    bool tour = false;
    // The tour flag is read each time the hints ask, so a test can switch it after the hints are
    // built.
    MemoHints hints{clock, defaults, [this] { return tour; }};
};

TEST_F(MemoHintsTest, ZoomHintShowsThreeTimesAndRetiresOnceTheUserZooms)
{
    // The fourth offer is the one that must do nothing. Each showing is timed out by hand before
    // the next offer, so the rounds do not overlap.
    for (int opening = 1; opening <= 4; ++opening) {
        hints.offerZoom();
        EXPECT_EQ(hints.current(), opening <= 3 ? std::optional(Kind::zoom) : std::nullopt) << opening;
        clock.advance(6000);
        EXPECT_FALSE(hints.current()) << "down after 6 s";
    }
    EXPECT_EQ(defaults.integerValue(QStringLiteral("hintZoomShown")), 3);

    // The three showings are used up by now, so the count is cleared to test the other way of
    // retiring the hint.
    hints.resetForChecks();
    hints.offerZoom();
    ASSERT_EQ(hints.text(), QStringLiteral("Hold Ctrl and scroll to zoom."));
    MemoStudy study(&hints);
    study.show(test::memo(QStringLiteral("m"), QStringLiteral("M"), 0, 600.0));
    study.zoom(1, 10);
    EXPECT_EQ(hints.current(), Kind::zoom) << "a factor of 1 is not a zoom";
    study.zoom(-2, 10);
    EXPECT_EQ(hints.current(), Kind::zoom);
    study.zoom(2, 10);
    EXPECT_FALSE(hints.current()) << "zooming takes it down at once";
    // Only one showing has been counted since the reset, so it is the zoom that keeps the hint
    // away and not the limit of three.
    hints.offerZoom();
    EXPECT_FALSE(hints.current()) << "and it never shows again";
}

TEST_F(MemoHintsTest, LoopHintOnNewSelectionsSpacedBy1Point5Seconds)
{
    MemoStudy study(&hints);
    study.show(test::memo(QStringLiteral("m"), QStringLiteral("M"), 0, 600.0));
    study.select(1, 5);
    EXPECT_EQ(hints.text(), QStringLiteral("Press L to loop this."));
    // Moving an existing selection is not a new one, so the hint keeps its first six seconds and
    // is not offered again afterwards.
    study.select(2, 6);
    clock.advance(6000);
    EXPECT_FALSE(hints.current());
    study.select(3, 7);
    EXPECT_FALSE(hints.current()) << "changing a selection offers nothing";

    struct Step
    {
        qint64 waitMs;
        bool shows;
    };
    // Each new selection comes after clearing the last; the gap is counted from the last new one.
    const Step steps[] = {{1000, true}, {1000, false}, {1000, false}, {2000, true}, {2000, false}};
    for (const Step &s : steps) {
        study.setSelection(std::nullopt);
        // Takes down a hint left from the round before, so the check below sees only what this
        // selection brought up.
        hints.dismiss();
        clock.advance(s.waitMs);
        study.select(10, 20);
        EXPECT_EQ(hints.current().has_value(), s.shows) << s.waitMs;
    }
    EXPECT_EQ(defaults.integerValue(QStringLiteral("hintLoopShown")), 3) << "three showings in all";

    hints.resetForChecks();
    // No time has passed since the last selection, so this also shows that the reset clears the
    // 1.5 s gap along with the counts.
    hints.offerLoop();
    EXPECT_EQ(hints.current(), Kind::loop);
    hints.noteLooped();
    EXPECT_FALSE(hints.current());
    // Moves past the gap, so that only the loop noted above can explain the silence.
    clock.advance(2000);
    hints.offerLoop();
    EXPECT_FALSE(hints.current()) << "never again after a loop";
}

TEST_F(MemoHintsTest, ANewerHintKeepsItsFullSixSeconds)
{
    hints.offerZoom();
    clock.advance(4000);
    hints.offerLoop();
    // Now at 7 s: the zoom hint's time ran out at 6 s, while the loop hint, shown at 4 s, has
    // until 10 s.
    clock.advance(3000);
    EXPECT_EQ(hints.current(), Kind::loop) << "the zoom hint's timer must not take the loop hint down";
    clock.advance(3000);
    EXPECT_FALSE(hints.current());
    EXPECT_EQ(hints.shown(), (QList<Kind>{Kind::zoom, Kind::loop}));
}

TEST_F(MemoHintsTest, NothingShowsOrCountsWhileTheTourRuns)
{
    tour = true;
    hints.offerZoom();
    hints.offerLoop();
    // Asking for a hint directly is held back by the tour too, not only the offers.
    hints.show(Kind::zoom);
    EXPECT_FALSE(hints.current());
    // The keys must be absent, not merely zero: nothing is written while the tour runs.
    EXPECT_FALSE(defaults.contains(QStringLiteral("hintZoomShown")));
    EXPECT_FALSE(defaults.contains(QStringLiteral("hintLoopShown")));
    tour = false;
    hints.offerLoop();
    EXPECT_EQ(hints.current(), Kind::loop) << "the tour's selection did not start the 1.5 s gap";
}

TEST_F(MemoHintsTest, ZoomExamplesMarkTheZoomHintDone)
{
    EXPECT_TRUE(memoScreenZoomExamples(&hints));
    // The examples zoom through the hints they are handed, so they leave the same lasting mark as
    // a user's zoom.
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("hintZoomed")));
}

} // namespace
} // namespace vellory
