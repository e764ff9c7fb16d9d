// Settling the new recordings that wait for listening: what gets filed, what the toast says,
// the rows of automatic placements and the undo of it all.
#include "model/arrivals/arrival_texts.h"
#include "model/takes/goodbits_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/arrivals/auto_sorted.h"
#include "model_fixture.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"

#include <QRegularExpression>

namespace vellory::testing {
namespace {

// A Listener with a run going.
class BusyListener : public test::FakeListener
{
public:
    // Reports a run that never ends, so settling has to decide memo by memo from the labels that
    // are in.
    bool isIdle() const override { return false; }
};

class SettleTest : public ModelTest
{
protected:
    // Songs "Harbour" and "Maple" and these arrivals waiting in Loose ideas.
    AppModel &waiting(const QList<Memo> &arrivals, bool busy = false)
    {
        // Maple's memo is called "x", so an arrival such as "Maple tree" can match the song by the
        // song's own name but not by the name of a memo in it.
        QList<Memo> memos{memo("h1", "Harbour 1", 60 * 24 * 20), memo("m1", "x", 60 * 24 * 30)};
        QStringList ids;
        for (const Memo &m : arrivals) {
            memos.append(m);
            ids.append(m.id);
        }
        // Has to be on disk before the model is built below, which starts from the saved songs and
        // loose ids.
        writeState(QStringLiteral("sort.json"),
                   sortOf({song("Harbour", {"h1"}), song("Maple", {"m1"})}, ids));
        std::unique_ptr<ListenerSeam> listener = std::make_unique<test::FakeListener>();
        if (busy)
            listener = std::make_unique<BusyListener>();
        app = std::make_unique<AppModel>(clock, Defaults::shared(), library.services(), std::move(listener), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(memos);
        // The memos are taken in first, so the waiting ids already belong to known memos.
        app->arrivals().setArrivals(QSet<QString>(ids.begin(), ids.end()));
        return *app;
    }
    bool logHas(const QRegularExpression &pattern) const
    {
        const QStringList lines = log.lines();
        // The pattern may match anywhere in a line, so callers needn't account for what a log line
        // starts with.
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return pattern.match(l).hasMatch(); });
    }
    QStringList songMemos(const QString &name) const
    {
        for (const Song &s : app->songs().state().songs)
            if (s.name == name)
                return s.memoIDs;
        // An unknown name gives an empty list, which fails a comparison with the expected memos
        // instead of crashing the test.
        return {};
    }
};

TEST_F(SettleTest, ConfidentMatchesAreFiledAndTheToastTellsWhatHappened)
{
    const QUuid harbour = songID("Harbour");
    // The toast points to a song when the filed memos share one. With Harbour and Maple both filed
    // there is no single song, so `toastSong` is empty though `rows` is 2. `rows` counts filed
    // memos: a junk or unmatched one adds none.
    struct Case
    {
        const char *name;
        QList<Memo> arrivals;
        QStringList junk;
        QStringList inHarbour; // after the settle
        QString toast;
        std::optional<QUuid> toastSong;
        int rows;
    } cases[] = {
        {"one name match", {memo("n1", "Harbour bridge")}, {}, {"h1", "n1"}, "New recording filed under Harbour.",
         harbour, 1},
        {"a match and a memo with nothing to go on",
         {memo("n1", "Harbour bridge"), memo("n2", "Untitled hum", 5)},
         {},
         {"h1", "n1"},
         "2 new recordings: 1 filed under Harbour, 1 added to Loose ideas.",
         harbour,
         1},
        {"two songs", {memo("n1", "Harbour bridge"), memo("n2", "Maple tree", 5)}, {}, {"h1", "n1"},
         "2 new recordings filed under their songs.", std::nullopt, 2},
        // "Probably nothing" is never filed, even with a name that matches.
        {"all set aside", {memo("n1", "Harbour bridge")}, {"n1"}, {"h1"}, "New recording set aside in Probably nothing.",
         std::nullopt, 0},
        {"one set aside, one filed", {memo("n1", "Harbour bridge"), memo("n2", "Maple tree", 5)}, {"n2"}, {"h1", "n1"},
         "2 new recordings: 1 filed under Harbour, 1 added to Loose ideas.", harbour, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dataFolder()).removeRecursively();
        // Must come before the next line, as it would wipe the setting that lets memos be filed at
        // all.
        Defaults::shared().resetForTests();
        Defaults::shared().setValue("keepNewMemosTidy", true);
        AppModel &m = waiting(c.arrivals);
        JunkReasons junk;
        for (const QString &id : c.junk)
            junk.insert(id, "Just talking");
        m.goodBitsModel().setJunkReasons(junk);
        // Cleared after the model is made, so the log holds just what settling writes.
        log.clear();
        m.arrivals().settleArrivals();
        EXPECT_TRUE(m.arrivals().arrivals().isEmpty());
        EXPECT_EQ(songMemos("Harbour"), c.inHarbour);
        EXPECT_EQ(m.cornerCards().toast(), c.toast);
        ASSERT_TRUE(m.connectionsUI().toastAction().has_value());
        EXPECT_EQ(m.connectionsUI().toastAction()->songID, c.toastSong);
        EXPECT_EQ(m.arrivals().autoSorted().size(), c.rows);
        // The file of placements appears with the first row and not before: a settle that files
        // nothing leaves no empty file behind.
        EXPECT_EQ(dataExists("autosorted.json"), c.rows > 0);
        // The number named is left open, while the arrivals and the filed ones are fixed. For a
        // match and an unmatched memo this looks for "settled: 2", any number named, and "filed
        // 1".
        EXPECT_TRUE(logHas(QRegularExpression(
            QStringLiteral("New recordings settled: %1, named \\d+, filed %2").arg(c.arrivals.size()).arg(c.rows))));
        app.reset();
    }
}

TEST_F(SettleTest, OnlyReadyArrivalsSettleAndSomeLeaveWithoutAWord)
{
    Defaults::shared().setValue("keepNewMemosTidy", true);
    // A run going: only the memo whose sound labels are in settles.
    AppModel &busy = waiting({memo("n1", "Harbour bridge"), memo("n2", "Maple tree", 5)}, true);
    // "n1" has just as good a name match, so the missing labels are the one reason it stays
    // behind.
    test::fake(busy.listener()).keptLabels().insert("n2", {});
    busy.arrivals().settleArrivals();
    EXPECT_EQ(busy.arrivals().arrivals(), QSet<QString>{"n1"});
    EXPECT_EQ(songMemos("Maple"), (QStringList{"m1", "n2"}));
    test::fake(busy.listener()).keptLabels().clear();
    // The first settle left its toast up; without clearing it the check below couldn't tell an old
    // toast from a new one.
    busy.cornerCards().setToast(std::nullopt);
    busy.arrivals().settleArrivals(); // nothing labelled: nothing happens
    EXPECT_EQ(busy.arrivals().arrivals(), QSet<QString>{"n1"});
    EXPECT_EQ(busy.cornerCards().toast(), std::nullopt);
    app.reset();

    const struct
    {
        const char *name;
        bool keepTidy;
        bool filedByHand;
    } quiet[] = {
        {"the setting switched off meanwhile", false, false},
        {"the user already filed it", true, true},
    };
    // Both rows must end quietly: the memo stops waiting, but no toast, file or log line is made.
    // They differ in why, the setting being off or the memo no longer being loose.
    for (const auto &c : quiet) {
        SCOPED_TRACE(c.name);
        Defaults::shared().setValue("keepNewMemosTidy", c.keepTidy);
        AppModel &m = waiting({memo("n1", "Harbour bridge")});
        // Filed under Maple although its name points to Harbour, so this is a choice that settling
        // might otherwise want to override.
        if (c.filedByHand)
            m.songs().moveMemos({"n1"}, songID("Maple"));
        // Taken away after the set-up, so finding the file later could only mean that this settle
        // wrote it.
        QFile::remove(stateFileLocation("autosorted.json"));
        log.clear();
        m.arrivals().settleArrivals();
        EXPECT_TRUE(m.arrivals().arrivals().isEmpty());
        EXPECT_EQ(m.cornerCards().toast(), std::nullopt);
        EXPECT_FALSE(dataExists("autosorted.json"));
        EXPECT_FALSE(logHas(QRegularExpression("New recordings settled")));
        app.reset();
    }
}

TEST_F(SettleTest, UndoPutsTheMemosAndTheEarlierRowsBack)
{
    Defaults::shared().setValue("keepNewMemosTidy", true);
    AppModel &m = waiting({memo("n1", "Harbour bridge")});
    // Stands for a placement from an earlier settle. The undo has to bring back this list as it
    // was, not simply empty it.
    const AutoSortedRows earlier{AutoSortedRow{"m1", songID("Maple"), "Maple", clock.now()}};
    m.arrivals().restoreAutoSorted(earlier);
    m.arrivals().settleArrivals();
    // The earlier row for "m1" plus the new one for "n1": settling adds to the list and doesn't
    // replace it.
    ASSERT_EQ(m.arrivals().autoSorted().size(), 2);
    const std::optional<QUuid> token = m.connectionsUI().toastAction()->token;
    ASSERT_TRUE(token.has_value());
    m.cornerCards().undoFromToast(*token);
    EXPECT_EQ(songMemos("Harbour"), QStringList{"h1"});
    EXPECT_TRUE(m.songs().state().looseIDs.contains("n1"));
    EXPECT_EQ(m.arrivals().autoSorted(), earlier);
    // Loads the rows again from what was saved, so the undo is checked beyond the list held in
    // memory.
    EXPECT_EQ(m.arrivals().loadAutoSorted(), earlier);
    EXPECT_TRUE(m.arrivals().arrivals().isEmpty()) << "undo does not make them wait again";
}

TEST(SettleExamplesTest, BuiltInExamplesHold)
{
    // The examples live beside the code they describe and report one result for the whole set, so
    // a failure here says which group broke but not which example.
    EXPECT_TRUE(settleAgeExamplesHold());
    EXPECT_TRUE(newRecordingTextExamplesHold());
}

} // namespace
} // namespace vellory::testing
