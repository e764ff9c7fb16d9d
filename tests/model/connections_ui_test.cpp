/*
 * Drives the connections state through a whole AppModel and a clock that the tests move by hand.
 * The first tests cover the ids that are new on a visit and the cards that fade out of the leaving
 * list, the next ones the toasts with their undo tokens, and the last ones the nudge card that
 * comes up after a wait. A test builds the model with make() or inside(), acts on it, advances the
 * clock to just before and just onto a deadline, and reads the result back. Defaults::shared()
 * outlives each model, so tests prepare it before a build or reset it between cases.
 */
#include "model/connections/connections_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/navigation/navigation_model.h"
#include "model_fixture.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

namespace vellory::testing {
namespace {

class ConnectionsUITest : public ModelTest
{
protected:
    ConnectionsUI &ui() { return app->connectionsUI(); }
    // Reads the raw stored value, not the model's own set, so a test can tell what was written
    // from what is merely remembered.
    QStringList stored() { return Defaults::shared().value(QStringLiteral("connectionsSeen")).toStringList(); }
    // The id comes from makeID, so a card built twice from the same two memos stands for the same
    // connection. NotTheSameKeepsTheCardInItsPlaceWhileItLeaves relies on this: it builds one for
    // the file and another for the call.
    static Connection card(const QString &a, const QString &b)
    {
        Connection c;
        c.kind = Connection::memoToMemo;
        c.memoA = a;
        c.memoB = b;
        c.id = Connection::makeID(c.kind, a, b);
        return c;
    }
};

TEST_F(ConnectionsUITest, VisitsMarkNewIdsInPageOrderAndStoreTheSeenSetSorted)
{
    make();
    QSignalSpy told(&ui(), &ConnectionsUI::newThisVisitChanged);
    ui().beginVisit({"b", "a"});
    EXPECT_EQ(ui().newThisVisit(), (QStringList{"b", "a"}));
    EXPECT_EQ(stored(), (QStringList{"a", "b"}));

    // Only known ids: nothing new, nothing written.
    Defaults::shared().remove(QStringLiteral("connectionsSeen"));
    // With the key removed, a write of any kind would bring it back. The ids still count as known
    // because the model keeps its own set in memory.
    ui().beginVisit({"a", "b"});
    EXPECT_TRUE(ui().newThisVisit().isEmpty());
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("connectionsSeen")));

    ui().noteNew({"a", "b"});
    EXPECT_TRUE(ui().newThisVisit().isEmpty());
    ui().beginVisit({"c"});
    // "c" is already new from beginVisit and "a" was seen earlier, so only "d" and "e" are
    // appended, giving c, d, e. The store then gets the full set again, although its key had been
    // removed.
    ui().noteNew({"c", "d", "a", "e"});
    EXPECT_EQ(ui().newThisVisit(), (QStringList{"c", "d", "e"}));
    EXPECT_EQ(stored(), (QStringList{"a", "b", "c", "d", "e"}));

    // An equal value tells nobody.
    const qsizetype before = told.size();
    ui().setNewThisVisit(ui().newThisVisit());
    EXPECT_EQ(told.size(), before);
}

TEST_F(ConnectionsUITest, TheSeenSetIsReadBackAndAnythingButAListOfStringsReadsAsEmpty)
{
    // A plain toStringList() would not pass these cases: Qt turns the text "x" into a list of one
    // and the number 3 into "3". One wrong element also voids the whole list, so the "x" beside
    // the 3 is lost too.
    struct Case
    {
        const char *name;
        QVariant stored;
        QSet<QString> seen;
    } cases[] = {
        {"a list of strings", QStringList{"x", "y"}, {"x", "y"}},
        {"text", QStringLiteral("x"), {}},
        {"a number", 12, {}},
        {"a list with a number in it", QVariantList{QStringLiteral("x"), 3}, {}},
        {"missing", QVariant(), {}},
    };
    for (const Case &c : cases) {
        // Stored before make(), because a model that is already running holds its own set and
        // would not show what is read from the store.
        Defaults::shared().setValue(QStringLiteral("connectionsSeen"), c.stored);
        make();
        EXPECT_EQ(ui().seen(), c.seen) << c.name;
    }
}

TEST_F(ConnectionsUITest, ALeavingCardFadesClosesAndGoesOnTheClock)
{
    // With motion the card fades, closes and is gone 1870 ms after it was added. With reduced
    // motion neither step runs and it goes at 1500 ms. Emptying the list at 1 s must also stop the
    // steps that were still to come.
    struct Case
    {
        const char *name;
        bool reduceMotion;
        std::function<void(ConnectionsUI &)> meanwhile; // at 1 s
        QStringList steps;
        qint64 goneAt; // ms after adding; 0: the card left before its steps
    } cases[] = {
        {"plain", false, nullptr, {"fade", "close"}, 1870},
        {"reduce motion", true, nullptr, {}, 1500},
        {"emptied in the wait", false, [](ConnectionsUI &u) { u.setLeaving({}); }, {}, 0},
    };
    QStringList steps;
    ConnectionsUI::leavingStepHook() = [&](const QString &step) { steps << step; };
    for (const Case &c : cases) {
        steps.clear();
        make();
        ui().setReduceMotion([&] { return c.reduceMotion; });
        ui().addLeavingCard("c1", card("m1", "m2"), std::nullopt, 2, "Not the same. It won't come back.");
        ASSERT_EQ(ui().leaving().size(), 1) << c.name;
        EXPECT_FALSE(ui().leaving()[0].fading);
        clock.advance(1000);
        if (c.meanwhile)
            c.meanwhile(ui());
        if (c.goneAt == 0) {
            clock.advance(2000);
            EXPECT_TRUE(ui().leaving().isEmpty()) << c.name;
        } else {
            // One second has already passed, so the plain case advances 1870 - 1000 - 1 = 869 ms
            // and stands at 1869 ms, the last moment the card may still be there. The single
            // millisecond further down then removes it.
            clock.advance(c.goneAt - 1000 - 1);
            ASSERT_EQ(ui().leaving().size(), 1) << c.name;
            EXPECT_EQ(ui().leaving()[0].collapsing, !c.reduceMotion) << c.name;
            EXPECT_EQ(ui().leaving()[0].fading, !c.reduceMotion) << c.name;
            clock.advance(1);
            EXPECT_TRUE(ui().leaving().isEmpty()) << c.name;
        }
        EXPECT_EQ(steps, c.steps) << c.name;
        app.reset();
    }
    // The hook is static and its lambda holds steps by reference, so it is cleared before steps
    // goes out of scope.
    ConnectionsUI::leavingStepHook() = nullptr;
}

TEST_F(ConnectionsUITest, ASecondCardWithTheSameIdReplacesTheFirstAndTheFirstSequenceRemovesIt)
{
    make();
    ui().setReduceMotion([] { return false; });
    ui().addLeavingCard("c1", card("m1", "m2"), std::nullopt, 0, "first");
    ui().addLeavingCard("c2", card("m3", "m4"), std::nullopt, 1, "other");
    clock.advance(1000);
    ui().addLeavingCard("c1", card("m1", "m2"), std::nullopt, 0, "second");
    // The old "c1" is taken out and the new one appended, so the list reads c2, c1. Its order is
    // that of arrival, not of the index passed in, which is 0 for "c1" and 1 for "c2".
    ASSERT_EQ(ui().leaving().size(), 2);
    EXPECT_EQ(ui().leaving()[1].message, "second");
    EXPECT_EQ(ui().leaving()[0].id, "c2");
    // The first sequence finds the new card by id and takes it away on its own time.
    clock.advance(870);
    ASSERT_EQ(ui().leaving().size(), 0);
}

TEST_F(ConnectionsUITest, NotTheSameKeepsTheCardInItsPlaceWhileItLeaves)
{
    make({memo("m1", "One", 1), memo("m2", "Two", 2)});
    ConnectionsFile file;
    file.connections = {card("m1", "m2")};
    app->relations().setConnectionsReady(true);
    app->relations().setConnectionsFile(file);
    // Here the leaving card is added by notTheSame itself, not by the test. Index 0 is the place
    // the pair held as the only connection in the file.
    app->relations().connections().notTheSame(card("m1", "m2"));
    ASSERT_EQ(ui().leaving().size(), 1);
    EXPECT_EQ(ui().leaving()[0].message, "Not the same. It won't come back.");
    EXPECT_EQ(ui().leaving()[0].index, 0);
}

// ---- the app-wide toast ----------------------------------------------------------------------

TEST_F(ConnectionsUITest, ActionToastsExpireSixSecondsAfterTheirOwnRaiseUnlessReplaced)
{
    make();
    const QUuid song = QUuid::createUuid();
    const ToastAction first = app->cornerCards().showActionToast("One.", std::nullopt, song);
    EXPECT_EQ(app->cornerCards().toast(), "One.");
    clock.advance(2000);
    // Raised at 2 s, so it is due at 8 s. The first toast's expiry still falls at 6 s and must
    // leave this one alone, which is why the two ids have to differ.
    const ToastAction second = app->cornerCards().showActionToast("Two.", std::nullopt, std::nullopt, song);
    EXPECT_EQ(ui().toastAction(), second);
    EXPECT_NE(first.id, second.id);
    clock.advance(4000); // 6 s after the first: nothing
    EXPECT_EQ(ui().toastAction(), second);
    EXPECT_EQ(app->cornerCards().toast(), "Two.");
    clock.advance(2000);
    EXPECT_FALSE(ui().toastAction());
    EXPECT_FALSE(app->cornerCards().toast());

    // A plain toast over a pending action: the action goes at its time, the text stays.
    app->cornerCards().showActionToast("Three.", std::nullopt, song);
    app->cornerCards().setToast(QStringLiteral("Plain."));
    EXPECT_FALSE(app->cornerCards().toastCanUndo());
    clock.advance(6000);
    EXPECT_FALSE(ui().toastAction());
    EXPECT_EQ(app->cornerCards().toast(), "Plain.");

    // Raised over its own text: the text stays and the action is the new one.
    app->cornerCards().setToast(QStringLiteral("Four."));
    const ToastAction four = app->cornerCards().showActionToast("Four.", std::nullopt, song);
    EXPECT_EQ(ui().toastAction(), four);
    EXPECT_EQ(app->cornerCards().toast(), "Four.");
}

TEST_F(ConnectionsUITest, UndoFromTheToastUndoesOnlyWhileItsChangeIsTheNewest)
{
    make({memo("m1", "One", 1), memo("m2", "Two", 2)});
    const auto made = app->songs().makeSong({QStringLiteral("m1")});
    ASSERT_TRUE(made);
    // The second half of makeSong's result is the undo token. While it names the newest change,
    // undoFromToast takes the song back and clears both the toast text and the action.
    app->cornerCards().showActionToast("Made.", made->second);
    app->cornerCards().undoFromToast(made->second);
    EXPECT_TRUE(app->songs().state().songs.isEmpty());
    EXPECT_FALSE(app->cornerCards().toast());
    EXPECT_FALSE(ui().toastAction());

    const auto again = app->songs().makeSong({QStringLiteral("m1")});
    ASSERT_TRUE(again);
    app->cornerCards().showActionToast("Made.", again->second);
    // This change is now the newest, so the token in again no longer is. Undoing with it must
    // touch neither song; it drops the action and shows a message that goes after 3 s, not the 6 s
    // of an action toast.
    ASSERT_TRUE(app->songs().makeSong({QStringLiteral("m2")}));
    app->cornerCards().undoFromToast(again->second);
    EXPECT_EQ(app->songs().state().songs.size(), 2) << "both changes stay";
    EXPECT_EQ(app->cornerCards().toast(), "Something changed since. Ctrl+Z steps back one change at a time.");
    EXPECT_FALSE(ui().toastAction());
    clock.advance(3000);
    EXPECT_FALSE(app->cornerCards().toast());

    // An unknown token gives the same message.
    app->cornerCards().undoFromToast(QUuid::createUuid());
    EXPECT_EQ(app->cornerCards().toast(), "Something changed since. Ctrl+Z steps back one change at a time.");
}

// ---- the connections nudge -----------------------------------------------------------------

class NudgeTest : public ConnectionsUITest
{
protected:
    // Lets a test switch the listener between idle and busy in the middle of a wait.
    struct BusyListener : test::FakeListener
    {
        bool busy = false;
        bool isIdle() const override { return !busy; }
    };
    // Not owned: inside() moves the listener into the model, so this pointer is good only until
    // app is reset or rebuilt.
    BusyListener *listener = nullptr;

    // Builds the model by hand instead of through make(), to pass in the BusyListener. The
    // returned reference ends with app. Call resetForTests() before this, never after, because the
    // finished first listen is stored here and no nudge wait starts without it.
    AppModel &inside(int connectionCount = 2)
    {
        auto seam = std::make_unique<BusyListener>();
        listener = seam.get();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::move(seam), std::make_unique<test::FakePlayer>(), AppStores::process());
        QList<Memo> memos;
        QStringList loose;
        ConnectionsFile file;
        // Each connection takes two fresh memos: a count of 2 gives m0 with m1 and m2 with m3.
        // That count is the 2 the tests expect on the corner card.
        for (int i = 0; i < connectionCount * 2; i += 2) {
            const QString a = QStringLiteral("m%1").arg(i), b = QStringLiteral("m%1").arg(i + 1);
            memos << memo(a, a, i) << memo(b, b, i + 1);
            loose << a << b;
            Connection c = card(a, b);
            c.origin = Connection::lyric;
            file.connections << c;
        }
        app->songs().takeInLibrary(memos);
        app->songs().setState(sortOf({}, loose));
        app->relations().setConnectionsFile(file);
        app->setScreen(Screen::songs);
        Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
        return *app;
    }
    bool nudged() { return Defaults::shared().boolValue(QStringLiteral("connectionsNudged")); }
};

TEST_F(NudgeTest, TheNudgeWaitsThirtySecondsOrTheSwitchesWhenAboveZero)
{
    // The setting is in seconds: 5 waits 5000 ms. Text that reads as a number counts as one, while
    // zero, negative values and other text fall back to 30 s.
    struct Case
    {
        const char *name;
        QVariant after;
        qint64 waitMs;
    } cases[] = {
        {"5", 5, 5000},
        {"0", 0, 30000},
        {"-1", -1, 30000},
        {"text", QStringLiteral("soon"), 30000},
        {"a launch switch", QStringLiteral("5"), 5000},
    };
    for (const Case &c : cases) {
        Defaults::shared().resetForTests();
        Defaults::shared().setValue(QStringLiteral("devNudgeAfter"), c.after);
        AppModel &m = inside();
        m.cornerCards().scheduleConnectionsNudge();
        m.cornerCards().scheduleConnectionsNudge(); // a second Home visit starts no second wait
        ASSERT_TRUE(m.cornerCards().nudgeTimer()) << c.name;
        clock.advance(c.waitMs - 1);
        EXPECT_FALSE(m.cornerCards().cornerCard()) << c.name;
        clock.advance(1);
        EXPECT_EQ(m.cornerCards().cornerCard(), (CornerCard{CornerCard::Kind::connections, 2})) << c.name;
        EXPECT_TRUE(nudged()) << c.name;
        EXPECT_FALSE(m.cornerCards().nudgeTimer());
        // The card is taken away so that only the stored connectionsNudged flag is left to stop
        // the next schedule call.
        m.cornerCards().setCornerCard(std::nullopt);
        m.cornerCards().scheduleConnectionsNudge();
        EXPECT_FALSE(m.cornerCards().nudgeTimer()) << "once per installation";
        app.reset();
    }
}

TEST_F(NudgeTest, NoCardWhenTheWaitEndsOnConnectionsWhileListeningOrUnderASheet)
{
    // The lambdas are made before any model exists. They capture this and look up app and listener
    // when called, so each acts on the model built in its own round.
    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    } cases[] = {
        {"on the Connections page", [this] { app->storeTab(AppTab::connections); }},
        {"a listen running", [this] { listener->busy = true; }},
        {"a sheet up", [this] { app->navigation().setShowingFeedback(true); }},
    };
    for (const Case &c : cases) {
        Defaults::shared().resetForTests();
        AppModel &m = inside();
        m.cornerCards().scheduleConnectionsNudge();
        c.meanwhile();
        clock.advance(30000);
        EXPECT_FALSE(m.cornerCards().cornerCard()) << c.name;
        EXPECT_FALSE(nudged()) << c.name << ": only a card that shows counts";
        app.reset();
    }
    // Under a sheet the card waits and shows once the page is free.
    Defaults::shared().resetForTests();
    AppModel &held = inside();
    held.cornerCards().scheduleConnectionsNudge();
    held.navigation().setShowingFeedback(true);
    clock.advance(30000);
    held.navigation().setShowingFeedback(false);
    // The wait is already over, so the card comes from the waiting place. The flag is written at
    // this point, not when the time ran out under the sheet.
    held.cornerCards().showWaitingCornerCard();
    EXPECT_EQ(held.cornerCards().cornerCard(), (CornerCard{CornerCard::Kind::connections, 2}));
    EXPECT_TRUE(nudged());
    app.reset();
    // Before the first listen has finished no wait starts.
    Defaults::shared().resetForTests();
    AppModel &m = inside();
    // Set after inside(), which stores true. The same model starts a wait once the value is true
    // again, so the flag is read at each schedule call.
    Defaults::shared().setValue(QStringLiteral("firstListenFinished"), false);
    m.cornerCards().scheduleConnectionsNudge();
    EXPECT_FALSE(m.cornerCards().nudgeTimer());
    Defaults::shared().setValue(QStringLiteral("firstListenFinished"), true);
    m.cornerCards().scheduleConnectionsNudge();
    EXPECT_TRUE(m.cornerCards().nudgeTimer());
}

} // namespace
} // namespace vellory::testing
