// The first run's stages: the building screen put up and left, the end of the first full
// listen, a first run carried on at the next launch, and the shared wording and defaults.
#include "platform/clock.h"
#include "model/firstrun/first_run.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "model/clock_sleep.h"
#include "model/owned_listener.h"
#include "model/firstrun/first_run_model.h"
#include "model_fixture.h"
#include "platform/announce.h"
#include "platform/eval_clock.h"
#include "model/listening/listening_model.h"
#include "support/fake_first_run_windows.h"
#include "support/fake_listener.h"
#include "support/fake_player.h"
#include "support/memo_ids.h"
#include "model/relations/relations_model.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <qcoro/qcorotask.h>

namespace vellory::testing {
namespace {

// These names are written out here instead of taken from the model's own constants, so a changed
// key shows up as a failure: settings already stored under the old name would no longer be found.
const QString kStage = QStringLiteral("firstRunStage");
const QString kWentInside = QStringLiteral("firstRunWentInside");
const QString kFinished = QStringLiteral("firstListenFinished");
const QString kFinishedAt = QStringLiteral("firstListenFinishedAt");
const QString kPickDue = QStringLiteral("pickToFinishDue");
const QString kDoneShown = QStringLiteral("doneMomentShown");

// A listener seam whose run can be held going.
struct HeldListener : test::FakeListener
{
    // Tests flip this through `held` after the model has taken the listener over. While it is true
    // the model sees a run still going.
    bool busy = false;
    bool isIdle() const override { return !busy; }
};

// Ids count up from m0, and model() relies on that order: the first `inSong` ids go into the song
// and the rest stay loose.
QList<Memo> memos(int count)
{
    QList<Memo> list;
    for (int i = 0; i < count; ++i)
        list.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("Idea %1").arg(i), i));
    return list;
}

class FirstRunTest : public ModelTest
{
protected:
    // The evaluation clock and the announcements are reached through free functions, not through
    // the model, so what an earlier test left there has to be cleared. The base set-up comes first
    // because it prepares the fixture the next lines use.
    void SetUp() override
    {
        ModelTest::SetUp();
        resetEvalClockForTests();
        // Starting from the test clock makes the logged times exact: they grow only when a test
        // advances that clock.
        setEvalClockStart(clock.now());
        clearAnnouncements();
    }

    // A model over `count` memos, the first `inSong` of them in one song (none: no song).
    AppModel &model(int count = 3, int inSong = 2, std::unique_ptr<ListenerSeam> listener = nullptr)
    {
        const QList<Memo> all = memos(count);
        const QStringList ids = idsOf(all);
        // The sort is on disk before the model is made and takes in its library. With the
        // defaults, m0 and m1 are in "Harbour" and m2 is left over.
        writeState(QStringLiteral("sort.json"),
                   inSong > 0 ? sortOf({song("Harbour", ids.mid(0, inSong))}, ids.mid(inSong)) : sortOf({}, ids));
        auto seam = std::make_unique<HeldListener>();
        // The pointer is taken before the seam moves into the model. Moving the unique_ptr leaves
        // the object where it is, so `held` stays good as long as the model that owns the
        // listener.
        held = seam.get();
        // The new model is built before the assignment destroys the old one. Tests that make
        // several therefore call app.reset() at the end of each round, so that two models never
        // share the same settings and stores.
        app = std::make_unique<AppModel>(clock, Defaults::shared(), services(),
                                         listener ? std::move(listener) : std::move(seam),
                                         std::make_unique<test::FakePlayer>(), AppStores::process());
        app->songs().takeInLibrary(all);
        return *app;
    }

    // Called from model(), not from a constructor, so a derived fixture's override takes effect.
    // It must be in place before the model is made, since the services are handed over there.
    virtual AppServices services() { return library.services(); }

    // Matches only the start of a line, for log lines whose ending varies with the reason or the
    // time.
    static bool logged(const LogCapture &log, const QString &start)
    {
        const QStringList lines = log.lines();
        return std::any_of(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(start); });
    }

    HeldListener *held = nullptr;
};

TEST_F(FirstRunTest, StartingABuildPutsUpTheBuildingScreenAndRecordsTheStage)
{
    AppModel &m = model();
    // These flags are first set to the opposite of what a starting build leaves, so the checks
    // below show that startBuilding() resets them and not merely that they began that way.
    m.arrivals().setSortWaiting(true);
    m.firstRun().setBuildDone(true);
    m.firstRun().setWatchingBuild(true);
    // Moves the clock off the model's creation time, so sortingStarted() can match now() only if
    // it was taken when the build started.
    clock.advance(5000);

    m.firstRun().startBuilding();
    EXPECT_EQ(m.screen(), Screen::sorting);
    EXPECT_FALSE(m.arrivals().sortWaiting()) << "a starting build cancels a waiting sort";
    EXPECT_TRUE(m.firstRun().firstListen());
    EXPECT_TRUE(m.firstRun().sawWaitScreen());
    EXPECT_FALSE(m.firstRun().buildDone());
    EXPECT_FALSE(m.firstRun().watchingBuild());
    EXPECT_EQ(m.firstRun().sortingStarted(), clock.now());
    EXPECT_EQ(Defaults::shared().stringValue(kStage), "building");
    EXPECT_EQ(m.listener().activity().line(), "Sorting into songs");
    EXPECT_TRUE(test::fake(m.listener()).starts.isEmpty()) << "the library load starts the Listener, not the stage";
}

// The building screen's "now" line reads the seam: with the real Listener it follows what the
// Listener says it is doing, not only what the model last set.
TEST_F(FirstRunTest, TheNowLineFollowsTheRealListenersActivity)
{
    AppModel &m = model(3, 2, OwnedListener::forApp(Clock::shared()));
    m.firstRun().startBuilding();
    EXPECT_EQ(m.listener().activity().line(), "Sorting into songs");
    // The cast is unchecked. It holds only because this test passed an OwnedListener to model();
    // with the default held listener it would be undefined behaviour.
    Listener &real = static_cast<OwnedListener &>(m.listener()).real();
    real.setActivityNow(ListenerActivity::splitting("Harbour Lights"));
    EXPECT_EQ(m.listener().activity().line(), "Splitting voice from music in \"Harbour Lights\"");
    real.setActivityNow(ListenerActivity::listening("Paper Moon"));
    EXPECT_EQ(m.listener().activity().line(), "Listening to \"Paper Moon\"");
}

// goInside() acts only from the building screen. Anywhere else it leaves the tab, the flags, the
// stored stage and the log alone, so a late or repeated call cannot pull the user back to the home
// tab.
TEST_F(FirstRunTest, GoingInsideFromTheSongsScreenChangesNothing)
{
    AppModel &m = model();
    m.setScreen(Screen::songs);
    m.setTab(AppTab::connections);
    m.firstRun().setLeavingBuild(true);
    // A run still going is the case in which goInside() would store "inside", so the missing keys
    // below prove that it stopped early.
    held->busy = true;
    m.firstRun().goInside(QStringLiteral("everything finished"));
    EXPECT_EQ(m.tab(), AppTab::connections);
    EXPECT_TRUE(m.firstRun().leavingBuild());
    EXPECT_FALSE(Defaults::shared().contains(kStage));
    EXPECT_FALSE(Defaults::shared().contains(kWentInside));
    EXPECT_FALSE(logged(log, "First run: in after"));
}

// The stage becomes "inside" only when the listener is still busy and the screen is no preview.
// Having gone inside is stored under the same conditions, except after a cancelled import. The log
// line and the toast are left out for a preview and for a build being watched again.
TEST_F(FirstRunTest, GoingInsideRecordsWhatTheRunStillNeeds)
{
    struct Case
    {
        const char *name;
        bool preview;
        bool watching;
        bool listening;
        // In this table only "import cancelled" changes what is stored; the other reasons just end
        // up in the log line.
        const char *reason;
        const char *stage; // nullptr: not written
        bool wentInside;
        bool logs;   // the in-after line and the held batch toast shown
    };
    const Case cases[] = {
        {"going in while listening goes on", false, false, true, "watched it build", "inside", true, true},
        {"going in after listening ended", false, false, false, "everything finished", nullptr, false, true},
        {"a taken-back import", false, false, true, "import cancelled", "inside", false, true},
        {"a preview records nothing", true, false, true, "preview", nullptr, false, false},
        {"back in after watching again", false, true, true, "watched it build", "inside", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each round needs empty settings, a fresh evaluation clock and an empty log, because the
        // checks ask whether keys and lines are there at all and an earlier round's would count.
        Defaults::shared().resetForTests();
        resetEvalClockForTests();
        setEvalClockStart(clock.now());
        log.clear();
        AppModel &m = model();
        m.firstRun().startBuilding();
        m.firstRun().setSortingPreview(c.preview);
        m.firstRun().setWatchingBuild(c.watching);
        m.firstRun().setBuildDone(true);
        m.firstRun().setLeavingBuild(true);
        // Start on another tab with a song page open, so that arriving on a bare home tab is a
        // visible change.
        m.setTab(AppTab::all);
        m.setShowingSongPage(true);
        m.arrivals().setPendingBatchToast(QStringLiteral("25 added."));
        held->busy = c.listening;
        // 12,345 ms is logged with one decimal, as 12.3s.
        clock.advance(12'345);

        m.firstRun().goInside(QString::fromUtf8(c.reason));
        EXPECT_EQ(m.screen(), Screen::songs);
        EXPECT_EQ(m.tab(), AppTab::home);
        EXPECT_FALSE(m.showingSongPage());
        EXPECT_FALSE(m.firstRun().buildDone());
        EXPECT_FALSE(m.firstRun().leavingBuild());
        EXPECT_FALSE(m.firstRun().watchingBuild());
        EXPECT_FALSE(m.firstRun().sortingPreview());
        // startBuilding wrote "building"; only a run still going turns it to "inside".
        EXPECT_EQ(Defaults::shared().stringValue(kStage), c.stage ? QString::fromUtf8(c.stage) : "building");
        // Checks that the key is present, not its value: a run that did not go inside leaves it
        // unwritten.
        EXPECT_EQ(Defaults::shared().contains(kWentInside), c.wentInside);
        EXPECT_EQ(log.contains(QStringLiteral("First run: in after 12.3s (%1)").arg(c.reason)), c.logs);
        EXPECT_EQ(logged(log, "Eval clock: in after 12.3s"), c.logs);
        EXPECT_EQ(m.cornerCards().toast() == QStringLiteral("25 added."), c.logs);
        EXPECT_EQ(m.arrivals().pendingBatchToast().has_value(), !c.logs) << "a toast not shown stays held";
        app.reset();
    }
}

TEST_F(FirstRunTest, TheHeldBatchToastClearsAfterFiveSecondsUnlessReplaced)
{
    AppModel &m = model();
    m.firstRun().startBuilding();
    m.arrivals().setPendingBatchToast(QStringLiteral("25 added."));
    m.firstRun().goInside(QStringLiteral("everything finished"));
    // 4,900 ms and then 100 ms make exactly 5,000: the toast is still up just before the limit and
    // gone on it.
    clock.advance(4'900);
    EXPECT_EQ(m.cornerCards().toast(), "25 added.");
    clock.advance(100);
    EXPECT_FALSE(m.cornerCards().toast());

    // The first goInside() left the songs screen up, and from there a second call would do
    // nothing, so the building screen is put back first.
    m.setScreen(Screen::sorting);
    m.arrivals().setPendingBatchToast(QStringLiteral("3 added."));
    m.firstRun().goInside(QStringLiteral("everything finished"));
    // Replaced before the five seconds are over. The delayed clearing must recognise that its own
    // toast has gone and leave the newer one standing.
    m.cornerCards().setToast(QStringLiteral("Something else."));
    clock.advance(5'000);
    EXPECT_EQ(m.cornerCards().toast(), "Something else.");
}

// firstListenFinished() may be called too early. While the listener is busy it changes nothing,
// neither flags nor settings, and a later call once it is idle does the whole ending.
TEST_F(FirstRunTest, TheEndOfARunActsOnlyOnceNothingListensOrWaits)
{
    AppModel &m = model();
    m.firstRun().startBuilding();
    // The import holds m0. It stays in hand through the early call, so it can still be taken back
    // while the run goes on.
    m.firstRun().setImportInHand(ImportInHand{{"m0"}, {}});
    held->busy = true;
    m.firstRun().firstListenFinished();
    EXPECT_TRUE(m.firstRun().firstListen());
    EXPECT_TRUE(m.firstRun().importInHand());
    EXPECT_FALSE(m.firstRun().buildDone());
    EXPECT_FALSE(Defaults::shared().contains(kFinished));
    EXPECT_EQ(Defaults::shared().stringValue(kStage), "building");

    held->busy = false;
    m.firstRun().firstListenFinished();
    EXPECT_FALSE(m.firstRun().firstListen());
    EXPECT_FALSE(m.firstRun().importInHand()) << "an import is no longer taken back once its run ended";
    EXPECT_TRUE(Defaults::shared().boolValue(kFinished));
    // Stored as seconds since the epoch with a fraction, while the clock gives whole milliseconds;
    // firstListenWasRecent() measures from this same value.
    EXPECT_EQ(Defaults::shared().doubleValue(kFinishedAt), double(clock.now().toMSecsSinceEpoch()) / 1000.0);
    EXPECT_TRUE(Defaults::shared().boolValue(kPickDue));
    // With the stage gone, the next launch finds no first run to carry on.
    EXPECT_FALSE(Defaults::shared().contains(kStage));
}

TEST_F(FirstRunTest, TheFirstListenHoldsThePickToFinishCardBackUntilItEnds)
{
    AppModel &m = model();
    m.firstRun().startBuilding();
    held->busy = true;
    // Going inside with the listener busy keeps the first listen marked as running, and that is
    // what blocks the card.
    m.firstRun().goInside(QStringLiteral("test"));
    ASSERT_EQ(m.screen(), Screen::songs);
    EXPECT_TRUE(m.finish().pickToFinishBlocked()) << "inside while the first listen still runs";
    // The listener must be idle before the next call, or firstListenFinished() would return
    // without ending the first listen and the card would stay blocked.
    held->busy = false;
    m.firstRun().firstListenFinished();
    EXPECT_FALSE(m.finish().pickToFinishBlocked());
}

// The finish time and the prompt belong to the first ending alone. Later endings leave both as
// they are but still remove the stage, or the settings would go on naming a build that is over.
TEST_F(FirstRunTest, ALaterEndKeepsTheFirstFinishTimeAndThePromptAsTheyWere)
{
    AppModel &m = model();
    m.setScreen(Screen::songs);
    m.firstRun().firstListenFinished();
    const double firstAt = Defaults::shared().doubleValue(kFinishedAt);
    // Stands for a prompt already dealt with; a second ending must not raise it again.
    Defaults::shared().setValue(kPickDue, false);
    Defaults::shared().setValue(kStage, QStringLiteral("building")); // a later build watched
    // An hour on, a rewritten finish time would differ by 3,600 seconds and fail the comparison.
    clock.advance(3'600'000);
    m.firstRun().firstListenFinished();
    EXPECT_EQ(Defaults::shared().doubleValue(kFinishedAt), firstAt);
    EXPECT_FALSE(Defaults::shared().boolValue(kPickDue));
    EXPECT_FALSE(Defaults::shared().contains(kStage));
}

// Ending on the building screen does not leave it. It marks the build done and announces the
// result once, whether or not the app is in front; only an app in the background also asks for
// attention.
TEST_F(FirstRunTest, WatchingToTheEndTurnsTheScreenDoneAndCallsTheUserBack)
{
    struct Case
    {
        const char *name;
        int memoCount;
        bool active;
        const char *line;
        int bounces;
    };
    const Case cases[] = {
        {"in the background", 3, false, "All 3 memos are in.", 1},
        {"in front", 1, true, "Your memo is in.", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        clearAnnouncements();
        AppModel &m = model(c.memoCount, 1);
        test::FakeFirstRunWindows windows(m.firstRun());
        windows.active = c.active;
        // A reference, so the later check sees requests made after this line and not a copy of the
        // count as it is now.
        const int &asked = windows.attention;
        m.firstRun().startBuilding();
        // Left true to show that the ending clears it: otherwise the done screen would still count
        // as being left.
        m.firstRun().setLeavingBuild(true);
        m.firstRun().firstListenFinished();
        EXPECT_EQ(m.screen(), Screen::sorting) << "the user leaves with \"Show me\"";
        EXPECT_TRUE(m.firstRun().buildDone());
        EXPECT_FALSE(m.firstRun().leavingBuild());
        EXPECT_FALSE(m.firstRun().finishHeldAtDone());
        EXPECT_EQ(announcements(), QStringList{QString::fromUtf8(c.line)});
        EXPECT_EQ(asked, c.bounces);
        EXPECT_EQ(m.firstRun().dockBounces(), c.bounces);
        EXPECT_FALSE(m.cornerCards().cornerCard()) << "the done card is for users who went inside";
        app.reset();
    }
}

class FirstRunFinishTest : public FirstRunTest
{
protected:
    AppServices services() override
    {
        AppServices s = library.services();
        // The finish's connections check takes 100 ms; its other steps are left out.
        s.checkConnections = [this]() -> QCoro::Task<void> {
            // The pause runs on the test clock, so the finish stays suspended until a test
            // advances it by 100 ms in all. That lets tests look at the model before, during and
            // after the check.
            const ClockSleep pause{clock, 100, nullptr};
            co_await pause;
        };
        // Empty functions return at once, leaving the connections check as the only step that
        // takes time. The tests' arithmetic with 50 and 100 ms depends on this.
        for (auto *step : {&s.markConnectionsSettled, &s.refreshJunkReasons, &s.settleArrivals, &s.fillStyles,
                           &s.remakeChapters, &s.checkMilestones, &s.logLibrarySummary})
            *step = [] {};
        return s;
    }
};

TEST_F(FirstRunFinishTest, TheListensFinishEndsTheBuildAndNotesFinishingStillUnderWay)
{
    AppModel &m = model();
    // The listener's events have to be wired to the model before the test raises any finish.
    m.listening().wireListener();
    m.firstRun().startBuilding();
    m.listening().onFinished();
    clock.advance(100);
    EXPECT_TRUE(m.firstRun().buildDone());
    EXPECT_FALSE(m.firstRun().finishHeldAtDone()) << "a lone finish is not held";
    EXPECT_TRUE(Defaults::shared().boolValue(kFinished));
    EXPECT_FALSE(Defaults::shared().contains(kStage));

    // Starting again clears the done flag, so the check further down sees the second build's
    // ending and not the first one's.
    m.firstRun().startBuilding(); // a later build watched
    m.listening().onFinished();
    clock.advance(50);
    m.listening().onFinished(); // a second finish still checks when the first one ends
    // With the second round's start as 0, the first finish ends at 100 ms while the other, begun
    // at 50, runs until 150. The build therefore turns done with a finish still under way, which
    // finishHeldAtDone() records.
    clock.advance(50);
    EXPECT_TRUE(m.firstRun().buildDone());
    EXPECT_TRUE(m.firstRun().finishHeldAtDone());
    // Reaches 150 ms, where the second finish ends too. Every hold must be given back by then, or
    // finishing would seem to go on for good.
    clock.advance(50);
    EXPECT_EQ(m.listening().finishingHolds(), 0);
}

// The card needs at least 20 memos, at least one song and no earlier showing. The run must also be
// the first listen or one that found heavy work. Each row that gets no card breaks just one of
// these.
TEST_F(FirstRunTest, TheDoneCardIsOfferedInsideForABigEnoughFirstListen)
{
    struct Case
    {
        const char *name;
        int memoCount;
        int inSong; // 0: no song
        bool firstListen;
        // Left unset for the first-listen rows, where the card does not depend on it.
        std::optional<bool> heavyWork;
        bool doneShownBefore;
        bool card;
    };
    const Case cases[] = {
        {"20 memos and a song", 20, 2, true, std::nullopt, false, true},
        {"19 memos", 19, 2, true, std::nullopt, false, false},
        {"no song", 20, 0, true, std::nullopt, false, false},
        {"shown before", 20, 2, true, std::nullopt, true, false},
        {"a later run with heavy work", 20, 2, false, true, false, true},
        {"a later run with nothing heavy", 20, 2, false, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        AppModel &m = model(c.memoCount, c.inSong);
        // Set after the model is made but before the ending, which is when the setting is read.
        if (c.doneShownBefore)
            Defaults::shared().setValue(kDoneShown, true);
        if (c.firstListen)
            m.firstRun().startBuilding();
        // Away from the building screen the ending offers the card; on it, the build would turn
        // done instead.
        m.setScreen(Screen::songs);
        held->heavyWorkFound = c.heavyWork;
        m.firstRun().firstListenFinished();
        EXPECT_EQ(m.cornerCards().cornerCard(), c.card ? std::optional<CornerCard>(CornerCard{CornerCard::Kind::done, c.memoCount})
                                         : std::nullopt);
        // The setting turns true only when the card is really offered. A run that is too small
        // leaves it false, so a later, bigger run can still get the card.
        EXPECT_EQ(Defaults::shared().boolValue(kDoneShown), c.card || c.doneShownBefore);
        EXPECT_FALSE(m.firstRun().buildDone());
        // The spoken line belongs to an ending watched on the building screen, so an ending inside
        // stays silent.
        EXPECT_TRUE(announcements().isEmpty());
        app.reset();
    }
}

// A preview shows the building screen without being a build to finish, so the ending takes the
// same path as for a user who is inside. The 20 memos and the song are there to qualify for the
// card.
TEST_F(FirstRunTest, APreviewOfTheBuildingScreenGetsTheCardNotTheDoneState)
{
    AppModel &m = model(20, 2);
    m.firstRun().startBuilding();
    m.firstRun().setSortingPreview(true);
    m.firstRun().firstListenFinished();
    EXPECT_FALSE(m.firstRun().buildDone());
    // The building screen is still up: the card waits for the main pages.
    EXPECT_EQ(m.cornerCards().cornerCard(), std::nullopt);
    EXPECT_EQ(m.cornerCards().cornerCardWaiting(), (CornerCard{CornerCard::Kind::done, 20}));
}

// A stored stage is carried on only while the first listen is unfinished. "building" brings the
// building screen back, "inside" carries the run on behind the songs screen, and once the finished
// flag is set either stage is ignored.
TEST_F(FirstRunTest, TheStageDecidesWhetherABuildIsCarriedOn)
{
    struct Case
    {
        const char *name;
        const char *stage; // nullptr: absent
        bool finished;
        bool resume;
        bool carriedOn;
        Screen screen;
    };
    const Case cases[] = {
        {"no first run", nullptr, false, false, false, Screen::songs},
        {"left on the building screen", "building", false, true, true, Screen::sorting},
        {"went inside", "inside", false, false, true, Screen::songs},
        {"a later build watched", "building", true, false, false, Screen::songs},
        {"inside, finished", "inside", true, false, false, Screen::songs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        if (c.stage)
            Defaults::shared().setValue(kStage, QString::fromUtf8(c.stage));
        if (c.finished)
            Defaults::shared().setValue(kFinished, true);
        AppModel &m = model();
        m.setScreen(Screen::songs);
        // Set beforehand so that clearing it can be seen: only a return to the building screen
        // resets it, and the other rows keep it true.
        m.firstRun().setBuildDone(true);
        // Separates the model's creation from the carrying on. The resumed build counts its time
        // from now, not from when it was made.
        clock.advance(1000);
        EXPECT_EQ(m.firstRun().shouldResumeBuilding(), c.resume);
        EXPECT_EQ(m.firstRun().resumeFirstRun(), c.carriedOn);
        EXPECT_EQ(m.screen(), c.screen);
        EXPECT_EQ(m.firstRun().firstListen(), c.carriedOn);
        EXPECT_EQ(m.firstRun().sawWaitScreen(), c.screen == Screen::sorting);
        EXPECT_EQ(m.firstRun().buildDone(), c.screen != Screen::sorting);
        if (c.screen == Screen::sorting) {
            EXPECT_EQ(m.firstRun().sortingStarted(), clock.now());
        }
        app.reset();
    }
}

// During the read a launch in the "building" stage stays on the starting screen, since the
// building screen needs the library. One in the "inside" stage shows the songs at once.
TEST_F(FirstRunTest, TheLaunchBringsTheBuildingScreenBackOnlyAfterTheRead)
{
    struct Case
    {
        const char *name;
        const char *stage;
        Screen duringRead;
        Screen afterRead;
    };
    const Case cases[] = {
        {"building", "building", Screen::starting, Screen::sorting},
        {"inside", "inside", Screen::songs, Screen::songs},
    };
    QTemporaryDir recordings;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Defaults::shared().resetForTests();
        Defaults::shared().setValue(kStage, QString::fromUtf8(c.stage));
        library.memos = memos(3);
        writeState(QStringLiteral("sort.json"), sortOf({song("Harbour", {"m0", "m1"})}, {"m2"}));
        // Holds the library read open so the screen can be checked in the middle of it. The read
        // has to wait on a thread other than the test's: if it blocked this one, release() would
        // never be reached.
        QSemaphore readMayEnd;
        AppServices s = library.services();
        // The original function is copied into the lambda before the assignment replaces it, so
        // the wrapper does not call itself. The semaphore is captured by reference and outlives
        // the load, which is awaited within the same round.
        s.readLibrary = [&readMayEnd, read = s.readLibrary](const QString &f, const QSet<QString> &k) {
            readMayEnd.acquire();
            return read(f, k);
        };
        app = std::make_unique<AppModel>(clock, Defaults::shared(), s, std::make_unique<test::FakeListener>(), std::make_unique<test::FakePlayer>(), AppStores::process());
        app->setFolder(recordings.path());
        // The task is kept and not awaited yet: control comes back here while the read is still
        // blocked.
        QCoro::Task<void> load = app->loadLibraryAndSongs();
        EXPECT_EQ(app->screen(), c.duringRead);
        readMayEnd.release();
        QCoro::waitFor(load);
        EXPECT_EQ(app->screen(), c.afterRead);
        EXPECT_TRUE(app->firstRun().firstListen());
        // Exactly one start: carrying the run on and loading the library must not each start the
        // listener.
        EXPECT_EQ(test::fake(app->listener()).starts.size(), 1);
        app.reset();
    }
}

TEST_F(FirstRunTest, AFirstLoadStartsTheBuildAndSeedsTheDoneMoment)
{
    QTemporaryDir recordings;
    library.memos = memos(3);
    AppModel &m = make();
    m.setFolder(recordings.path());
    QCoro::waitFor(m.loadLibraryAndSongs());
    EXPECT_EQ(m.screen(), Screen::sorting);
    EXPECT_TRUE(m.firstRun().firstListen());
    EXPECT_EQ(Defaults::shared().stringValue(kStage), "building");
    // Present but false: 3 memos are too few for the done moment to count as shown. Storing the
    // false fixes the answer, since a stored value is never worked out again.
    EXPECT_TRUE(Defaults::shared().contains(kDoneShown));
    EXPECT_FALSE(Defaults::shared().boolValue(kDoneShown));

    // A failed first read takes the stage back, so the next launch starts afresh.
    app.reset();
    Defaults::shared().resetForTests();
    QDir(dataFolder()).removeRecursively();
    library.readError = QStringLiteral("locked");
    AppModel &failed = make();
    failed.setFolder(recordings.path());
    QCoro::waitFor(failed.loadLibraryAndSongs());
    EXPECT_FALSE(Defaults::shared().contains(kStage));
}

// A stored value wins, even when the figures would now say otherwise. Without one, the result is
// true only for a finished first listen of at least 20 memos with a song.
TEST(SeedDoneMomentShown, GivesAFirstValueOnly)
{
    struct Case
    {
        const char *name;
        std::optional<bool> stored;
        int memoCount;
        int songCount;
        bool finished;
        bool value;
    };
    const Case cases[] = {
        {"a finished listen of 25 memos in 2 songs", std::nullopt, 25, 2, true, true},
        {"19 memos", std::nullopt, 19, 2, true, false},
        {"no song", std::nullopt, 25, 0, true, false},
        {"the first listen not finished", std::nullopt, 25, 2, false, false},
        {"a stored false stays", false, 25, 2, true, false},
        {"a stored true stays", true, 0, 0, false, true},
    };
    Defaults &d = Defaults::shared();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        d.resetForTests();
        // Unset and false are different here: writing false for the unset rows would stop the
        // seeding they test.
        if (c.stored)
            d.setValue(kDoneShown, *c.stored);
        d.setValue(kFinished, c.finished);
        seedDoneMomentShown(c.memoCount, c.songCount, d);
        ASSERT_TRUE(d.contains(kDoneShown));
        EXPECT_EQ(d.boolValue(kDoneShown), c.value);
    }
    // This test has no fixture to tidy up after it, so it empties the shared settings itself.
    d.resetForTests();
}

TEST_F(FirstRunTest, AFirstListenIsRecentFor72Hours)
{
    struct Case
    {
        const char *name;
        std::optional<double> secondsAgo;
        bool recent;
    };
    // 72 hours are 259,200 seconds, so the two nearest rows lie 360 seconds either side of the
    // limit. A finish time in the future, as after the clock was set back, does not count as
    // recent.
    const Case cases[] = {
        {"6 minutes", 360, true},          {"71.9 hours", 258'840, true}, {"72.1 hours", 259'560, false},
        {"30 days", 2'592'000, false},     {"in the future", -60, false}, {"never", std::nullopt, false},
    };
    const double now = double(clock.now().toMSecsSinceEpoch()) / 1000.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed in each round so that the "never" row really finds no time stored.
        Defaults::shared().remove(kFinishedAt);
        if (c.secondsAgo)
            Defaults::shared().setValue(kFinishedAt, now - *c.secondsAgo);
        EXPECT_EQ(firstListenWasRecent(clock, Defaults::shared()), c.recent);
    }
    EXPECT_TRUE(recentFirstListenExamplesHold());
}

TEST(TimeLeftWords, RoundsToWholeMinutesHalvesToEven)
{
    // Below 45 seconds there is no minute to name. Exact halves go to the even minute: 150 s is
    // 2.5 and gives 2, 210 s is 3.5 and gives 4, 270 s is 4.5 and also gives 4. Ordinary rounding
    // up would give 3 for the first and 5 for the last.
    const std::pair<double, const char *> cases[] = {
        {0, "Less than a minute left."},  {44.9, "Less than a minute left."}, {45, "About a minute left."},
        {89.9, "About a minute left."},   {90, "About 2 minutes left."},      {120, "About 2 minutes left."},
        {150, "About 2 minutes left."},   {210, "About 4 minutes left."},     {240, "About 4 minutes left."},
        {270, "About 4 minutes left."},   {330, "About 6 minutes left."},     {3600, "About 60 minutes left."},
    };
    for (const auto &[seconds, line] : cases)
        EXPECT_EQ(timeLeftWords(seconds), QString::fromUtf8(line)) << seconds;
    EXPECT_TRUE(timeLeftExamplesHold());
}

TEST_F(FirstRunTest, EnoughForWhatHappenedNeedsTwentyMemosAndASong)
{
    const struct
    {
        int memoCount;
        int inSong;
        // The second and third rows each miss one condition by the smallest step: one memo short,
        // or no song.
        bool enough;
    } cases[] = {{20, 2, true}, {19, 2, false}, {20, 0, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.memoCount);
        EXPECT_EQ(model(c.memoCount, c.inSong).firstRun().enoughForWhatHappened(), c.enough);
        app.reset();
    }
}

TEST_F(FirstRunFinishTest, TheQuickPassReadiesTheConnectionsAfterItsCheck)
{
    AppModel &m = model();
    m.listening().wireListener();
    m.firstRun().startBuilding();
    m.listening().onQuickFinished();
    // The check is still in its 100 ms pause here, so the connections must not be offered yet.
    EXPECT_FALSE(m.relations().connectionsReady());
    clock.advance(100);
    EXPECT_TRUE(m.relations().connectionsReady());
    EXPECT_EQ(m.screen(), Screen::sorting) << "only an evaluation run goes inside here";
}

TEST_F(FirstRunTest, TheListenLogAppendsOneLineAStageAndOnlyInTheSelfCheckBuild)
{
    const QString path = dataFolder() + QStringLiteral("/eval/listens.txt");
    AppModel &m = model();
    m.listening().wireListener();
    m.listening().onListened(QStringLiteral("A1"), QStringLiteral("chords"));
    // Waits for pending log writes first; without this the file could be missing merely because it
    // had not been written yet.
    waitForListenLog();
    EXPECT_FALSE(QFileInfo::exists(path)) << "this build keeps no listen log";

    // Called directly, the append writes in this build too; the choice of build is made on the way
    // from onListened().
    appendListenLog(QStringLiteral("A1"), QStringLiteral("chords"));
    appendListenLog(QStringLiteral("B2"), QStringLiteral("key and tempo"));
    waitForListenLog();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The stage comes first and the id second, the reverse of the argument order, with a tab
    // between them and one line for each call, in call order.
    EXPECT_EQ(file.readAll(), QByteArray("chords\tA1\nkey and tempo\tB2\n"));
}

} // namespace
} // namespace vellory::testing
