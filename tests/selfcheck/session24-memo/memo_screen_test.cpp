// The memo screen check's measures: what counts as on screen, where it clicks, how far it
// scrolls, and the sums its layout, way back and info claims hold on.
#include "selfcheck/session24-memo/memoscreen/memo_screen_check.h"

#include <QHash>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The slack is half a point at the bottom, top and right. 670 + 30.5 = 700.5 is still on the
// screen that ends at 700, and 700.6 is out; at the top 51.5 passes for 52, and 51.4 doesn't. On
// the left there is no limit, so even -400 is accepted.
TEST(MemoScreenCheck, AMarkPokingOutByHalfAPointStillCountsAndItsLeftEdgeIsFree)
{
    const QRectF screen(0, 52, 1100, 648); // 52 to 700, right edge 1100
    const QHash<QString, QRectF> marks{
        {"inside", QRectF(20, 100, 80, 30)},
        {"bottom 0.5 out", QRectF(20, 670, 80, 30.5)},
        {"bottom 0.6 out", QRectF(20, 670, 80, 30.6)},
        {"top 0.5 out", QRectF(20, 51.5, 80, 30)},
        {"top 0.6 out", QRectF(20, 51.4, 80, 30)},
        {"right 0.5 out", QRectF(1000.5, 100, 100, 30)},
        {"right 0.6 out", QRectF(1000.6, 100, 100, 30)},
        {"left far out", QRectF(-400, 100, 80, 30)},
    };
    // QHash gives an empty rectangle for a key it doesn't have, so a mark that was never shown is
    // told apart here as no rectangle at all. marksOutside must list it as outside.
    const MarkLookup look = [&marks](const QString &id) -> std::optional<QRectF> {
        if (!marks.contains(id))
            return std::nullopt;
        return marks.value(id);
    };
    // Kept as a list of its own because a QHash has no fixed order, and the result is expected in
    // the order asked.
    const QStringList ids{"inside",       "bottom 0.5 out", "bottom 0.6 out", "top 0.5 out", "top 0.6 out",
                          "right 0.5 out", "right 0.6 out", "left far out",   "never shown"};
    EXPECT_EQ(marksOutside(ids, screen, look),
              (QStringList{"bottom 0.6 out", "top 0.6 out", "right 0.6 out", "never shown"}));
}

TEST(MemoScreenCheck, TheChaptersTabIsNeededOnlyWhenShownAndThenHeadsTheMissingList)
{
    const QStringList shown = memoScreenNeededMarks(true);
    const QStringList hidden = memoScreenNeededMarks(false);
    EXPECT_EQ(shown.first(), "memotab:Chapters");
    EXPECT_FALSE(hidden.contains("memotab:Chapters"));
    // Showing the tab adds one mark at the front and changes nothing else, so there are eleven
    // marks with it and ten without.
    EXPECT_EQ(shown.mid(1), hidden);
    EXPECT_EQ(hidden.size(), 10);
    EXPECT_EQ(marksOutside(shown, QRectF(0, 0, 1100, 700), [](const QString &) { return std::nullopt; }).first(),
              "memotab:Chapters");
    // The sentence names the whole set even when something is missing. Only the list in the
    // brackets and the holds flag tell the two results apart.
    const MemoScreenNote missing = memoScreenMissingNote({"memotab:Chapters", "zoom:fit"});
    EXPECT_FALSE(missing.holds);
    EXPECT_EQ(missing.text, "the tabs, the three sliders, Reset all, the zoom buttons, play and close are all on "
                            "screen (missing: [\"memotab:Chapters\", \"zoom:fit\"])");
    EXPECT_TRUE(memoScreenMissingNote({}).holds);
    EXPECT_TRUE(memoScreenMissingNote({}).text.endsWith("(missing: [])"));
}

TEST(MemoScreenCheck, WhereTheWindowGoesHowFarTheListScrollsAndWhereRowsAreClicked)
{
    // The window is 1100 by 700 and centred: 960 - 550 = 410 and 540 - 350 = 190.
    EXPECT_EQ(memoScreenCheckFrame(QRectF(0, 0, 1920, 1080)), QRectF(410, 190, 1100, 700));
    // A window on no screen is centred on its own frame.
    EXPECT_EQ(memoScreenCheckFrame(QRectF(100, 100, 800, 600)), QRectF(-50, 50, 1100, 700));

    // The list scrolls by what doesn't fit, kept between 0 and 140. 660 - 610 gives 50, 3000 - 610
    // would be 2390 and is held at 140, and rows that are shorter than the list give 0 rather than
    // a negative scroll.
    const struct
    {
        const char *name;
        double document, content, scroll;
    } scrolls[] = {
        {"rows fit", 400, 610, 0},
        {"just fits", 610, 610, 0},
        {"a little longer", 660, 610, 50},
        {"long", 3000, 610, 140},
    };
    for (const auto &c : scrolls)
        EXPECT_EQ(memoScreenListScroll(c.document, c.content), c.scroll) << c.name;

    const QRectF list(0, 52, 1100, 610);
    // The click goes 24 to the left of the button's edge, 1040 - 24 = 1016. Without a button it
    // falls back to 104 in from the list's right edge.
    EXPECT_EQ(memoScreenClickColumn(QRectF(1040, 300, 22, 22), list), 1016);
    EXPECT_EQ(memoScreenClickColumn(std::nullopt, list), 1100 - 104);
    // The row's height is a share of the list's height plus its top. The last argument moves it
    // down, by 48 for 3 and by nothing for 0.
    EXPECT_DOUBLE_EQ(memoScreenRowY(list, 0.62, 0), 52 + 0.62 * 610);
    EXPECT_DOUBLE_EQ(memoScreenRowY(list, 0.36, 3), 52 + 0.36 * 610 + 48);
    EXPECT_EQ(kMemoScreenRowTries, 4);
}

TEST(MemoScreenCheck, TheLayoutHoldsAtItsEdges)
{
    const QRectF screen(0, 52, 1100, 648);
    const QRectF timeline(20, 120, 700, 200);
    // Each case moves one measure to its limit. The right column may be 300.5 high at scale 1, and
    // the limit grows with the scale, so 600.5 passes at 2. Its end may pass the screen's 700 by
    // half a point: 400.5 + 300 holds, 400.6 + 300 doesn't. The waveform needs at least 100, and a
    // timeline that starts right at the screen's top, 52, is refused.
    const struct
    {
        const char *name;
        QRectF right;
        QRectF timeline;
        double wave;
        double scale;
        bool holds;
    } cases[] = {
        {"inside", QRectF(760, 380, 320, 280), timeline, 180, 1, true},
        {"right column exactly 300.5 high", QRectF(760, 380, 320, 300.5), timeline, 180, 1, true},
        {"right column 300.6 high", QRectF(760, 380, 320, 300.6), timeline, 180, 1, false},
        {"right column 600.5 high at scale 2", QRectF(760, 90, 320, 600.5), timeline, 180, 2, true},
        {"right column ends 0.5 below", QRectF(760, 400.5, 320, 300), timeline, 180, 1, true},
        {"right column ends 0.6 below", QRectF(760, 400.6, 320, 300), timeline, 180, 1, false},
        {"a waveform of exactly 100", QRectF(760, 380, 320, 280), timeline, 100, 1, true},
        {"a waveform of 99.9", QRectF(760, 380, 320, 280), timeline, 99.9, 1, false},
        {"timeline at the screen's top", QRectF(760, 380, 320, 280), QRectF(20, 52, 700, 200), 180, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memoScreenLayoutNote(screen, c.right, c.timeline, c.wave, c.scale).holds, c.holds) << c.name;
    // The numbers are cut for the text: 180.9 reads 180, and 380.7 + 280 = 660.7 reads 660.
    EXPECT_EQ(memoScreenLayoutNote(screen, QRectF(760, 380.7, 320, 280), timeline, 180.9, 1).text,
              "at 1100 by 700 the screen is 1100 by 648: the waveform is 180 high, and the right column (Loop to "
              "Heard) ends at 660, inside the window's 700");
}

TEST(MemoScreenCheck, TheOrderIsWaveformPlayButtonsThenTabsBesideSliders)
{
    // In the layout that holds, the parts nearly touch: the wave ends at 300 and play starts at
    // 300.5, play ends at 340.5 and the tabs start at 341. Each refusal below changes one
    // rectangle: a wave that ends at 302, tabs from 338, sliders left of the tabs at 10, or
    // sliders from 340, just above the end of the play row.
    const QRectF timeline(20, 100, 700, 200); // ends at 300
    const QRectF play(20, 300.5, 300, 40);    // 300.5 to 340.5
    const QRectF tabs(20, 341, 600, 300);
    const QRectF sliders(760, 350, 320, 200);
    EXPECT_TRUE(memoScreenOrderNote(timeline, play, tabs, sliders).holds);
    EXPECT_FALSE(memoScreenOrderNote(QRectF(20, 100, 700, 202), play, tabs, sliders).holds) << "wave over the play row";
    EXPECT_FALSE(memoScreenOrderNote(timeline, play, QRectF(20, 338, 600, 300), sliders).holds) << "tabs over play";
    EXPECT_FALSE(memoScreenOrderNote(timeline, play, tabs, QRectF(10, 350, 320, 200)).holds) << "sliders on the left";
    EXPECT_FALSE(memoScreenOrderNote(timeline, play, tabs, QRectF(760, 340, 320, 200)).holds) << "sliders too high";
}

TEST(MemoScreenCheck, EscapeGoesBackOnlyToTheSamePlace)
{
    // The base for the cases below, each of which spoils one value. The two numbers are the list's
    // scroll after and before, and they must differ by less than 1: 140.9 still counts as the same
    // place, 141 doesn't.
    const MemoScreenBack good{true, true, 140, 140, true, true};
    const struct
    {
        const char *name;
        MemoScreenBack back;
        bool holds;
    } cases[] = {
        {"as it should", good, true},
        {"0.9 points off", {true, true, 140.9, 140, true, true}, true},
        {"1 point off", {true, true, 141, 140, true, true}, false},
        {"never went", {false, true, 140, 140, true, true}, false},
        {"another tab", {true, false, 140, 140, true, true}, false},
        {"row no longer selected", {true, true, 140, 140, false, true}, false},
        {"memo still loaded", {true, true, 140, 140, true, false}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(memoScreenEscapeNote(c.back).holds, c.holds) << c.name;
    // The scroll is cut for the text, so 139.7 reads as 139 for 140 though it is just 0.3 off.
    EXPECT_EQ(memoScreenEscapeNote({true, true, 139.7, 140, true, true}).text,
              "Escape goes back to the same place: the All tab, the list where it was (139 for 140), the row still "
              "selected, and the memo put away (no player bar)");
}

TEST(MemoScreenCheck, TheInfoButtonOpensThePanelOnceAndNothingElse)
{
    // The last two numbers are a count of presses before and after. They must differ by exactly
    // one, so both no click, 4 and 4, and a double press, 4 and 6, are refused.
    EXPECT_TRUE(memoScreenInfoNote(true, false, 4, 5).holds);
    EXPECT_FALSE(memoScreenInfoNote(true, false, 4, 4).holds) << "no click";
    EXPECT_FALSE(memoScreenInfoNote(true, false, 4, 6).holds) << "two presses";
    EXPECT_FALSE(memoScreenInfoNote(false, false, 4, 5).holds) << "another panel";
    EXPECT_FALSE(memoScreenInfoNote(true, true, 4, 5).holds) << "the memo screen asked for too";
    // The number in the text is that difference, here 4 - 4 = 0.
    EXPECT_EQ(memoScreenInfoNote(false, false, 4, 4).text,
              "the \"i\" at the right end of the selected row opens the info panel (clicked 0 time), and nothing "
              "else opens");
}

TEST(MemoScreenCheck, RectanglesInTheirTwoTextForms)
{
    // The first form cuts to whole numbers, 22.7 to 22, and sets the size apart with by. The
    // second keeps one decimal for all four values.
    EXPECT_EQ(memoScreenRectText(QRectF(1040.9, 300.2, 22.7, 22)), "1040, 300, 22 by 22");
    EXPECT_EQ(rectDebugText(QRectF(0, 52, 1100, 610)), "(0.0, 52.0, 1100.0, 610.0)");
}

} // namespace
} // namespace vellory::testing
