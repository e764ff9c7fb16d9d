// The toast, the corner cards and the connections nudge on their own: a bare songs model and
// links that answer from memory. No app model is made.
#include "model/cornercards/corner_cards_model.h"

#include "model/area_alone_fixture.h"

#include <QSignalSpy>

namespace vellory::testing {
namespace {

// The rest of the app as the area sees it, with what the area asked of it.
struct FakeCornerCardsLinks final : CornerCardsLinks
{
    // These starting answers describe a listener on the home tab with nothing in the way, so a
    // card may show at once. A test then spoils one answer and leaves the rest as they are.
    bool active = true;
    Screen shown = Screen::songs;
    AppTab onTab = AppTab::home;
    bool covered = false;
    bool intro = false;
    bool idle = true;
    int connections = 2;
    std::optional<ToastAction> action;

    int whatHappenedOpened = 0;

    bool applicationActive() const override { return active; }
    Screen screen() const override { return shown; }
    AppTab tab() const override { return onTab; }
    bool pageCovered() const override { return covered; }
    bool introUp() const override { return intro; }
    void showWhatHappened() override { ++whatHappenedOpened; }
    bool listenerIdle() const override { return idle; }
    int shownConnectionsCount() override { return connections; }
    std::optional<ToastAction> toastAction() const override { return action; }
    void setToastAction(const std::optional<ToastAction> &shown) override { action = shown; }
};

class CornerCardsModelTest : public AreaAloneTest
{
protected:
    // Declared before the model that is given it: members are built in this order and torn down in
    // reverse, so the links outlive the model that asks them.
    FakeCornerCardsLinks links;
    CornerCardsModel area{clock, defaults, songs, links};
};

TEST_F(CornerCardsModelTest, ACardShowsOnlyWhenTheLinksSayTheUserCanSeeItAndAHeldOneWaitsItsChance)
{
    struct Case
    {
        const char *name;
        void (*block)(FakeCornerCardsLinks &);
    };
    const Case cases[] = {
        {"app in the background", [](FakeCornerCardsLinks &l) { l.active = false; }},
        {"the building screen", [](FakeCornerCardsLinks &l) { l.shown = Screen::sorting; }},
        {"the pages are covered", [](FakeCornerCardsLinks &l) { l.covered = true; }},
        {"the connections intro is up", [](FakeCornerCardsLinks &l) { l.intro = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeCornerCardsLinks held;
        CornerCardsModel model(clock, defaults, songs, held);
        // The block is set after the model is made, so the model has to ask its links at the
        // moment of the call and cannot rely on what they said at construction.
        c.block(held);
        model.showCornerCard(CornerCard{CornerCard::Kind::connections, 3});
        EXPECT_FALSE(model.cornerCard());
        // A card that is only held must leave the flag alone. It is written when the card really
        // comes up, as the check after the second round shows.
        EXPECT_FALSE(defaults.boolValue(QStringLiteral("connectionsNudged")));
        // Asking again while the block still stands must neither show the card nor lose it, since
        // the same card is expected further down.
        model.showWaitingCornerCard();
        EXPECT_FALSE(model.cornerCard());

        // Assigning a fresh fake in place lifts whichever block the case set, while the model
        // keeps looking at the same object.
        held = FakeCornerCardsLinks{};
        model.showWaitingCornerCard();
        EXPECT_EQ(model.cornerCard(), (CornerCard{CornerCard::Kind::connections, 3}));
        EXPECT_FALSE(model.cornerCardWaiting());
        EXPECT_TRUE(defaults.boolValue(QStringLiteral("connectionsNudged")));
        // The cases share the fixture's defaults, and the next one starts by expecting this flag
        // to be unset.
        defaults.setValue(QStringLiteral("connectionsNudged"), false);
    }
}

// Saves that fail are told once, with the disk's trouble when that is what it was.
TEST_F(CornerCardsModelTest, FailedSavesAreToldOnceInTheirOwnWords)
{
    struct Case
    {
        ErrorKind kind;
        const char *line;
    };
    const Case cases[] = {
        {ErrorKind::noSpace, "I couldn't save my work: the disk is full."},
        {ErrorKind::readOnly, "I couldn't save my work: my folder can't be written to."},
        {ErrorKind::noPermission, "I couldn't save my work: my folder can't be written to."},
        {ErrorKind::failed, "I couldn't save my work."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        FakeCornerCardsLinks seen;
        CornerCardsModel model(clock, defaults, songs, seen);
        QSignalSpy told(&model, &CornerCardsModel::saveTroubleChanged);
        model.tellSaveTrouble(Failure::of(c.kind, QStringLiteral("from the disk")));
        // The second failure must change nothing. After a readOnly failure the line stays the one
        // about the folder, not the full disk, and the history and the signal count stay at one.
        model.tellSaveTrouble(Failure::of(ErrorKind::noSpace, QStringLiteral("a later one")));
        EXPECT_EQ(model.saveTrouble(), QString::fromUtf8(c.line));
        EXPECT_EQ(model.toast(), QString::fromUtf8(c.line));
        EXPECT_EQ(model.toastHistory(), QStringList{QString::fromUtf8(c.line)}) << "told once";
        EXPECT_EQ(told.count(), 1);
    }
    // The wrapped failure of a save counts as the disk's.
    EXPECT_EQ(CornerCardsModel::saveTroubleLine(
                  Failure::of(ErrorKind::failed, "saving").wrapping(Failure::of(ErrorKind::noSpace, "full"))),
              QStringLiteral("I couldn't save my work: the disk is full."));
}

TEST_F(CornerCardsModelTest, ShowMeOpensWhatHappenedAndTheHeldCardComesTwoSecondsLater)
{
    area.showCornerCard(CornerCard{CornerCard::Kind::done, 24});
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("doneMomentShown")));
    area.showCornerCard(CornerCard{CornerCard::Kind::done, 30}); // one shows: this one waits
    ASSERT_TRUE(area.cornerCardWaiting());

    // Dismissing the first card opens the recap and leaves the corner empty for a while. At 1999
    // ms the held card is still out of sight, and at 2000 ms it appears with its own count, 30.
    area.dismissCornerCard();
    EXPECT_EQ(links.whatHappenedOpened, 1);
    EXPECT_FALSE(area.cornerCard());
    clock.advance(1999);
    EXPECT_FALSE(area.cornerCard());
    clock.advance(1);
    EXPECT_EQ(area.cornerCard(), (CornerCard{CornerCard::Kind::done, 30}));
}

TEST_F(CornerCardsModelTest, ToastsClearOnTheirOwnTimeAndTellChangedOncePerRealChange)
{
    QSignalSpy changed(&area, &CornerCardsModel::changed);
    area.showToast(QStringLiteral("One"), 3);
    // The same text again at the same moment: the history at the end holds "One" twice, yet
    // `changed` stays at 1 because what the user sees did not change.
    area.setToast(QStringLiteral("One"));
    EXPECT_EQ(changed.count(), 1);
    clock.advance(2999);
    EXPECT_EQ(area.toast(), QStringLiteral("One"));
    clock.advance(1);
    EXPECT_EQ(area.toast(), std::nullopt);
    EXPECT_EQ(changed.count(), 2);

    // An action toast is not cut short by the plain one's clearing, and leaves after 6 s.
    area.showToast(QStringLiteral("Two"), 3);
    const QUuid token = QUuid::createUuid();
    const ToastAction shown = area.showActionToast(QStringLiteral("Three"), token);
    EXPECT_EQ(links.action, shown);
    EXPECT_TRUE(area.toastCanUndo());
    // The toast "Two" was due to clear after 3 s. "Three" still standing at 5999 ms shows that the
    // older clearing does not take a newer toast with it.
    clock.advance(5999);
    EXPECT_EQ(area.toast(), QStringLiteral("Three"));
    clock.advance(1);
    EXPECT_EQ(area.toast(), std::nullopt);
    EXPECT_EQ(links.action, std::nullopt);
    EXPECT_EQ(area.toastHistory(), (QStringList{"One", "One", "Two", "Three"}));
}

TEST_F(CornerCardsModelTest, TheToastsUndoOfAStepThatIsNoLongerTheNewestSaysSo)
{
    // The token is made up on the spot and belongs to no step on the undo stack, so the undo has
    // nothing to step back to. The action is withdrawn and the explanation takes the toast's
    // place.
    area.showActionToast(QStringLiteral("Removed."), QUuid::createUuid());
    area.undoShownToast();
    EXPECT_EQ(links.action, std::nullopt);
    EXPECT_EQ(area.toast(), QStringLiteral("Something changed since. Ctrl+Z steps back one change at a time."));
}

TEST_F(CornerCardsModelTest, TheNudgeAsksTheLinksBeforeAndAfterItsWait)
{
    struct Case
    {
        const char *name;
        bool firstListenFinished;
        int connectionsBefore;
        AppTab tabAfter;
        bool idleAfter;
        bool shows;
    };
    const Case cases[] = {
        {"all clear", true, 2, AppTab::home, true, true},
        {"the first listen is not over", false, 2, AppTab::home, true, false},
        {"no connections shown", true, 0, AppTab::home, true, false},
        {"on the Connections page when it ends", true, 2, AppTab::connections, true, false},
        {"listening again when it ends", true, 2, AppTab::home, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case that showed its card has set this flag in the shared defaults. It is put
        // back so that each case is decided by its own row.
        defaults.setValue(QStringLiteral("connectionsNudged"), false);
        defaults.setValue(QStringLiteral("firstListenFinished"), c.firstListenFinished);
        FakeCornerCardsLinks answers;
        answers.connections = c.connectionsBefore;
        CornerCardsModel model(clock, defaults, songs, answers);
        model.scheduleConnectionsNudge();
        // The wait begins only when the first listen is over and at least one connection is shown.
        // In the other rows no timer runs, so the better answers given below come too late to
        // bring a card.
        EXPECT_EQ(model.nudgeTimer(), c.firstListenFinished && c.connectionsBefore > 0);
        // The count moves to 4 during the wait. The card must carry the number the links give when
        // the wait ends, not the 2 they gave when it began.
        answers.connections = 4;
        answers.onTab = c.tabAfter;
        answers.idle = c.idleAfter;
        clock.advance(30000);
        EXPECT_FALSE(model.nudgeTimer());
        EXPECT_EQ(model.cornerCard().has_value(), c.shows);
        if (c.shows)
            EXPECT_EQ(model.cornerCard()->count, 4);
    }
}

} // namespace
} // namespace vellory::testing
