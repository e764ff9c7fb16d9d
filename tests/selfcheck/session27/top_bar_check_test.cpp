// The top bar check's series and its judging of one width: the widths and heights of each
// scale, overlaps, the cog past the window, heights and fixed widths against the first
// complete width, and the order the bar gives way in.
#include "selfcheck/session27/top_bar_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Judges invented top bars, given as rectangles by name, so no real bar is laid out. topBarWith
// makes one set of marks, and measureTopBar checks it for one window width and adds to a
// TopBarSeries that the caller keeps. That series carries the failures, summaries, last stage and
// reference bar from one call to the next, so a test has to measure from the widest window down.
// The scale line and the scale note then turn the collected results into text.
TEST(TopBarSeries, WidthsFromTheSmallestWindowUpTo1500)
{
    // The smallest window is 980 points times the scale, here 882, followed by each full hundred
    // above it up to 1500. At a scale of 1.0 / 0.98 the smallest is 1000 itself, which must be
    // listed once.
    EXPECT_EQ(topBarWidths(0.9), QList<int>({882, 900, 1000, 1100, 1200, 1300, 1400, 1500}));
    EXPECT_EQ(topBarWidths(1.0), QList<int>({980, 1000, 1100, 1200, 1300, 1400, 1500}));
    EXPECT_EQ(topBarWidths(1.2), QList<int>({1176, 1200, 1300, 1400, 1500}));
    EXPECT_EQ(topBarWidths(1.0 / 0.98), QList<int>({1000, 1100, 1200, 1300, 1400, 1500}))
        << "a smallest width on a hundred is not visited twice";
}

TEST(TopBarSeries, TheWindowIsNeverLowerThanTheScaledMinimum)
{
    // The height is nine sixteenths of the width, but at least 620 times the scale. 1500 gives
    // 843.75. 1176 would give 661.5, so the minimum of 744 is used, and 882 would give 496.125, so
    // 558 is.
    EXPECT_DOUBLE_EQ(topBarFrameHeight(1500, 1.2), 843.75);
    EXPECT_DOUBLE_EQ(topBarFrameHeight(1176, 1.2), 744);
    EXPECT_DOUBLE_EQ(topBarFrameHeight(882, 0.9), 558);
}

// A bar laid out left to right at scale 1 with a chip `chip` points wide.
QHash<QString, QRectF> topBarWith(double chip, double width = 1500)
{
    // The right-hand marks hang off this edge and move with the window, while logo, home and tabs
    // stay put. At 1500 it is 1480: the cog starts at 1448, the import button at 1348, and a chip
    // of 180 at 1168, ending exactly where the button begins. Marks that touch do not count as
    // overlapping.
    const double right = width - 20;
    QHash<QString, QRectF> marks;
    marks.insert("logo", QRectF(78, 12, 32, 32));
    marks.insert("home", QRectF(120, 14, 80, 28));
    marks.insert("tabs", QRectF(210, 14, 400, 28));
    marks.insert("cog", QRectF(right - 32, 12, 32, 32));
    marks.insert("import", QRectF(right - 32 - 100, 12, 96, 32));
    marks.insert("listening", QRectF(right - 32 - 100 - chip, 12, chip, 32));
    return marks;
}

TEST(TopBarMeasure, ACleanSeriesNarrowsInOrder)
{
    // Chips of 180, 120 and 32 points read as words, short and ring, which are stages 0, 1 and 2.
    // Tight tabs beside a ring make stage 3.
    TopBarSeries series;
    measureTopBar(1500, 1.0, topBarWith(180), false, true, series);
    measureTopBar(1100, 1.0, topBarWith(120, 1100), false, true, series);
    measureTopBar(1000, 1.0, topBarWith(32, 1000), false, true, series);
    measureTopBar(980, 1.0, topBarWith(32, 980), true, true, series);
    EXPECT_TRUE(series.failures.isEmpty()) << series.failures.join('|').toStdString();
    EXPECT_EQ(series.summaries, QStringList({"1500: words", "1100: short", "1000: ring", "980: ring, tight tabs"}));
    EXPECT_EQ(series.lastStage, 3);
    // Summaries are collected from the widest window down, but the line lists them from the
    // narrowest up.
    EXPECT_EQ(topBarScaleLine("Default", 1.0, series.summaries),
              "Default 1.0: 980: ring, tight tabs; 1000: ring; 1100: short; 1500: words");
    EXPECT_EQ(topBarScaleNoteText("Small", 0.9, topBarWidths(0.9), {}),
              "Small (0.9), 8 widths from 882 to 1500: nothing clipped, squashed or wrapped");
}

TEST(TopBarMeasure, EachBrokenRuleNamesItself)
{
    // Takes the marks by value, so each case changes its own copy and the shared bar stays intact
    // for the next.
    const auto moved = [](QHash<QString, QRectF> marks, const QString &id, QRectF frame) {
        marks.insert(id, frame);
        return marks;
    };
    // This bar keeps every rule at 1100, so a failure comes from the one thing a case changes. The
    // near misses mark the slack: half a point past the window passes and a whole one fails, the
    // chip may be 1.4 points taller while the cog may not grow by 0.6, and the chip's width is
    // free because it is what gives way.
    const QHash<QString, QRectF> bar = topBarWith(180, 1100);
    const QRectF cog = bar.value("cog");
    const struct
    {
        const char *name;
        QHash<QString, QRectF> marks;
        bool tight;
        bool importWord;
        QStringList failures;
    } cases[] = {
        {"a logo at 60", moved(bar, "logo", QRectF(60, 12, 32, 32)), false, true,
         {"1100: logo starts 60, over what is left of it (78)"}},
        {"the cog ends at 1101", moved(bar, "cog", QRectF(1069, 12, 32, 32)), false, true,
         {"1100: the cog ends at 1101, past the window"}},
        {"the cog ends at 1100.5", moved(bar, "cog", QRectF(1068.5, 12, 32, 32)), false, true, {}},
        {"the chip 1.4 taller", moved(bar, "listening", bar.value("listening").adjusted(0, 0, 0, 1.4)), false, true, {}},
        {"the cog 0.6 taller", moved(bar, "cog", cog.adjusted(0, 0, 0, 0.6)), false, true,
         {"1100: cog is 32.6 high, not 32.0"}},
        {"the import button wider", moved(bar, "import", bar.value("import").adjusted(0, 0, 4, 0)), false, true,
         {"1100: import is 100.0 wide, not 96.0"}},
        {"the chip's width alone", moved(bar, "listening", bar.value("listening").adjusted(-30, 0, 0, 0)), false, true,
         {}},
        {"tight tabs before the ring", bar, true, true,
         {"1100: the tabs tightened before the chip was its ring alone"}},
        {"Import without its word", topBarWith(32, 1100), false, false, {"1100: Import lost its word"}},
        {"a missing chip", [&] {
             QHash<QString, QRectF> m = bar;
             m.remove("listening");
             return m;
         }(),
         false, true, {"1100: missing [\"listening\"]"}},
    };
    for (const auto &c : cases) {
        // A new series for each case keeps failures and stages apart. The 1500 call comes first to
        // set the reference that heights and fixed widths are compared with.
        TopBarSeries series;
        measureTopBar(1500, 1.0, topBarWith(180), false, true, series);
        measureTopBar(1100, 1.0, c.marks, c.tight, c.importWord, series);
        EXPECT_EQ(series.failures, c.failures) << c.name;
    }
}

TEST(TopBarMeasure, GivingWayBackwardsFailsAndTheHighestStageStays)
{
    TopBarSeries series;
    // The stages run 0, 2, 1. The step back is reported, and lastStage stays at 2 instead of
    // following it down.
    measureTopBar(1500, 1.0, topBarWith(180), false, true, series);
    measureTopBar(1100, 1.0, topBarWith(32, 1100), false, true, series);
    measureTopBar(1000, 1.0, topBarWith(120, 1000), false, true, series);
    EXPECT_EQ(series.failures, QStringList({"1000: it gave way out of order (step 1 after 2)"}));
    EXPECT_EQ(series.lastStage, 2);
}

TEST(TopBarMeasure, AMissingMarkLeavesTheReferenceForTheFirstCompleteWidth)
{
    TopBarSeries series;
    // A width with missing marks reports them from left to right and is judged no further: it gets
    // no summary and sets no reference.
    measureTopBar(1500, 1.0, {}, false, true, series);
    EXPECT_EQ(series.failures,
              QStringList({"1500: missing [\"logo\", \"home\", \"tabs\", \"listening\", \"import\", \"cog\"]"}));
    EXPECT_TRUE(series.summaries.isEmpty());
    EXPECT_FALSE(series.reference);
    // The ring is known by the chip's own width, as there is no wider bar yet to compare it with.
    measureTopBar(1400, 1.0, topBarWith(32, 1400), false, true, series);
    EXPECT_EQ(series.summaries, QStringList({"1400: ring"})) << "a ring at the first complete width is stage 2";
    ASSERT_TRUE(series.reference);
    EXPECT_EQ(series.reference->value("listening").width(), 32);
    // The sentence is the same whether or not the scale passed. Only the list after it shows
    // failures, with the quotes inside each one escaped.
    EXPECT_EQ(topBarScaleNoteText("Large", 1.2, topBarWidths(1.2), series.failures),
              "Large (1.2), 5 widths from 1176 to 1500: nothing clipped, squashed or wrapped [\"1500: missing "
              "[\\\"logo\\\", \\\"home\\\", \\\"tabs\\\", \\\"listening\\\", \\\"import\\\", \\\"cog\\\"]\"]");
}

} // namespace
} // namespace vellory::testing
