// The playback keys' routing as one table: the state of the app, the key and its modifiers,
// and what the key means there.
#include "app/app_under_test.h"
#include "app/playback_keys.h"
#include "model/tour/tour_state.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using A = PlaybackKeyAction;

// Baseline for the routing rows: the songs screen is up and the main window is the key one. Other
// facts keep the struct's own defaults, and rows such as "nothing loaded" rely on those being
// false. The rows "another screen" and "another window or none" each take back one of these two
// facts with a memo loaded, and Space then turns from playLoaded to pass.
PlaybackKeyFacts inside()
{
    PlaybackKeyFacts f;
    f.onSongs = true;
    f.mainWindowKey = true;
    return f;
}

TEST(PlaybackKeys, RouteEachKeyByTheStateOfTheApp)
{
    // Gives each row a fresh copy of the baseline with its own change applied, so no row sees
    // another's facts. The lambda handed in must take its argument by reference: one taking it by
    // value would still compile, but would change only its own copy and leave the baseline as it
    // was.
    const auto with = [](auto change) {
        PlaybackKeyFacts f = inside();
        change(f);
        return f;
    };
    const PlaybackKeyFacts none = inside();
    const PlaybackKeyFacts loaded = with([](auto &f) { f.memoLoaded = true; });
    // Each of these sets adds one fact to the one before it, so a pair of rows can pin down what
    // decides. Ctrl-Shift-S gives makeSnippet with `picked` and pass with `screen`, and
    // hasSelection is the only difference between them.
    const PlaybackKeyFacts screen = with([](auto &f) { f.memoLoaded = f.memoScreenUp = true; });
    const PlaybackKeyFacts picked = with([](auto &f) { f.memoLoaded = f.memoScreenUp = f.hasSelection = true; });
    // No memo is loaded here, so the rows using this set show what a key means to the song page
    // itself. With a memo loaded and a chapter behind, Alt-Left on a song page is chapterBack
    // instead of backFromSongPage.
    const PlaybackKeyFacts songPage = with([](auto &f) { f.onSongPage = f.songSelected = true; });
    const Qt::KeyboardModifiers no = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
                                alt = Qt::AltModifier, meta = Qt::MetaModifier;
    // Rows are filled by position, so a member moved or inserted here shifts the meaning of every
    // row. Several rows set facts that could call for two actions, to fix which one wins: Escape
    // with both whyOpen and memoScreenUp must give closeWhy, and with the tour running over the
    // memo screen it must give pass.
    const struct
    {
        const char *name;
        PlaybackKeyFacts facts;
        int key;
        // A keypad flag must make no difference (Right with it still skips forward), while an
        // extra Shift does: Alt-Right with a chapter ahead jumps, and Alt-Shift-Right passes.
        Qt::KeyboardModifiers mods;
        // True stands for a key held down. With a memo loaded, held Space is playLoaded again on
        // the songs screen but swallow on the memo screen, a result distinct from pass.
        bool repeat;
        A want;
    } cases[] = {
        {"nothing loaded: Space passes", none, Qt::Key_Space, no, false, A::pass},
        {"Space toggles the loaded memo", loaded, Qt::Key_Space, no, false, A::playLoaded},
        {"held Space toggles again on the songs screen", loaded, Qt::Key_Space, no, true, A::playLoaded},
        {"Space plays a selected memo first", with([](auto &f) { f.memoLoaded = f.otherMemoSelected = true; }),
         Qt::Key_Space, no, false, A::playSelected},
        {"Space on the memo screen", screen, Qt::Key_Space, no, false, A::spaceOnMemoScreen},
        {"held Space on the memo screen acts once", screen, Qt::Key_Space, no, true, A::swallow},
        {"Space pauses the song being heard", with([](auto &f) { f.hearingSong = true; }), Qt::Key_Space, no, false,
         A::hearSong},
        {"a control owning Space keeps it", with([](auto &f) { f.memoLoaded = f.spaceOwned = true; }), Qt::Key_Space,
         no, false, A::pass},
        {"Shift-Space passes", loaded, Qt::Key_Space, shift, false, A::pass},
        {"Ctrl-Space passes", loaded, Qt::Key_Space, ctrl, false, A::pass},
        {"Meta-Space passes", loaded, Qt::Key_Space, meta, false, A::pass},
        {"keypad flags are ignored", loaded, Qt::Key_Right, Qt::KeypadModifier, false, A::skipForward},
        {"Left skips back", loaded, Qt::Key_Left, no, false, A::skipBack},
        {"arrows pass with nothing loaded", none, Qt::Key_Left, no, false, A::pass},
        {"a focused slider keeps the arrows", with([](auto &f) { f.memoLoaded = f.slidersFocused = true; }),
         Qt::Key_Right, no, false, A::pass},
        {"Alt-Right jumps a chapter", with([](auto &f) { f.memoLoaded = f.chapterAhead = true; }), Qt::Key_Right, alt,
         false, A::chapterForward},
        {"Alt-Right with no chapter ahead passes", loaded, Qt::Key_Right, alt, false, A::pass},
        {"Alt-Left jumps back a chapter, on a song page too",
         with([](auto &f) { f.memoLoaded = f.chapterBehind = f.onSongPage = f.songSelected = true; }), Qt::Key_Left, alt,
         false, A::chapterBack},
        {"Alt-Left with no chapter behind goes back from a song page", songPage, Qt::Key_Left, alt, false,
         A::backFromSongPage},
        {"but not while the song's name is edited", with([](auto &f) { f.onSongPage = f.renamingSong = true; }),
         Qt::Key_Left, alt, false, A::pass},
        {"nor from the memo screen over it", with([](auto &f) { f.onSongPage = f.memoLoaded = f.memoScreenUp = true; }),
         Qt::Key_Left, alt, false, A::pass},
        {"Alt-Left off a song page passes", loaded, Qt::Key_Left, alt, false, A::pass},
        {"Alt-Shift-Right passes", loaded, Qt::Key_Right, alt | shift, false, A::pass},
        {"Shift-Right passes", loaded, Qt::Key_Right, shift, false, A::pass},
        {"Ctrl-Shift-S makes a snippet", picked, Qt::Key_S, ctrl | shift, false, A::makeSnippet},
        {"Ctrl-Shift-S without a selection passes", screen, Qt::Key_S, ctrl | shift, false, A::pass},
        {"Ctrl-C copies the selection", picked, Qt::Key_C, ctrl, false, A::copySelection},
        {"Ctrl-C on the memo screen without one passes", screen, Qt::Key_C, ctrl, false, A::pass},
        {"Ctrl-C on a song page copies the snippet", songPage, Qt::Key_C, ctrl, false, A::copySnippet},
        {"Ctrl-0 shows the whole memo", screen, Qt::Key_0, ctrl, false, A::wholeMemo},
        {"Ctrl-0 off the memo screen passes", loaded, Qt::Key_0, ctrl, false, A::pass},
        {"Ctrl-V pastes on a song page", songPage, Qt::Key_V, ctrl, false, A::pasteSnippet},
        {"V cycles stems", with([](auto &f) { f.memoLoaded = f.hasStems = true; }), Qt::Key_V, no, false,
         A::nextStemMode},
        {"V without stems passes", loaded, Qt::Key_V, no, false, A::pass},
        {"G jumps to a good bit", with([](auto &f) { f.memoLoaded = f.hasGoodBits = true; }), Qt::Key_G, no, false,
         A::nextGoodBit},
        {"G without good bits passes", loaded, Qt::Key_G, no, false, A::pass},
        {"Ctrl-I asks for the memo's info", loaded, Qt::Key_I, ctrl, false, A::memoInfo},
        {"L loops on the memo screen", screen, Qt::Key_L, no, false, A::toggleLoop},
        {"L off the memo screen passes", loaded, Qt::Key_L, no, false, A::pass},
        {"Escape closes the why panel first", with([](auto &f) { f.memoLoaded = f.memoScreenUp = f.whyOpen = true; }),
         Qt::Key_Escape, no, false, A::closeWhy},
        {"Escape closes the memo screen", screen, Qt::Key_Escape, no, false, A::closeMemoScreen},
        {"Escape clears ticks", with([](auto &f) { f.detailOrPicked = true; }), Qt::Key_Escape, no, false,
         A::clearTicks},
        {"Escape goes back from a song page", songPage, Qt::Key_Escape, no, false, A::backFromSongPage},
        {"not while its name is edited", with([](auto &f) { f.onSongPage = f.renamingSong = true; }), Qt::Key_Escape,
         no, false, A::pass},
        {"Shift-Escape passes", screen, Qt::Key_Escape, shift, false, A::pass},
        {"typing: every key passes", with([](auto &f) { f.memoLoaded = f.focusIsText = true; }), Qt::Key_Space, no,
         false, A::pass},
        {"Escape in the search field ends ticking",
         with([](auto &f) { f.ticking = f.focusIsText = f.searchFieldFocused = f.detailOrPicked = true; }),
         Qt::Key_Escape, no, false, A::clearTicks},
        {"Escape in another field does not",
         with([](auto &f) { f.ticking = f.focusIsText = f.detailOrPicked = true; }), Qt::Key_Escape, no, false,
         A::pass},
        {"the tour keeps its Escape", with([](auto &f) { f.tourRunning = true; f.memoScreenUp = f.memoLoaded = true; }),
         Qt::Key_Escape, no, false, A::pass},
        {"another screen: pass", with([](auto &f) { f.onSongs = false; f.memoLoaded = true; }), Qt::Key_Space, no,
         false, A::pass},
        {"input blocked: pass", with([](auto &f) { f.inputBlocked = f.memoLoaded = true; }), Qt::Key_Space, no,
         false, A::pass},
        {"another window or none: pass", with([](auto &f) { f.mainWindowKey = false; f.memoLoaded = true; }),
         Qt::Key_Space, no, false, A::pass},
        {"a sheet over the window: pass", with([](auto &f) { f.sheetAttached = f.memoLoaded = true; }),
         Qt::Key_Space, no, false, A::pass},
        {"a key of no row passes", loaded, Qt::Key_Q, no, false, A::pass},
    };
    // All rows fail at the same source line, so the row's name is printed to tell them apart.
    // EXPECT lets the remaining rows run after a mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(routePlaybackKey(c.facts, c.key, c.mods, c.repeat), c.want) << c.name;
}

// The question is put to the action alone, with no facts or key. Being chosen by the router is not
// enough for a yes: the table above gets chapterForward and pasteSnippet as routes, yet both must
// answer false here.
TEST(PlaybackKeys, OnlyTheKeysThatTakeForSureOverrideShortcuts)
{
    EXPECT_TRUE(playbackKeyAlwaysTakes(A::playLoaded));
    EXPECT_TRUE(playbackKeyAlwaysTakes(A::skipBack));
    EXPECT_FALSE(playbackKeyAlwaysTakes(A::pass));
    EXPECT_FALSE(playbackKeyAlwaysTakes(A::pasteSnippet));
    EXPECT_FALSE(playbackKeyAlwaysTakes(A::chapterForward));
}

// With no key window the harness may have keys read against the main window, but never
// while a sheet is attached to it.
TEST(PlaybackKeys, WithoutAKeyWindowTheMainWindowTakesKeysUnlessItHasASheet)
{
    // Neither widget is shown; they serve as two distinct addresses to compare. A QWidget needs a
    // QApplication to exist already, and this plain TEST makes none itself.
    QWidget active, main;
    const struct
    {
        const char *name;
        QWidget *active;
        // The first row has a sheet and still wants the active window, so a sheet counts only when
        // there is no key window. The last two rows differ in `sheet` alone, which turns the
        // answer from the main window to null.
        bool switchOn, sheet;
        QWidget *want;
    } cases[] = {
        {"the key window first", &active, true, true, &active},
        {"no key window, switch off", nullptr, false, false, nullptr},
        {"no key window, switch on", nullptr, true, false, &main},
        {"no key window, a sheet on the main window", nullptr, true, true, nullptr},
    };
    for (const auto &c : cases) {
        // The switch is reached through a reference and outlives the call, so it is set for each
        // row rather than carried over from the last.
        keysWithoutKeyWindow() = c.switchOn;
        EXPECT_EQ(keyWindowFor(c.active, &main, c.sheet), c.want) << c.name;
    }
    // The last row leaves the switch on, and later tests in the same process would inherit it. The
    // loop uses EXPECT so that a failing row still gets here; a failed ASSERT would return first.
    keysWithoutKeyWindow() = false;
}

// The facts the keys are routed by see the tour running, so its Escape is never taken for
// the page's, whichever key handler was installed first.
class PlaybackKeyFactsTest : public AppUnderTest
{
protected:
    // Ends the tour even when a failed ASSERT has left the test early, and does so before the base
    // class tears down. After a full run the tour has already been ended, so this is a second
    // call. `app` is checked because TearDown also runs after a set-up that failed.
    void TearDown() override
    {
        if (app)
            model().tour().end(false);
        AppUnderTest::TearDown();
    }
};

TEST_F(PlaybackKeyFactsTest, TheFactsSeeTheTourRunning)
{
    onPage(AppTab::home); // the tour starts from the main pages
    // Read before the start as well, so that a fact stuck at true cannot pass for one that follows
    // the tour.
    EXPECT_FALSE(playbackKeyFacts(model()).tourRunning);
    model().tour().start(model());
    // Stops here if the tour did not start; otherwise the next check would blame the facts for it.
    ASSERT_TRUE(model().tour().running());
    EXPECT_TRUE(playbackKeyFacts(model()).tourRunning);
    model().tour().end(false);
    // The facts are gathered anew by each call, so the end of the tour must show in them at once.
    EXPECT_FALSE(playbackKeyFacts(model()).tourRunning);
}

} // namespace
} // namespace vellory::testing
