// The page the main area shows, derived from the tab, the song page flag, the open demo and
// the selected song; and what makes two pages the same.
#include "model_fixture.h"

namespace vellory::testing {
namespace {

using PageKeyTest = ModelTest;

// On the songs tab the flag is asked first, then the demo, then the selected song. With the flag
// off, an open demo and a selected song still give the grid; with it on, the demo beats the song.
// The other tabs give their own page whatever the rest says.
TEST_F(PageKeyTest, TheCurrentPageFollowsTheNavigationState)
{
    const QUuid song = songID("song"), demo = songID("demo");
    struct Case
    {
        const char *name;
        AppTab tab;
        bool songPage;
        bool demoOpen;
        bool songSelected;
        PageKey expected;
    };
    const Case cases[] = {
        {"an open demo wins, even with no song", AppTab::songs, true, true, false, PageKey::demo(demo)},
        {"an open demo wins over the song", AppTab::songs, true, true, true, PageKey::demo(demo)},
        {"the song page flag off: the grid", AppTab::songs, false, true, true, PageKey::songsGrid()},
        {"the flag on with nothing selected: the grid", AppTab::songs, true, false, false, PageKey::songsGrid()},
        {"the selected song", AppTab::songs, true, false, true, PageKey::song(song)},
        {"Home reads nothing else", AppTab::home, true, true, true, PageKey::home()},
        {"Connections", AppTab::connections, true, false, true, PageKey::connections()},
        {"Sounds", AppTab::heard, false, false, false, PageKey::heard()},
        {"All", AppTab::all, true, false, true, PageKey::all()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        m.storeTab(c.tab);
        m.setShowingSongPage(c.songPage);
        // Only set when wanted: each row has a new model, so no demo is left open from the row
        // before.
        if (c.demoOpen)
            m.setOpenDemoID(demo);
        // Both arms need one type, hence the optional spelled out around the song.
        m.songs().setSelectedSongID(c.songSelected ? std::optional<QUuid>(song) : std::nullopt);
        EXPECT_TRUE(m.currentPage() == c.expected);
        app.reset();
    }
}

TEST_F(PageKeyTest, KeysAreEqualByKindAndIdAndBelongToATab)
{
    const QUuid a = songID("a"), b = songID("b");
    EXPECT_TRUE(PageKey::song(a) == PageKey::song(a));
    EXPECT_FALSE(PageKey::song(a) == PageKey::song(b));
    EXPECT_FALSE(PageKey::song(a) == PageKey::demo(a));
    EXPECT_TRUE(PageKey::home() == PageKey::home());
    EXPECT_FALSE(PageKey::home() == PageKey::songsGrid());
    EXPECT_EQ(qHash(PageKey::song(a)), qHash(PageKey::song(a)));
    // Unequal keys may share a hash in general. The id is the same in both here, so this holds the
    // hash to taking in the kind as well.
    EXPECT_NE(qHash(PageKey::song(a)), qHash(PageKey::demo(a)));

    // The grid, a song and a demo are three pages of the one songs tab.
    const std::pair<PageKey, AppTab> tabs[] = {
        {PageKey::home(), AppTab::home},         {PageKey::songsGrid(), AppTab::songs},
        {PageKey::song(a), AppTab::songs},       {PageKey::demo(b), AppTab::songs},
        {PageKey::connections(), AppTab::connections}, {PageKey::heard(), AppTab::heard},
        {PageKey::all(), AppTab::all},
    };
    for (const auto &[key, tab] : tabs)
        EXPECT_EQ(key.tab(), tab);
}

} // namespace
} // namespace vellory::testing
