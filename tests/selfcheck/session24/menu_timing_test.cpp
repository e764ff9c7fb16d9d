// The menu timing check's notes: the straight-down runs in whole milliseconds, a stop with no
// close stamp written "never", the off-the-menu bounds and the fade's 120 ms.
#include "selfcheck/session24/menu_timing_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// A run is the number of seconds until the side menu closed. Three runs are needed and the 100 ms
// limit is inclusive, so 0.085, 0.09 and 0.1 pass together.
TEST(MenuTimingCheck, StraightDownWantsThreeRunsEachWithin100ms)
{
    const MenuTimingNote note = menuStraightDownNote({0.085, 0.09, 0.1}, {0.13});
    EXPECT_TRUE(note.holds);
    EXPECT_EQ(note.text, "straight down from Combine with to Break up song, 3 times: the side menu closed [\"85 ms\", "
                         "\"90 ms\", \"100 ms\"] after another row lit up ([\"130 ms\"] after the pointer left Combine "
                         "with)");
    // A run that never lit another row adds no number, so two good times still fail on the count.
    EXPECT_FALSE(menuStraightDownNote({0.085, 0.09}, {}).holds) << "a run that never lit another row";
    // 0.101 s is 101 ms, one over the limit, and that single slow run fails the note although the
    // other two are fine.
    EXPECT_FALSE(menuStraightDownNote({0.085, 0.09, 0.101}, {}).holds);
}

TEST(MenuTimingCheck, StoppedOffAndFade)
{
    // The two lines share both flags, so only the time decides: 0.28 s passes and 0.29 s doesn't.
    EXPECT_TRUE(menuStoppedNote(true, true, 0.28).holds);
    EXPECT_FALSE(menuStoppedNote(true, true, 0.29).holds);
    EXPECT_FALSE(menuStoppedNote(false, true, 0.1).holds);
    // An empty time means the menu didn't close. It has to fail and still give a readable
    // sentence, with "never" where the milliseconds would go.
    const MenuTimingNote never = menuStoppedNote(true, false, std::nullopt);
    EXPECT_FALSE(never.holds);
    EXPECT_TRUE(never.text.contains("), closed never after stopping (that row takes over after 120 ms, then 80 ms; "
                                    "before, 300 ms then 250 ms)"))
        << never.text.toStdString();
    // The longest time allowed off the menu lies between 250 ms, which passes, and 260 ms. The
    // line between them shows that a quick close of 100 ms fails too when the first flag is false.
    EXPECT_TRUE(menuOffNote(true, true, 0.25).holds);
    EXPECT_FALSE(menuOffNote(false, true, 0.1).holds) << "gone before 60 ms";
    EXPECT_FALSE(menuOffNote(true, true, 0.26).holds);
    const MenuTimingNote fade = menuFadeNote(0.045);
    EXPECT_TRUE(fade.holds);
    EXPECT_EQ(fade.text, "the menu's fade out: gone from the screen 45 ms after it was closed (40 ms; before, 80 ms)");
    // 121 ms is just past the fade's bound, and a fade with no time at all fails as well.
    EXPECT_FALSE(menuFadeNote(0.121).holds);
    EXPECT_FALSE(menuFadeNote(std::nullopt).holds);
    EXPECT_TRUE(menuTimingRulesNote().startsWith("old and new: side menu after another row lights up 250 ms to 80 ms;"));
}

} // namespace
} // namespace vellory::testing
