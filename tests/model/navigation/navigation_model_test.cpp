// The windows' area on its own: its own clock and links that answer from memory. No app
// model is made.
#include "model/navigation/navigation_model.h"

#include "model/area_alone_fixture.h"
#include "platform/clock.h"
#include "support/fake_navigation_links.h"

#include <QList>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

namespace vellory::testing {
namespace {

// Runs the model against fake links that record what it asks for. links is declared before area,
// so the area built on it is destroyed first.
class NavigationAlone : public AreaAloneTest
{
protected:
    NavigationModel &make()
    {
        // The new area is built before the old one is destroyed, and a reference from an earlier
        // make() is dead afterwards.
        area = std::make_unique<NavigationModel>(clock, links);
        return *area;
    }

    test::FakeNavigationLinks links;
    std::unique_ptr<NavigationModel> area;
};

TEST_F(NavigationAlone, ATabChangedUnderTheMemoScreenCutsItLater)
{
    NavigationModel &m = make();
    m.showTab(AppTab::all);
    EXPECT_EQ(links.tabsSet, QList<AppTab>{AppTab::all});
    EXPECT_FALSE(m.memoScreenCut()) << "no memo screen: only the tab";

    // The test raises the memo screen by hand in the links. The area learns of it by asking them,
    // and asks them to take it down when the time is up.
    links.memoScreen = true;
    m.showTab(AppTab::home);
    EXPECT_TRUE(m.memoScreenCut());
    clock.advance(NavigationModel::memoScreenCutAfterMs - 1);
    EXPECT_EQ(links.memoScreensTakenDown, 0) << "the screen stays over the new page a while";
    clock.advance(1);
    EXPECT_EQ(links.memoScreensTakenDown, 1);
    // Taking the screen down does not end the cut. The flag stays up for another second, so the
    // two moments are checked apart.
    EXPECT_TRUE(m.memoScreenCut());
    clock.advance(1000);
    EXPECT_FALSE(m.memoScreenCut()) << "the cut settles a second later";

    // A second tab before the cut: only the newest one counts, from its own start.
    links.memoScreen = true;
    m.showTab(AppTab::all);
    clock.advance(1000);
    m.showTab(AppTab::home);
    // With a cut 1500 ms after a change, the first would have come at 1500 and the second comes at
    // 2500. The clock stands at 2499 here, so a count still at 1 shows the first one was dropped.
    clock.advance(NavigationModel::memoScreenCutAfterMs - 1);
    EXPECT_EQ(links.memoScreensTakenDown, 1);
    clock.advance(1);
    EXPECT_EQ(links.memoScreensTakenDown, 2);

    // The same page only leaves the screen, at once.
    links.memoScreen = true;
    // The cut of the previous change is still settling at this point. Leaving by the same page
    // takes the screen down without a wait and clears that flag as well.
    m.showTab(AppTab::home);
    EXPECT_EQ(links.memoScreensTakenDown, 3);
    EXPECT_FALSE(m.memoScreenCut());
}

TEST_F(NavigationAlone, LeavingTheMemoScreenKeepsTheCutOnlyWhenAsked)
{
    NavigationModel &m = make();
    links.memoScreen = true;
    m.showTab(AppTab::all);
    ASSERT_TRUE(m.memoScreenCut());
    // Passing true takes the screen down now but leaves the flag up. The cut that showTab had set
    // going must then not take a screen down a second time.
    m.leaveMemoScreen(true);
    EXPECT_TRUE(m.memoScreenCut());
    EXPECT_EQ(links.memoScreensTakenDown, 1);
    clock.advance(NavigationModel::memoScreenCutAfterMs);
    EXPECT_EQ(links.memoScreensTakenDown, 1) << "nothing is left to cut";
    // The screen is already gone, yet passing false still clears the flag.
    m.leaveMemoScreen(false);
    EXPECT_FALSE(m.memoScreenCut());

    m.closeMemoScreen();
    EXPECT_EQ(links.memoScreensTakenDown, 1) << "closing with no memo screen asks nothing";
}

TEST_F(NavigationAlone, ANarrowWindowClosesItsPanelFirstThroughTheLinks)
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
        // Assigning in place empties the counters but keeps the same object, which the area of the
        // round before still refers to until make() replaces it.
        links = {};
        links.panel = c.panel;
        NavigationModel &m = make();
        m.setNarrowWindow(c.narrow);
        int ran = 0;
        // The answer tells the caller who goes on. True means the area runs the callback 350 ms
        // later; false means it never will, and the caller must carry on itself.
        EXPECT_EQ(m.closePanelIfNarrow([&] { ++ran; }), c.waits);
        EXPECT_EQ(links.panelsClosed, c.waits ? 1 : 0);
        EXPECT_EQ(links.panel, c.panel && !c.waits) << "a panel a wide window shows stays";
        clock.advance(349);
        EXPECT_EQ(ran, 0) << "the caller goes on at once, or after the panel slid away";
        clock.advance(1);
        EXPECT_EQ(ran, c.waits ? 1 : 0);
    }
}

TEST_F(NavigationAlone, AnAreaGoneBeforeThePanelClosedRunsNothing)
{
    links.panel = true;
    NavigationModel &m = make();
    m.setNarrowWindow(true);
    int ran = 0;
    ASSERT_TRUE(m.closePanelIfNarrow([&] { ++ran; }));
    // The area dies with the callback still waiting. The clock then passes well beyond the 350 ms,
    // so a wait that outlived its area would show up in ran.
    area.reset();
    clock.advance(1000);
    EXPECT_EQ(ran, 0);
}

TEST_F(NavigationAlone, EveryFlagTellsChangedOnlyWhenItReallyChanges)
{
    NavigationModel &m = make();
    QSignalSpy changed(&m, &NavigationModel::changed);
    using Setter = void (NavigationModel::*)(const bool &);
    using Getter = const bool &(NavigationModel::*)() const;
    // Setters and getters are held as member pointers, so a flag fits this table only if it takes
    // and returns const bool &. A new flag of that shape needs just one more row.
    const struct
    {
        const char *name;
        Setter set;
        Getter get;
    } flags[] = {
        {"tidy", &NavigationModel::setShowingTidy, &NavigationModel::showingTidy},
        {"feedback", &NavigationModel::setShowingFeedback, &NavigationModel::showingFeedback},
        {"wrapped", &NavigationModel::setShowingWrapped, &NavigationModel::showingWrapped},
        {"attached sheet", &NavigationModel::setSheetAttached, &NavigationModel::sheetAttached},
        {"menu", &NavigationModel::setMenuOpen, &NavigationModel::menuOpen},
        {"window in front", &NavigationModel::setWindowInFront, &NavigationModel::windowInFront},
        {"popover", &NavigationModel::setPopoverUp, &NavigationModel::popoverUp},
        {"intro", &NavigationModel::setIntroUp, &NavigationModel::introUp},
        {"settings behind", &NavigationModel::setSettingsBehind, &NavigationModel::settingsBehind},
        {"narrow", &NavigationModel::setNarrowWindow, &NavigationModel::narrowWindow},
    };
    for (const auto &f : flags) {
        SCOPED_TRACE(f.name);
        // One spy serves all the rows, so the signals of the flag before are emptied first. Every
        // flag is also expected to start out false, which makes the first set(false) no change.
        changed.clear();
        EXPECT_FALSE((m.*f.get)());
        (m.*f.set)(false);
        EXPECT_EQ(changed.count(), 0) << "the same value";
        (m.*f.set)(true);
        (m.*f.set)(true);
        EXPECT_TRUE((m.*f.get)());
        EXPECT_EQ(changed.count(), 1);
        (m.*f.set)(false);
        // Going back to false is a real change and gives the second signal.
        EXPECT_EQ(changed.count(), 2);
    }
}

} // namespace
} // namespace vellory::testing
