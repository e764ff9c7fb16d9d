// The scale check's lines: a width step holds only on one change at the right moment, or
// none when none was due; the drag, the tabs, the setting, Large and the restore.
#include "selfcheck/session27/scale_check.h"
#include "ui/design/tokens/interface_scale.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(ScaleLines, AWidthStepHoldsOnOneChangeAtTheRightMomentOrNoneWhenNoneWasDue)
{
    // Pins the scales at two widths that the rows below take as the ones due.
    EXPECT_EQ(InterfaceScale::autoScale(1600), 1.0);
    EXPECT_EQ(InterfaceScale::autoScale(3200), 1.3);
    // As the rows use them, the numbers are the width, the scale due, the scale before, the scale
    // early in the wait, the scale it settled on, the seconds until the change and the number of
    // changes logged. A change at 150 or 160 ms is in time; at 100 ms it is too early and at 460
    // ms too late.
    const struct
    {
        const char *name;
        ScaleStep step;
        bool holds;
        const char *item;
    } cases[] = {
        {"a change at 150 ms", {2560, 1.3, 1.2, 1.2, 1.3, 0.15, 1}, true, "2560: 1.3 after 150 ms"},
        {"1600 settles on 1.0", {1600, 1.0, 1.3, 1.3, 1.0, 0.16, 1}, true, "1600: 1.0 after 160 ms"},
        {"3200 after 2560: nothing due, nothing logged", {3200, 1.3, 1.3, 1.3, 1.3, 0, 0}, true, "3200: 1.3"},
        {"3200 after 2560 with a change logged", {3200, 1.3, 1.3, 1.3, 1.3, 0.15, 1}, false, "3200: 1.3 WRONG"},
        {"already changed at 100 ms", {1700, 1.05, 1.0, 1.05, 1.05, 0.1, 1}, false, "1700: 1.05 after 100 ms WRONG"},
        {"too late", {1920, 1.1, 1.05, 1.05, 1.1, 0.46, 1}, false, "1920: 1.1 after 460 ms WRONG"},
        {"twice", {2240, 1.2, 1.1, 1.1, 1.2, 0.2, 2}, false, "2240: 1.2 after 200 ms WRONG"},
        {"the wrong scale", {2240, 1.2, 1.1, 1.1, 1.1, 0, 0}, false, "2240: 1.1 after 0 ms WRONG"},
    };
    // The item gives a time when a change was due, even if none came: "after 0 ms" for the wrong
    // scale. When none was due it leaves the time out, although a change was logged.
    for (const auto &c : cases) {
        EXPECT_EQ(scaleStepHolds(c.step), c.holds) << c.name;
        EXPECT_EQ(scaleStepItem(c.step), c.item) << c.name;
    }
    EXPECT_EQ(scaleStepNote(cases[0].step).text, "Auto at 2560 points wide settles on 1.3, once, 150 ms after the resize");
    EXPECT_EQ(scaleText(1.0), "1.0");
    EXPECT_EQ(scaleText(1.05), "1.05");
}

TEST(ScaleLines, TheDragTabsSettingLargeAndRestore)
{
    // The second scale must match the third, here 1.0. Staying at 1.3, taking 0.5 s or changing
    // twice each fail on their own.
    EXPECT_TRUE(scaleDragNote(1.3, 1.0, 1.0, 0.16, 1).holds);
    EXPECT_FALSE(scaleDragNote(1.3, 1.3, 1.0, 0.16, 1).holds);
    EXPECT_FALSE(scaleDragNote(1.3, 1.0, 1.0, 0.5, 1).holds);
    EXPECT_FALSE(scaleDragNote(1.3, 1.0, 1.0, 0.16, 2).holds);

    // A tab whose mark never came fails without a click.
    EXPECT_FALSE(scaleTabNote("Sounds", false, false).holds);
    EXPECT_EQ(scaleTabNote("Sounds", false, false).text, "at 1.3, a click on the Sounds tab opens it");
    EXPECT_TRUE(scaleTabNote("Songs", true, true).holds);

    // At once means well under 0.1 s: 0.02 s passes and 0.1 s does not. The last flag must be true
    // as well, even when the scale and the time are right.
    EXPECT_TRUE(scaleSettingNote("Large", 1.2, 1.2, 0.02, true).holds);
    EXPECT_EQ(scaleSettingNote("Small", 0.9, 0.9, 0.02, true).text, "Interface size Small takes effect at once (0.9)");
    EXPECT_FALSE(scaleSettingNote("Large", 1.2, 1.2, 0.1, true).holds);
    EXPECT_FALSE(scaleSettingNote("Large", 1.2, 1.2, 0.02, false).holds);

    // The smallest window of 980 by 608 grows by Large's 1.2: 980 * 1.2 = 1176, and 608 * 1.2 =
    // 729.6, which rounds to 730. The unscaled size is refused below.
    EXPECT_TRUE(scaleLargeNote(1176, 730, 2560, 1440).holds);
    // A screen narrower than 1176 points: the smallest width is the screen's.
    EXPECT_TRUE(scaleLargeNote(1100, 700, 1100, 800).holds);
    EXPECT_FALSE(scaleLargeNote(980, 608, 2560, 1440).holds);
    // A height of 730 is refused on a screen 740 high although it would fit, so the limit there is
    // lower than the screen's own height.
    EXPECT_FALSE(scaleLargeNote(1176, 730, 2560, 740).holds);

    // The scale must be the one Auto gives at that width, 1.3 at 2560.
    EXPECT_TRUE(scaleRestoreNote(1.3, 2560).holds);
    EXPECT_FALSE(scaleRestoreNote(1.2, 2560).holds);
}

} // namespace
} // namespace vellory::testing
