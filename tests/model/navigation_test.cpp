// Pages, song pages, the memo screen and its cut, and the narrow-window rule.
#include "model_fixture.h"
#include "model/navigation/navigation_model.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

namespace vellory::testing {
namespace {

using NavigationTest = ModelTest;

TEST_F(NavigationTest, ChangingThePage)
{
    struct Case
    {
        const char *name;
        AppTab from;
        bool songPage;
        bool demo;
        AppTab to;
        AppTab tab;
        bool showingSongPage;
        bool demoOpen;
    };
    // Pressing Songs again peels off one layer at a time: first the demo, with the song page left
    // open, then the song page. Going to another page closes the demo but keeps the song page
    // flag, while coming to Songs from elsewhere clears it.
    const Case cases[] = {
        {"Songs opens on the grid", AppTab::home, true, false, AppTab::songs, AppTab::songs, false, false},
        {"Songs again closes the demo first", AppTab::songs, true, true, AppTab::songs, AppTab::songs, true, false},
        {"Songs again then closes the song page", AppTab::songs, true, false, AppTab::songs, AppTab::songs, false, false},
        {"another page closes the demo", AppTab::songs, true, true, AppTab::all, AppTab::all, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        // The starting page, song page and demo are put in place first, so that setTab is the one
        // step judged.
        m.storeTab(c.from);
        m.setShowingSongPage(c.songPage);
        if (c.demo)
            m.setOpenDemoID(songID("demo"));
        m.songs().setSelectedMemoIDs({"a"});
        m.setTab(c.to);
        EXPECT_EQ(m.tab(), c.tab);
        EXPECT_EQ(m.showingSongPage(), c.showingSongPage);
        EXPECT_EQ(m.openDemoID().has_value(), c.demoOpen);
        // Without this the next make() would build its model while the old one was still alive,
        // since assigning to app destroys the old one last.
        app.reset();
    }
}

TEST_F(NavigationTest, TheMemoScreenCut)
{
    int studyClosed = 0;
    // make() takes the library's services as they are. A test that swaps one of them has to copy
    // the set, change it and build the model by hand.
    AppServices services = library.services();
    services.closeMemoStudy = [&] { ++studyClosed; };
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    AppModel &m = *app;

    // The same page again: the memo screen goes at once.
    m.setShowingBigPlayer(true);
    m.navigation().showTab(AppTab::home);
    EXPECT_FALSE(m.showingBigPlayer());
    // The memo study is closed along with the memo screen, through the service replaced above.
    EXPECT_EQ(studyClosed, 1);

    // Another page: the memo screen stays 1.5 s over it, the cut clears 1 s later.
    m.setShowingBigPlayer(true);
    m.navigation().showTab(AppTab::all);
    EXPECT_TRUE(m.navigation().memoScreenCut());
    // One millisecond short of the cut, so the next step shows the exact moment it acts.
    clock.advance(1499);
    EXPECT_TRUE(m.showingBigPlayer());
    clock.advance(1);
    EXPECT_FALSE(m.showingBigPlayer());
    EXPECT_TRUE(m.navigation().memoScreenCut());
    clock.advance(1000);
    EXPECT_FALSE(m.navigation().memoScreenCut());

    // Two changes 1 s apart: only the second cut acts, 1.5 s after it.
    m.setShowingBigPlayer(true);
    m.navigation().showTab(AppTab::home);
    clock.advance(1000);
    m.navigation().showTab(AppTab::connections);
    // Counting from the first change, the clock is now at 2000. The first cut would have acted at
    // 1500, so a screen still up shows that it was dropped. The second acts at 2500, and its flag
    // clears at 3500.
    clock.advance(1000);
    EXPECT_TRUE(m.showingBigPlayer());
    clock.advance(500);
    EXPECT_FALSE(m.showingBigPlayer());
    clock.advance(1000);
    EXPECT_FALSE(m.navigation().memoScreenCut());
}

TEST_F(NavigationTest, OpeningSongsAndDemos)
{
    QList<QUuid> touched;
    AppServices services = library.services();
    services.touchSong = [&](const QUuid &id) { touched.append(id); };
    // Three kinds of answer: a proper song key, text that is no id, and nothing at all. Only the
    // first can lead to a song.
    services.demoSongID = [](const QUuid &demo) -> std::optional<QString> {
        if (demo == songID("demo"))
            return songKey(songID("Summer"));
        if (demo == songID("broken"))
            return QStringLiteral("not a uuid");
        return std::nullopt;
    };
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    AppModel &m = *app;
    m.songs().takeInLibrary({memo("a", "a")});

    // A memo stands in the detail panel beforehand, so that openSong has something to clear.
    m.setDetail(Detail::memo("a"));
    m.openSong(songID("Summer"), true);
    EXPECT_EQ(m.tab(), AppTab::songs);
    EXPECT_TRUE(m.showingSongPage());
    EXPECT_FALSE(m.detail().has_value());
    EXPECT_EQ(m.navigation().focusSongToken(), 1);
    // Opening the song already shown still raises the token, so a repeated request can be told
    // from no request.
    m.openSong(songID("Summer"), true);
    EXPECT_EQ(m.navigation().focusSongToken(), 2);
    m.openSong(SongsModel::looseIdeasID(), false);
    // Both opens of Summer were passed on, but the loose ideas were not: their page has an id
    // without being a song to touch.
    EXPECT_EQ(touched, (QList<QUuid>{songID("Summer"), songID("Summer")}));

    // A demo of the song shown opens without reopening the page.
    m.openSong(songID("Summer"), false);
    // The page has just gone back from the loose ideas to Summer, which may move the token itself.
    // It is read only now, so that any later difference comes from openDemo.
    const int token = m.navigation().focusSongToken();
    m.openDemo(songID("demo"));
    EXPECT_EQ(m.openDemoID(), songID("demo"));
    EXPECT_EQ(m.navigation().focusSongToken(), token);
    // A key that cannot be read and a demo with no song are both passed over, and the demo already
    // open stays open.
    m.openDemo(songID("broken"));
    m.openDemo(songID("missing"));
    EXPECT_EQ(m.openDemoID(), songID("demo"));
}

TEST_F(NavigationTest, ANarrowWindowClosesThePanelFirst)
{
    struct Case
    {
        const char *name;
        bool narrow;
        bool panel;
        bool waits;
    };
    const Case cases[] = {
        {"narrow with a panel", true, true, true},
        {"wide with a panel", false, true, false},
        {"narrow without a panel", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        m.navigation().setNarrowWindow(c.narrow);
        // In the whole model the panel is the detail, so setting a memo there is what makes a
        // narrow window wait.
        if (c.panel)
            m.setDetail(Detail::memo("a"));
        int ran = 0;
        EXPECT_EQ(m.navigation().closePanelIfNarrow([&] { ++ran; }), c.waits);
        // The callback waits 350 ms. At 349 it must not have run even when the panel is closing.
        clock.advance(349);
        EXPECT_EQ(ran, 0);
        clock.advance(1);
        EXPECT_EQ(ran, c.waits ? 1 : 0);
        // The model goes before the next round builds its own, so two are never alive over the
        // same clock and settings.
        app.reset();
    }
}

} // namespace
} // namespace vellory::testing
