// The Listener's callbacks on the app model: the heavy pass's order, the labels chapters may
// carry, and the finish with its steps in order under a held sleep lock.
#include "model/arrivals/arrivals_model.h"
#include "model/clock_sleep.h"
#include "model/takes/goodbits_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "model_fixture.h"
#include "support/eventually.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "model/listening/listening_model.h"
#include "model/owned_listener.h"
#include "model/play_log.h"
#include "support/memo_ids.h"

#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

using ListeningTest = ModelTest;

// Size decides first and the name breaks ties: Gamma has five memos, while Alpha and Beta have
// three each and come in that order although Beta is listed first. The loose memo moves from the
// head of the list to its end.
TEST_F(ListeningTest, TheBiggestSongsAreHeardFirstAndLooseMemosLast)
{
    const QList<Memo> memos{memo("l1", "Loose"), memo("a1", "A"), memo("b1", "B"), memo("g1", "G"),
                            memo("a2", "A"), memo("g2", "G"), memo("b2", "B"), memo("a3", "A"),
                            memo("g3", "G"), memo("b3", "B"), memo("g4", "G"), memo("g5", "G")};
    AppModel &m = make(memos, sortOf({song("Beta", {"b1", "b2", "b3"}), song("Gamma", {"g1", "g2", "g3", "g4", "g5"}),
                                      song("Alpha", {"a1", "a2", "a3"})},
                                     {"l1"}));
    // heavyListenOrder works out the order whether or not the listener is wired. heavyOrder is
    // what the listener calls, and it hands the list back untouched until wiring.
    EXPECT_EQ(idsOf(m.listening().heavyListenOrder(memos)),
              (QStringList{"g1", "g2", "g3", "g4", "g5", "a1", "a2", "a3", "b1", "b2", "b3", "l1"}));

    // Not wired yet: the Listener's own order stays.
    EXPECT_EQ(idsOf(m.listening().heavyOrder(memos)), idsOf(memos));
    // No value at all, as opposed to an empty list, which would say that the library has no memos.
    EXPECT_EQ(m.listening().libraryIDs(), std::nullopt);
    m.listening().wireListener();
    EXPECT_EQ(idsOf(m.listening().heavyOrder(memos)), idsOf(m.listening().heavyListenOrder(memos)));
    EXPECT_EQ(m.listening().libraryCount(), memos.size());
}

// Home's strip and the listening pill read the Listener's published progress, which settles
// after the run has told its end: each change of phase is told as a change of the model (a run
// over a few damaged files ends in a moment, and nothing else may change after it).
TEST_F(ListeningTest, TheListenersPhaseChangesAreToldAsChangesOfTheModel)
{
    // Has to be set before make(), which builds the model around it. The cast below is unchecked
    // and holds only because the listener really is an OwnedListener.
    nextListener = OwnedListener::forApp(Clock::shared());
    AppModel &m = make();
    Listener &real = static_cast<OwnedListener &>(m.listener()).real();
    int told = 0;
    // Connected after the model is built, so changes told during its making are not counted.
    QObject::connect(&m, &AppModel::changed, [&] { ++told; });
    struct Step
    {
        const char *name;
        ListenProgress::Phase phase;
        int done;
        bool tells;
    };
    // The steps build on each other, since each is judged against the phase the one before left.
    // Going from 0 to 1 done within Quick tells nothing; the four steps that enter another phase
    // do.
    const Step steps[] = {
        {"a run starts", ListenProgress::Phase::Quick, 0, true},
        {"a memo further on", ListenProgress::Phase::Quick, 1, false},
        {"the heavy pass", ListenProgress::Phase::Heavy, 1, true},
        {"all in", ListenProgress::Phase::Done, 2, true},
        {"back to rest", ListenProgress::Phase::Idle, 0, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ListenProgress progress;
        progress.phase = step.phase;
        progress.done = step.done;
        progress.total = 2;
        const int before = told;
        real.setProgressForChecks(progress);
        EXPECT_EQ(m.listener().progress().phase, step.phase);
        // Asks whether anything was told in this step, not how often, so more than one signal for
        // a phase change is allowed.
        EXPECT_EQ(told > before, step.tells);
    }
}

// x belongs to both songs but is heard once. It is first in the list given, yet comes out behind
// a1 and a2 and ahead of b1.
TEST_F(ListeningTest, AMemoInTwoSongsTakesTheLaterSongsPlace)
{
    const QList<Memo> memos{memo("x", "X"), memo("b1", "B"), memo("a1", "A"), memo("a2", "A")};
    AppModel &m = make(memos, sortOf({song("Big", {"a1", "a2", "x"}), song("Small", {"b1", "x"})}));
    EXPECT_EQ(idsOf(m.listening().heavyListenOrder(memos)), (QStringList{"a1", "a2", "x", "b1"}));
}

TEST_F(ListeningTest, ChapterLabelsKeepTheNineAndAddTalking)
{
    struct Case
    {
        const char *name;
        QStringList labels;
        std::optional<QStringList> stemLabels;
        // Talking is added only when at least one label is left after the filter. With Cowbell
        // alone the result is no value, not a set holding just Talking.
        std::optional<QSet<QString>> expected;
    };
    const Case cases[] = {
        {"a sung memo", {"Vocals", "Cowbell"}, std::nullopt, QSet<QString>{"Vocals", "Talking"}},
        {"only labels outside the nine", {"Cowbell"}, std::nullopt, std::nullopt},
        {"no labels", {}, std::nullopt, std::nullopt},
        {"the stems' labels win", {"Vocals"}, QStringList{"Guitar"}, QSet<QString>{"Guitar", "Talking"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AppModel &m = make();
        test::fake(m.listener()).keptLabels().insert("m", c.labels);
        // A stem record's labels replace the kept ones and are not merged with them: Vocals is
        // stored in the last case and must be missing from the result.
        if (c.stemLabels) {
            StemRecord record;
            record.shown = *c.stemLabels;
            test::fake(m.listener()).keptStems().insert("m", record);
        }
        EXPECT_EQ(m.listening().chapterLabels("m"), c.expected);
        // Ends this case's model before the next make(), so that two never exist side by side.
        app.reset();
    }
}

// Records the finish's steps; the connections check takes 100 ms on the test clock.
struct FinishSteps
{
    // The services installed below hold a pointer to this object, so it must stay where it is and
    // outlive every step that may still run.
    QStringList steps;

    void install(AppServices &s, Clock &clock)
    {
        // The name is recorded as soon as the check is called, before the coroutine first
        // suspends. The list therefore shows when a check began, not when it ended.
        s.checkConnections = [this, &clock]() -> QCoro::Task<void> {
            steps.append("check");
            // A named local lives in the coroutine's frame, so it stays valid while the check is
            // suspended. Time passes only when the test advances the clock.
            const ClockSleep pause{clock, 100, nullptr};
            co_await pause;
        };
        // Capturing the bare pointer is fine for string literals, which last as long as the
        // program; a temporary string would leave it dangling.
        const auto step = [this](const char *name) { return [this, name] { steps.append(name); }; };
        s.markConnectionsSettled = step("settled");
        s.refreshJunkReasons = step("junk");
        s.nameWaitingMemos = step("names");
        s.settleArrivals = step("arrivals");
        s.fillStyles = step("styles");
        s.remakeChapters = step("chapters");
        s.firstListenFinished = step("first listen");
        s.checkMilestones = step("milestones");
        s.logLibrarySummary = step("summary");
    }
};

TEST_F(ListeningTest, TheFinishRunsItsStepsInOrderWhileHoldingOn)
{
    // This goes at the end of the test body while app, a fixture member, lives on. Both finishes
    // must therefore have run out before the test returns.
    FinishSteps finish;
    AppServices services = library.services();
    finish.install(services, clock);
    // Built by hand instead of with make(), because the recording services must be in place when
    // the model is constructed.
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    AppModel &m = *app;
    m.listening().wireListener();

    m.listening().onFinished();
    // While the check runs the finish holds on, and its connections are not ready yet.
    EXPECT_EQ(m.listening().finishingHolds(), 1);
    EXPECT_TRUE(m.listening().holdingSleep());
    // Readiness waits for the check to end, so nobody reads connections that are still being
    // worked out.
    EXPECT_FALSE(m.relations().connectionsReady());
    m.listening().onFinished(); // a second finish overlaps the first
    EXPECT_EQ(m.listening().finishingHolds(), 2);
    // Both checks began at the same moment on the clock, so a single advance of 100 ms ends both.
    clock.advance(100);
    EXPECT_EQ(m.listening().finishingHolds(), 0);
    EXPECT_FALSE(m.listening().holdingSleep());
    EXPECT_TRUE(m.relations().connectionsReady());
    // Each finish counts as a round of its own, even when two overlap.
    EXPECT_EQ(m.listening().connectionsRound(), 2);
    const QStringList one{"settled", "arrivals", "styles", "chapters", "first listen", "milestones", "summary"};
    // Each call records its first three steps at once, so those groups stand one after the other.
    // After the wait, the first finish runs all its later steps before the second starts its own;
    // the two never interleave.
    EXPECT_EQ(finish.steps, QStringList({"junk", "names", "check", "junk", "names", "check"}) + one + one);
    // The finish writes this line even when there are no loose memos to count.
    EXPECT_TRUE(log.contains("Suggestions: 0 of 0 loose memos"));
}

TEST_F(ListeningTest, SuggestionsNameTheLooseMemosThatLookLikeASong)
{
    AppModel &m = make({memo("a", "Summer"), memo("l", "hum")}, sortOf({song("Summer", {"a"})}, {"l"}));
    // A copy, so the added connection has no effect until setConnectionsFile hands it back.
    ConnectionsFile file = m.relations().connectionsFile();
    Connection c;
    c.kind = Connection::memoToSong;
    c.memoA = "l";
    c.memoB = "a";
    // The song is named by songB; memoB is only the memo in that song which l resembles.
    c.songB = songID("Summer");
    file.connections.append(c);
    m.relations().setConnectionsFile(file);
    // No finish has run in this test, so readiness is set by hand.
    m.relations().setConnectionsReady(true);
    m.listening().logSuggestions();
    EXPECT_TRUE(log.contains("Suggestions: 1 of 1 loose memos"));
    EXPECT_TRUE(log.contains("Suggestion: hum () might be Summer"));
}

// The suggestions line counts the offers the Loose ideas rows show ("This could be …"), by
// whichever rule each is made, and only those.
TEST_F(ListeningTest, TheSuggestionsLineCountsTheOffersTheLooseRowsShow)
{
    struct Case
    {
        const char *name;
        // Also names a song that is not in the sort: "Winter" gives a connection whose song cannot
        // be found, and so no offer.
        std::optional<QString> tiedTo; // a memo-to-song connection of "l"
        bool playedBefore;             // "l" arrived, recorded ten minutes after Summer played here
        bool damaged;
        std::optional<QString> offered;
    };
    const Case cases[] = {
        {"a connection to a song", QStringLiteral("Summer"), false, false, QStringLiteral("Summer")},
        {"recorded while a song played here", std::nullopt, true, false, QStringLiteral("Summer")},
        {"a connection to a song that is gone", QStringLiteral("Winter"), false, false, std::nullopt},
        {"a damaged memo with a connection", QStringLiteral("Summer"), false, true, std::nullopt},
        {"nothing points anywhere", std::nullopt, false, false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The numbers are minutes: a at 0, b at 28800 (day 20) and l at 86400 (day 60).
        AppModel &m = make({memo("a", "Summer 1", 0), memo("b", "Summer 2", 20 * 24 * 60), memo("l", "hum", 60 * 24 * 60)},
                           sortOf({song("Summer", {"a", "b"})}, {"l"}));
        if (c.tiedTo) {
            ConnectionsFile file;
            Connection tie;
            tie.id = QStringLiteral("memoToSong|l");
            tie.kind = Connection::memoToSong;
            tie.memoA = "l";
            tie.memoB = "a";
            tie.songB = songID(*c.tiedTo);
            tie.score = 0.8;
            file.connections = {tie};
            m.relations().setConnectionsFile(file);
        }
        // Set in every case, even without a connection, so that a missing offer is never just a
        // matter of readiness.
        m.relations().setConnectionsReady(true);
        if (c.playedBefore) {
            // The play log alone would not make l a new arrival, so the case sets up both.
            m.newMemos().markArrived({"l"}, clock.now());
            m.arrivals().playLog().add(songID("Summer"), minute(60 * 24 * 60).addSecs(-600));
        }
        if (c.damaged) {
            // The failed read is written straight into the listener's data, which tells the model
            // nothing; the refresh after it makes the model take it in.
            test::fake(m.listener()).junk().failedReads = QMap<QString, JunkProfile>{{"l", JunkProfile{}}};
            m.listening().refreshJunkReasons();
        }
        const std::optional<std::pair<QUuid, QString>> row = m.relations().looksLikeSong("l");
        // Checked before the log, so a failure shows whether the row's offer or the line about it
        // is wrong. Only the song's name is compared.
        ASSERT_EQ(row ? std::optional<QString>(row->second) : std::nullopt, c.offered) << "what the row offers";
        // Drops whatever was logged while the case was set up, so that only the call below can
        // satisfy the checks.
        log.clear();
        m.listening().logSuggestions();
        EXPECT_TRUE(log.contains(QStringLiteral("Suggestions: %1 of 1 loose memos").arg(c.offered ? 1 : 0)))
            << log.lines().join(" | ").toStdString();
        // Comparing two booleans also catches a suggestion logged where none is offered, which a
        // plain check for the line would miss.
        EXPECT_EQ(log.contains(QStringLiteral("Suggestion: hum () might be Summer")), c.offered.has_value());
        app.reset();
        // Removed after the model has gone and before the next is made, so this case's
        // connections, arrivals and plays cannot be loaded into the next.
        QDir(dataFolder()).removeRecursively();
    }
}

TEST_F(ListeningTest, HeavyProgressSetsSilentLooseMemosAsideUntilTheUserKeepsOne)
{
    AppModel &m = make({memo("a", "Summer"), memo("quiet", "New Recording"), memo("loud", "Hum")},
                       sortOf({song("Summer", {"a"})}, {"quiet", "loud"}));
    // A quiet fraction of 0.95 is enough to be set aside as "Silent", while 0.1 is not. Both memos
    // are loose, so only the profiles make the difference.
    test::fake(m.listener()).junk().profiles.insert("quiet", JunkProfile{.quietFraction = 0.95});
    test::fake(m.listener()).junk().profiles.insert("loud", JunkProfile{.quietFraction = 0.1, .centroid = 900});
    m.listening().listenerHeavyProgressed();
    // Compares the whole map, so it also proves that "loud" got no reason at all.
    EXPECT_EQ(m.goodBitsModel().junkReasons(), (JunkReasons{{"quiet", "Silent"}}));

    // The stored profile is still 95 percent quiet; only the user's choice has changed, and it
    // must outweigh the profile when the reasons are worked out again.
    m.listener().keepMemo("quiet");
    m.listening().refreshJunkReasons();
    EXPECT_TRUE(m.goodBitsModel().junkReasons().isEmpty()) << "a memo the user kept is never set aside again";
    // The connections check the progress started ends before the model goes.
    EXPECT_TRUE(test::eventually([&] { return m.relations().connections().connectionChecks() == 0; }));
}

TEST_F(ListeningTest, UnwiredCallbacksDoNothing)
{
    FinishSteps finish;
    AppServices services = library.services();
    // The services are all in place, so an empty list of steps is due to the missing wiring and
    // not to a lack of anything to call.
    finish.install(services, clock);
    app = std::make_unique<AppModel>(clock, Defaults::shared(), services, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
    app->listening().onFinished();
    app->listening().onQuickFinished();
    app->listening().onHeavyProgress();
    // The clock need not move: a wired finish records "junk", "names" and "check" within the call,
    // so a started one would already show here.
    EXPECT_TRUE(finish.steps.isEmpty());
    EXPECT_EQ(app->listening().finishingHolds(), 0);
}

} // namespace
} // namespace vellory::testing
