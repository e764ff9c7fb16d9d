// Settling the new recordings that waited for listening: what is ready, what is filed under a
// song, set aside or left loose, the toast that says so, the placement rows and their undo.
#include "model/arrivals/auto_sorted.h"
#include "model/takes/goodbits_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model_fixture.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

namespace vellory::testing {
namespace {

// A Listener with a run under way.
class BusyListener : public test::FakeListener
{
public:
    // Never idle, which stands for listening still going on. Arrivals then have to be heard one by
    // one before they may settle, whereas with the plain fake they settle together.
    bool isIdle() const override { return false; }
};

class SettleArrivalsTest : public ModelTest
{
protected:
    // The song "Harbour" (one memo, "Harbour 1") and these arrivals waiting in Loose ideas.
    AppModel &withArrivals(const QList<Memo> &arrivals, bool tidy, bool busy = false)
    {
        // Set on every call, so a row can't inherit the choice of the row before it.
        Defaults::shared().setValue("keepNewMemosTidy", tidy);
        QList<Memo> memos{memo("s0", "Harbour 1", 60 * 24 * 10)};
        QStringList loose;
        for (const Memo &m : arrivals) {
            memos.append(m);
            loose.append(m.id);
        }
        // Written before the model is made, so that the model starts with the song and the loose
        // arrivals already in place.
        writeState(QStringLiteral("sort.json"), sortOf({song("Harbour", {"s0"})}, loose));
        std::unique_ptr<ListenerSeam> listener = std::make_unique<test::FakeListener>();
        if (busy)
            listener = std::make_unique<BusyListener>();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::move(listener), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        // Comes after the intake, so the ids put in the waiting set belong to memos the model
        // already knows.
        app->arrivals().setArrivals(QSet<QString>(loose.cbegin(), loose.cend()));
        return *app;
    }
    bool settledLogged() const
    {
        const QStringList lines = log.lines();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [](const QString &l) { return l.startsWith("New recordings settled: "); });
    }
};

TEST_F(SettleArrivalsTest, WhatComesOfTheArrivalsAndWhatTheToastSays)
{
    struct Case
    {
        const char *name;
        bool tidy;
        QStringList junk;
        std::optional<QString> toast;
        QStringList inHarbour; // the song's memos after the settle
    };
    // The same two memos arrive in each row; the setting and the junk list alone differ. "Harbour
    // bridge" matches the song by name and "Untitled hum" matches nothing. The second and fourth
    // rows expect one toast, since a junk "hum" beside a filed memo is counted as added to Loose
    // ideas.
    const Case cases[] = {
        {"tidying off: they leave the waiting set, nothing else", false, {}, std::nullopt, {"s0"}},
        {"a name match is filed", true, {"hum"}, "2 new recordings: 1 filed under Harbour, 1 added to Loose ideas.",
         {"s0", "new"}},
        {"a memo set aside is never filed", true, {"new", "hum"}, "2 new recordings set aside in Probably nothing.",
         {"s0"}},
        {"one without a match stays loose, told alike", true, {},
         "2 new recordings: 1 filed under Harbour, 1 added to Loose ideas.", {"s0", "new"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row saved and logged. A leftover sort state or a line about
        // settling would otherwise answer for this row.
        QDir(dataFolder()).removeRecursively();
        log.clear();
        AppModel &m = withArrivals({memo("new", "Harbour bridge", 1), memo("hum", "Untitled hum", 2)}, c.tidy);
        JunkReasons junk;
        for (const QString &id : c.junk)
            junk.insert(id, "Silent");
        // The reasons must be in place before settling, because they decide whether a memo with a
        // matching name may be filed.
        m.goodBitsModel().setJunkReasons(junk);
        m.arrivals().settleArrivals();
        EXPECT_TRUE(m.arrivals().arrivals().isEmpty());
        if (c.toast) {
            EXPECT_EQ(m.cornerCards().toast(), c.toast);
        }
        EXPECT_EQ(m.songs().state().songs.first().memoIDs, c.inHarbour);
        EXPECT_EQ(settledLogged(), c.tidy);
        if (!c.tidy) {
            EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
        }
        // The model goes before the next row wipes the data folder it works in.
        app.reset();
    }
}

TEST_F(SettleArrivalsTest, AFiledMemoGetsItsRowAndOneUndoTakesBoth)
{
    AppModel &m = withArrivals({memo("new", "Harbour bridge", 1)}, true);
    m.arrivals().settleArrivals();
    EXPECT_EQ(m.cornerCards().toast(), "New recording filed under Harbour.");
    ASSERT_TRUE(m.connectionsUI().toastAction());
    // A copy, because the undo below works on the same toast state that this action comes from.
    const ToastAction action = *m.connectionsUI().toastAction();
    EXPECT_EQ(action.songID, songID("Harbour"));
    ASSERT_TRUE(action.token);
    ASSERT_EQ(m.arrivals().autoSorted().size(), 1);
    EXPECT_EQ(m.arrivals().autoSorted().first().memoID, "new");
    EXPECT_EQ(m.arrivals().autoSorted().first().songName, "Harbour");
    EXPECT_TRUE(dataExists("autosorted.json"));

    // One token takes back both the filing and its placement row, so the two can't drift apart.
    m.cornerCards().undoFromToast(*action.token);
    EXPECT_EQ(m.songs().state().songs.first().memoIDs, QStringList{"s0"});
    EXPECT_TRUE(m.songs().state().looseIDs.contains("new"));
    EXPECT_TRUE(m.arrivals().autoSorted().isEmpty());
    // Read from the file instead of the model, to show that the row is gone on disk too.
    EXPECT_TRUE(readAutoSorted(clock.now()).isEmpty()) << "the file was written back";
    EXPECT_TRUE(m.arrivals().arrivals().isEmpty()) << "undo does not make it wait again";

    // The toast goes by the test clock, so moving that clock on is what makes it expire; nothing
    // really waits.
    clock.advance(6000);
    EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
}

TEST_F(SettleArrivalsTest, SeveralArrivalsOfOneSongAreFiledOldestFirstEqualDatesByID)
{
    // Given out of order on purpose. By date "a" (1) comes first, then "b1" and "b2" (both 2,
    // settled by id), then "c" (3), all behind the song's own "s0".
    AppModel &m = withArrivals({memo("c", "Harbour bridge", 3), memo("a", "Harbour verse", 1),
                                memo("b2", "Harbour chorus", 2), memo("b1", "Harbour outro", 2)},
                               true);
    m.arrivals().settleArrivals();
    EXPECT_EQ(m.songs().state().songs.first().memoIDs, (QStringList{"s0", "a", "b1", "b2", "c"}));
    EXPECT_EQ(m.songs().undoStack().size(), 1) << "the filing is one step";
}

TEST_F(SettleArrivalsTest, WhileListeningRunsOnlyHeardArrivalsSettle)
{
    AppModel &m = withArrivals({memo("new", "Harbour bridge", 1), memo("hum", "Untitled hum", 2)}, true, true);
    m.arrivals().settleArrivals();
    EXPECT_EQ(m.arrivals().arrivals(), (QSet<QString>{"new", "hum"})) << "none heard yet";
    EXPECT_FALSE(settledLogged());

    // An empty list of labels is enough: having an entry at all is what marks the memo as heard.
    // "hum" has none and goes on waiting.
    test::fake(m.listener()).keptLabels().insert("new", {});
    m.arrivals().settleArrivals();
    EXPECT_EQ(m.arrivals().arrivals(), QSet<QString>{"hum"});
    EXPECT_EQ(m.songs().state().songs.first().memoIDs, (QStringList{"s0", "new"}));
}

} // namespace
} // namespace vellory::testing
