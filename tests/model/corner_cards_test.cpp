/*
 * Checks when a corner card may appear and what becomes of one that may not. A refused card goes
 * to a single waiting place and is tried again by showWaitingCornerCard() or by the delay that
 * follows a dismissal. The tests start from onMainPages(), where nothing blocks a card, and then
 * spoil one condition or let two cards compete. The stored connectionsNudged flag must follow the
 * moment a connections card really shows.
 */
#include "model/model_fixture.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "support/fake_first_run_windows.h"

#include <gtest/gtest.h>
#include <optional>

namespace vellory::testing {
namespace {

const CornerCard kDone{CornerCard::Kind::done, 24};
const CornerCard kConnections{CornerCard::Kind::connections, 3};

class CornerCardsTest : public ModelTest
{
protected:
    // Each call replaces windows with a fake tied to the new model's firstRun(), so
    // windows->active has to be set after this call; an earlier setting is lost.
    AppModel &onMainPages()
    {
        AppModel &m = make();
        windows.emplace(m.firstRun());
        m.setScreen(Screen::songs);
        return m;
    }
    // Optional because it can only be built once a model exists. As a member of the derived class
    // it is destroyed before the fixture's app.
    std::optional<test::FakeFirstRunWindows> windows;
};

TEST_F(CornerCardsTest, ACardShowsOnlyWhenTheUserCanSeeIt)
{
    struct Case
    {
        const char *name;
        bool active;
        Screen screen;
        bool sheet;
        bool intro;
        bool shows;
    };
    // Each case after the first spoils exactly one condition, so a failure points at the check
    // that is missing. A card that is refused must be waiting, not dropped.
    const Case cases[] = {
        {"everything clear", true, Screen::songs, false, false, true},
        {"app in the background", false, Screen::songs, false, false, false},
        {"the building screen", true, Screen::sorting, false, false, false},
        {"a sheet covers the page", true, Screen::songs, true, false, false},
        {"the connections intro is up", true, Screen::songs, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        AppModel &m = onMainPages();
        windows->active = c.active;
        m.setScreen(c.screen);
        m.navigation().setShowingTidy(c.sheet);
        m.navigation().setIntroUp(c.intro);
        m.cornerCards().showCornerCard(kConnections);
        EXPECT_EQ(m.cornerCards().cornerCard().has_value(), c.shows);
        EXPECT_EQ(m.cornerCards().cornerCardWaiting().has_value(), !c.shows);
        // Written only when the connections card really shows.
        EXPECT_EQ(Defaults::shared().boolValue("connectionsNudged"), c.shows);
        app.reset();
        windows->active = true;
    }
}

TEST_F(CornerCardsTest, ADoneCardTakesTheWaitingPlaceAConnectionsCardOnlyAnEmptyOne)
{
    AppModel &m = onMainPages();
    windows->active = false;
    m.cornerCards().showCornerCard(kDone);
    m.cornerCards().showCornerCard(kConnections);
    EXPECT_EQ(m.cornerCards().cornerCardWaiting(), kDone);

    AppModel &other = onMainPages();
    windows->active = false;
    other.cornerCards().showCornerCard(kConnections);
    // The 9 differs from the 3 in kConnections, to show which of the two cards kept the place.
    other.cornerCards().showCornerCard(CornerCard{CornerCard::Kind::connections, 9});
    EXPECT_EQ(other.cornerCards().cornerCardWaiting(), kConnections);
    other.cornerCards().showCornerCard(kDone);
    EXPECT_EQ(other.cornerCards().cornerCardWaiting(), kDone);
    EXPECT_FALSE(Defaults::shared().boolValue("connectionsNudged"));

    // The waiting card shows at its next chance, and only then is the nudge recorded.
    other.cornerCards().showWaitingCornerCard();
    EXPECT_EQ(other.cornerCards().cornerCard(), std::nullopt);
    windows->active = true;
    other.cornerCards().showWaitingCornerCard();
    EXPECT_EQ(other.cornerCards().cornerCard(), kDone);
    EXPECT_EQ(other.cornerCards().cornerCardWaiting(), std::nullopt);
}

TEST_F(CornerCardsTest, ACardThatArrivesWhileAnotherShowsWaitsForIt)
{
    AppModel &m = onMainPages();
    m.cornerCards().showCornerCard(kDone);
    m.cornerCards().showCornerCard(kConnections);
    EXPECT_EQ(m.cornerCards().cornerCard(), kDone);
    EXPECT_EQ(m.cornerCards().cornerCardWaiting(), kConnections);
    EXPECT_FALSE(Defaults::shared().boolValue("connectionsNudged"));
}

TEST_F(CornerCardsTest, ShowMeOpensWhatHappenedAndAWaitingCardStaysBehindTheSheet)
{
    AppModel &m = onMainPages();
    m.cornerCards().showCornerCard(kDone);
    m.cornerCards().showCornerCard(kConnections);
    // Dismissing the done card opens the what-happened sheet and starts a 2 s delay. When that
    // ends the sheet is still up, so the connections card stays in the waiting place.
    m.cornerCards().dismissCornerCard();
    EXPECT_EQ(m.cornerCards().cornerCard(), std::nullopt);
    EXPECT_TRUE(m.navigation().showingWhatHappened());
    clock.advance(2000);
    EXPECT_EQ(m.cornerCards().cornerCard(), std::nullopt) << "the what-happened sheet covers the page";
    m.navigation().setShowingWhatHappened(false);
    // No card is showing now, yet this dismissal starts a fresh 2 s delay. The sheet is put down
    // once more so that the delay ends on a free page: nothing at 1999 ms, the card at 2000.
    m.cornerCards().dismissCornerCard();
    m.navigation().setShowingWhatHappened(false);
    clock.advance(1999);
    EXPECT_EQ(m.cornerCards().cornerCard(), std::nullopt);
    clock.advance(1);
    EXPECT_EQ(m.cornerCards().cornerCard(), kConnections);
}

TEST_F(CornerCardsTest, TheUseWatchIsInstalledOnce)
{
    AppModel &m = onMainPages();
    EXPECT_FALSE(m.cornerCards().watchingUse());
    m.cornerCards().startWatchingUse();
    // A repeated call must leave the watch on; it does not work as a toggle.
    m.cornerCards().startWatchingUse();
    EXPECT_TRUE(m.cornerCards().watchingUse());
}

} // namespace
} // namespace vellory::testing
