// The first build's drivers and the lines of the skip, cancel and cancel relaunch checks: the
// waits on the test clock, the data folder's leftovers, and lines that must fail when what
// they judge is off.
#include "model/model_fixture.h"
#include "app/app_wiring.h"
#include "app/main_window.h"
#include "selfcheck/session27/build_drivers.h"
#include "selfcheck/session27/cancel_check.h"
#include "selfcheck/session27/cancel_relaunch_check.h"
#include "selfcheck/session27/skip_check.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// ---- bringing a fresh library to its first build ----------------------------------------------

class BringToFirstBuild : public ModelTest
{
protected:
    // Every test here starts with a model made without memos; `run` works on it through `app`.
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    // Runs the driver in 50 ms steps of the clock for at most `seconds`; `each` sees the
    // milliseconds so far before every step. Gives the answer (none when it never came) and
    // when it came.
    std::pair<std::optional<bool>, qint64> run(double seconds, const std::function<void(qint64)> &each = {})
    {
        // Empty until the driver has answered, which keeps "no answer yet" apart from an answer of
        // false.
        std::optional<bool> answer;
        const qint64 start = clock.elapsedMs();
        // The lambda captures nothing and gets all it needs as parameters. A coroutine keeps its
        // parameters in its own frame, but captures would live in the lambda object, which is gone
        // at the end of this statement while the driver may still be waiting.
        [](std::optional<bool> &out, AppModel &m, std::function<void(AppModel &)> load) -> QCoro::Task<> {
            out = co_await bringToFirstBuild(m, std::move(load));
        }(answer, *app, [this](AppModel &) { loads << clock.elapsedMs(); });
        // The limit counts time on the test clock, so a run of 60 s takes far less real time. The
        // loop also ends as soon as there is an answer.
        while (!answer && clock.elapsedMs() - start < qint64(seconds * 1000)) {
            // Called before the clock moves, so a screen set here is already in place when the
            // driver's next wait ends.
            if (each)
                each(clock.elapsedMs() - start);
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        // The time is rounded up to the 50 ms steps, which is why the tests compare it with bounds
        // and not exact values.
        return {answer, clock.elapsedMs() - start};
    }
    // The clock's reading at each call of the load, so its size also tells how often the driver
    // started one.
    QList<qint64> loads;
};

TEST_F(BringToFirstBuild, AGreetingAlreadyUpStartsTheLoadAtOnce)
{
    // The greeting is up before the driver starts, so it has nothing to wait for: the load is
    // expected at the very reading taken here, before the clock has moved at all.
    app->setScreen(Screen::greeting);
    const qint64 start = clock.elapsedMs();
    const auto [answer, took] = run(30, [this](qint64 ms) {
        // The building screen comes up at 300 ms. The bound of 400 below leaves the driver two
        // steps of 50 ms to see it.
        if (ms >= 300)
            app->setScreen(Screen::sorting);
    });
    EXPECT_EQ(loads, QList<qint64>({start}));
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_LE(took, 400);
}

// A main window made as main() makes it puts its frame back a few times over its first
// second: the load waits until the frame stands, so no click lands on a window still moving.
TEST_F(BringToFirstBuild, TheLoadWaitsForTheMainWindowsFrameToSettle)
{
    InterfaceScale::shared().settle();
    // The window set the automatic size; later tests start at 1, settled, as without it.
    struct ScaleBackAtEnd
    {
        // Runs on every way out of the test, a failed ASSERT included. The object is declared
        // before the wiring and so is destroyed after it, when the setting can be put back without
        // the window around.
        ~ScaleBackAtEnd()
        {
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
            InterfaceScale::shared().settle();
        }
    } const scaleBack;
    AppWiring wiring(*app);
    MainWindow *window = wiring.mainWindow();
    ASSERT_TRUE(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_FALSE(window->frameSettled()) << "a new window's frame is still being put back";
    // The launch the shown window starts ends on its first screen; the greeting then comes up.
    for (int step = 0; app->screen() == Screen::starting && step < 100; ++step) {
        clock.advance(10);
        QCoreApplication::processEvents();
    }
    ASSERT_NE(app->screen(), Screen::starting);
    // If the frame had settled by now, the load would have nothing to wait for and the rest of the
    // test would prove nothing.
    ASSERT_FALSE(window->frameSettled()) << "the frame settles a second after the window shows";
    app->setScreen(Screen::greeting);
    // An optional, so a load that was never called (empty) and one called too early (false) both
    // fail the last line of the test.
    std::optional<bool> settledAtLoad;
    std::optional<bool> answer;
    [](std::optional<bool> &out, AppModel &m, std::function<void(AppModel &)> load) -> QCoro::Task<> {
        out = co_await bringToFirstBuild(m, std::move(load));
    }(answer, *app, [&](AppModel &m) {
        // The frame is looked at before the screen changes, at the moment a real load would begin
        // to click. Setting the sorting screen then gives the driver the building screen it waits
        // for.
        settledAtLoad = window->frameSettled();
        m.setScreen(Screen::sorting);
    });
    // The frame settles on the real clock, the driver waits on the test clock: both run.
    for (int step = 0; !answer && step < 800; ++step) {
        clock.advance(50);
        QTest::qWait(5);
    }
    ASSERT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(settledAtLoad, std::optional<bool>(true));
}

// The launch's size still settling: the load waits for it, so nothing is clicked where a
// control stood at the size before.
TEST_F(BringToFirstBuild, AGreetingUpWhileTheSizeSettlesStartsTheLoadOnceItHas)
{
    app->setScreen(Screen::greeting);
    InterfaceScale::shared().settleSoon();
    // Makes sure the settle is really pending; otherwise the load could start at once and the test
    // would still look sound.
    ASSERT_FALSE(InterfaceScale::shared().settled());
    const qint64 start = clock.elapsedMs();
    const auto [answer, took] = run(30, [this](qint64) {
        // The load's moment isn't known beforehand, so the building screen is timed from it: a
        // load at 200 ms brings the screen at 500. The empty check must come first, because
        // `front()` on an empty list is undefined.
        if (!loads.isEmpty() && clock.elapsedMs() >= loads.front() + 300)
            app->setScreen(Screen::sorting);
    });
    ASSERT_EQ(loads.size(), 1);
    // The lower bound is what shows the wait; the upper one on `took` keeps it from growing
    // unnoticed.
    EXPECT_GE(loads.front() - start, 150) << "the load waited for the settle";
    EXPECT_TRUE(InterfaceScale::shared().settled());
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_LE(took, 700);
}

TEST_F(BringToFirstBuild, NoGreetingGivesFalseAfterFortySecondsAndStartsNothing)
{
    // Any screen but the greeting would do here. It stays up for the whole run.
    app->setScreen(Screen::welcome);
    // The run may last 60 s, longer than the driver's own 40, so the answer below comes from the
    // driver giving up and not from the loop running out.
    const auto [answer, took] = run(60);
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_GE(took, 40000);
    // Leaves four steps of 50 ms beyond the limit.
    EXPECT_LE(took, 40200);
    // Giving up must not start a build after all.
    EXPECT_TRUE(loads.isEmpty());
}

TEST_F(BringToFirstBuild, ABuildingScreenAfterTwentySecondsIsTooLateButTheLoadGoesOn)
{
    app->setScreen(Screen::greeting);
    // The building screen would come at 21 s, one second after the driver's limit. The run ends
    // with the answer, so the screen is set only if the driver waits too long, and the bounds on
    // `took` would then fail.
    const auto [answer, took] = run(60, [this](qint64 ms) {
        if (ms >= 21000)
            app->setScreen(Screen::sorting);
    });
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_GE(took, 20000);
    EXPECT_LE(took, 20200);
    // The load was started once and is not tried again when the wait fails.
    EXPECT_EQ(loads.size(), 1);
}

// ---- what a build leaves in the data folder ---------------------------------------------------

TEST(DataFolderNames, TheSetAsideNamesAndHiddenOnesAreNotLeftovers)
{
    // A folder beside the data folder, so that nothing the app itself writes can turn up in the
    // listings.
    const QString folder = dataFolder() + "/../s27-leftovers";
    // Clears what an earlier, interrupted run may have left, which would show up as extra names.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + "/Imported"));
    // Together with the Imported folder made above, these must all be passed over: the fixed names
    // by name, the last two for their leading dot.
    for (const char *name : {"sources.json", "No Voice Memos", "eval", "dupes.json", "deletedplaces.json",
                             "applenotes.json", "marks.json", ".DS_Store", ".hidden"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(dataFolderNamesIn(folder), QStringList());
    for (const char *name : {"sort.json", "labels.json"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir().mkpath(folder + "/Stems"));
    // Files and folders are listed together, sorted by character code: the capital S of "Stems"
    // comes before the small letters. The set-aside names are still in the folder and still don't
    // appear.
    EXPECT_EQ(dataFolderNamesIn(folder), QStringList({"Stems", "labels.json", "sort.json"}));
    // A folder that doesn't exist gives an empty list, the same answer as an empty folder.
    EXPECT_EQ(dataFolderNamesIn(folder + "/missing"), QStringList());
    // What cannot be listed as a folder counts as empty.
    EXPECT_EQ(dataFolderNamesIn(folder + "/labels.json"), QStringList());
    QDir(folder).removeRecursively();
}

TEST(ProcessCPUSeconds, OnlyGrows)
{
    const double before = processCPUSeconds();
    // Volatile, so the compiler has to carry out every addition; an unused sum could be dropped
    // and the loop would then take no processor time to measure.
    volatile double sink = 0;
    for (int i = 0; i < 20000000; ++i)
        sink = sink + i * 0.5;
    EXPECT_GT(before, 0);
    EXPECT_GT(processCPUSeconds(), before);
}

// ---- the skip lines ---------------------------------------------------------------------------

TEST(SkipLines, ThreeInARowWithinASecondAndTheListenMovingOn)
{
    struct Skip
    {
        // A missed attempt has no time of its own: `seconds` is not read for it.
        bool missed;
        double seconds;
        // The memo was still being worked on after the skip, which spoils the moved-on line but
        // not the row of three.
        bool stillInHand;
    };
    const struct
    {
        const char *name;
        QList<Skip> skips;
        // Whether three skips in a row came, each let go of within a second. A miss starts the row
        // over, so two, a miss and three hold by the last three, while two and a miss do not.
        // Exactly 1.0 s is still within; 1.2 s is not.
        bool rowHolds;
        // The slowest skip logged so far. A miss does not wipe it: two skips and a miss still
        // report 300 ms.
        QString slowest;
        // One line for each logged skip and none for a miss, so two, a miss and three give 5.
        qsizetype lines;
        bool movedOn;
    } cases[] = {
        {"none at all", {}, false, "the slowest 0 ms", 0, true},
        {"two, a miss, three", {{false, 0.2, false}, {false, 0.3, false}, {true, 0, false}, {false, 0.4, false},
                                {false, 0.25, false}, {false, 0.9, false}}, true, "the slowest 900 ms", 5, true},
        {"two then a miss", {{false, 0.2, false}, {false, 0.3, false}, {true, 0, false}}, false, "the slowest 300 ms", 2,
         true},
        {"one at 1200 ms", {{false, 0.2, false}, {false, 1.2, false}, {false, 0.3, false}}, false,
         "the slowest 1200 ms", 3, true},
        {"exactly a second", {{false, 1.0, false}, {false, 0.3, false}, {false, 0.3, false}}, true,
         "the slowest 1000 ms", 3, true},
        {"a memo still in hand", {{false, 0.2, false}, {false, 0.2, true}, {false, 0.2, false}}, true,
         "the slowest 200 ms", 3, false},
    };
    for (const auto &c : cases) {
        // A new tally for each case, since the two calls below add to what it already holds.
        SkipTally tally;
        for (const Skip &skip : c.skips) {
            if (skip.missed)
                skipAttemptMissed(tally);
            else
                skipAttemptLogged(tally, "Verse idea", "labels", skip.seconds, skip.stillInHand, true);
        }
        const FlowNote row = skipRowNote(tally);
        EXPECT_EQ(row.holds, c.rowHolds) << c.name;
        EXPECT_TRUE(row.text.contains(c.slowest)) << c.name << " " << row.text.toStdString();
        EXPECT_EQ(tally.lines.size(), c.lines) << c.name;
        EXPECT_EQ(skipMovedOnNote(tally).holds, c.movedOn) << c.name;
    }
    SkipTally one;
    // 0.3456 s is shown as 345 ms: the part below a millisecond is cut off, not rounded.
    skipAttemptLogged(one, "Chorus", "heavy listen", 0.3456, false, true);
    EXPECT_EQ(skipRowNote(one).text,
              "three memos skipped in a row by real clicks, each let go of within a second (the slowest 345 ms): "
              "[\"Chorus (heavy listen) let go of in 345 ms\"]");
    SkipTally unchanged;
    // The same kind of skip with the last flag false: the skip was let go of in time, yet the
    // moved-on line must fail.
    skipAttemptLogged(unchanged, "Chorus", "labels", 0.1, false, false);
    EXPECT_FALSE(skipMovedOnNote(unchanged).holds);
}

TEST(SkipLines, TheLaterLinesJudgeWhatTheBuildLeft)
{
    // With no lines to show, the text says "none" in their place.
    EXPECT_EQ(skipHeavyNote({}, false).text, "a memo skipped in its heavy listen too (none)");
    EXPECT_EQ(skipHeavyNote({"A (labels) let go of in 300 ms"}, false).text,
              "a memo skipped in its heavy listen too (A (labels) let go of in 300 ms)");
    EXPECT_TRUE(skipHeavyNote({"heavy listen: let go of in 40 ms"}, true).holds);

    const QSet<QString> library{"a", "b"};
    // The skipped memos must be in the library and in the third set, the heard ones. The lines
    // below break one condition each: nothing skipped, a memo gone from the library, a memo not
    // heard.
    EXPECT_TRUE(skipKeptNote({"a", "b"}, library, {"a", "b"}).holds);
    EXPECT_EQ(skipKeptNote({"a", "b"}, library, {"a", "b"}).text,
              "every skipped memo is in the library (2 of them) with what was heard so far");
    EXPECT_FALSE(skipKeptNote({}, library, {}).holds);
    EXPECT_FALSE(skipKeptNote({"a", "gone"}, library, {"a", "gone"}).holds);
    EXPECT_FALSE(skipKeptNote({"a", "b"}, library, {"a"}).holds);

    // Holds when a heavy listen is among the stages and the flag for stems is false. Stems, or no
    // kept stages at all, fail it.
    EXPECT_TRUE(skipNoStemsNote(QStringList{"labels", "heavy listen"}, false).holds);
    EXPECT_EQ(skipNoStemsNote(QStringList{"heavy listen"}, false).text,
              "the one skipped in its heavy listen has no stems, and that is kept ([\"heavy listen\"])");
    EXPECT_FALSE(skipNoStemsNote(QStringList{"heavy listen"}, true).holds);
    EXPECT_FALSE(skipNoStemsNote(std::nullopt, false).holds);
    // Absent stages are printed like an empty list.
    EXPECT_TRUE(skipNoStemsNote(std::nullopt, false).text.endsWith("([])"));

    EXPECT_TRUE(recordingsUntouchedNote({"/a.m4a 10 1.0"}, {"/a.m4a 10 1.0"}).holds);
    EXPECT_FALSE(recordingsUntouchedNote({"/a.m4a 10 1.0"}, {"/a.m4a 11 1.0"}).holds);
    // Two empty listings are equal but still fail, so a folder that could not be read doesn't
    // count as untouched.
    EXPECT_FALSE(recordingsUntouchedNote({}, {}).holds);
    EXPECT_EQ(recordingsUntouchedNote({}, {}).text, "the recordings are untouched (0 files)");
}

// ---- the cancel lines -------------------------------------------------------------------------

TEST(CancelLines, TheStageDecidesTheWaitAndTheCancelledAtLine)
{
    // No limit of its own for this stage, nor for a name that isn't known, such as "labels"; the
    // two listening stages have one in seconds.
    EXPECT_FALSE(cancelStageLimit("reading").has_value());
    EXPECT_EQ(cancelStageLimit("quick"), std::optional<double>(60));
    EXPECT_EQ(cancelStageLimit("heavy"), std::optional<double>(120));
    EXPECT_FALSE(cancelStageLimit("labels").has_value());

    const struct
    {
        const char *stage;
        // True while the library is still being read in. It decides the "reading" stage alone; the
        // others go by the memos in hand.
        bool loading;
        qsizetype inHand;
        bool holds;
    } cases[] = {
        {"reading", true, 0, true},
        {"reading", false, 2, false}, // the library was read in already
        {"quick", false, 1, true},
        {"heavy", false, 0, false},
        {"labels", false, 0, false}, // a stage of no name: a memo must be in hand already
        {"labels", true, 1, true},
    };
    for (const auto &c : cases) {
        // The phase is "quick" in every case, even for "heavy" and "labels", so the verdicts can't
        // come from comparing it with the stage.
        const CancelMoment moment{c.loading, "quick", c.inHand, "Listening to \"A\""};
        EXPECT_EQ(cancelledAtNote(c.stage, moment).holds, c.holds) << c.stage << " " << c.inHand;
    }
    EXPECT_EQ(cancelledAtNote("quick", {false, "quick", 2, "Listening to \"A\""}).text,
              "cancelled at the quick stage (reading the library in: false, phase quick, 2 memos in hand, now line "
              "\"Listening to \"A\"\")");
    EXPECT_EQ(listenPhaseText(ListenProgress::Phase::Heavy), "heavy");
}

TEST(CancelLines, EachLineFailsOnWhatItJudges)
{
    EXPECT_EQ(cancelAskNote(true, true).text,
              "a real click on Cancel asks \"Stop building? Nothing will be saved.\" in the app's own popup");
    EXPECT_FALSE(cancelAskNote(false, true).holds);
    EXPECT_FALSE(cancelAskNote(true, false).holds);

    // The one combination of flags that holds. The next lines turn one flag at a time, and each
    // must be enough to fail the line.
    EXPECT_TRUE(keepGoingNote("Return", true, true, false, true, false, false).holds);
    EXPECT_FALSE(keepGoingNote("Return", false, true, false, true, false, false).holds);
    EXPECT_FALSE(keepGoingNote("Return", true, false, false, true, false, false).holds);
    EXPECT_FALSE(keepGoingNote("Return", true, true, true, true, false, false).holds);
    EXPECT_FALSE(keepGoingNote("Return", true, true, false, false, false, false).holds);
    EXPECT_FALSE(keepGoingNote("Esc", true, true, false, true, true, false).holds);
    EXPECT_EQ(keepGoingNote("Esc", true, true, false, true, true, true).text,
              "Esc means Keep going: the popup closes and the build carries on");

    EXPECT_TRUE(stopTakenNote(true, true).holds);
    EXPECT_FALSE(stopTakenNote(false, true).holds);

    // Exactly 1000 ms after the click still counts; 1001 does not.
    EXPECT_TRUE(listenStoppedNote(true, 1000).holds);
    EXPECT_FALSE(listenStoppedNote(true, 1001).holds);
    EXPECT_FALSE(listenStoppedNote(false, 1050).holds);
    EXPECT_EQ(listenStoppedNote(false, 1050).text, "the listen has stopped 1050 ms after the click");

    // The judgement uses the exact number and the text a rounded one: 0.249 holds although it is
    // printed as 0.25, and 0.25 itself fails.
    EXPECT_TRUE(quietNote(0.249).holds);
    EXPECT_EQ(quietNote(0.249).text,
              "from one second on, the app used 0.25 s of processor time in a second (under a quarter of a core)");
    EXPECT_FALSE(quietNote(0.25).holds);

    EXPECT_TRUE(backAtStartNote("greeting", true, 12).holds);
    // The right screen isn't enough: a count of 0 memos fails the line too.
    EXPECT_FALSE(backAtStartNote("greeting", true, 0).holds);
    EXPECT_EQ(backAtStartNote("sorting", false, 12).text,
              "back at the first run screen (sorting), saying how many memos it found (12)");

    EXPECT_TRUE(leftoversNote({}, false).holds);
    EXPECT_FALSE(leftoversNote({"sort.json"}, true).holds);
    EXPECT_EQ(leftoversNote({"sort.json"}, true).text,
              "the half built library is gone from the app's own folder (left: [\"sort.json\"])");
    // No names are left, but the second flag alone fails the line.
    EXPECT_FALSE(leftoversNote({}, true).holds);

    // Holds with all three flags false; each one on its own breaks it.
    EXPECT_TRUE(carryOnNote(false, false, false).holds);
    EXPECT_FALSE(carryOnNote(true, false, false).holds);
    EXPECT_FALSE(carryOnNote(false, true, false).holds);
    EXPECT_FALSE(carryOnNote(false, false, true).holds);

    EXPECT_TRUE(nothingInMemoryNote(0, 0).holds);
    EXPECT_FALSE(nothingInMemoryNote(0, 1).holds);
    EXPECT_EQ(nothingInMemoryNote(3, 1).text, "nothing is sorted or heard in memory (3 memos, 1 heard)");
}

// ---- the cancel relaunch lines ----------------------------------------------------------------

TEST(CancelRelaunchLines, TheGreetingWithNoBuildScreenBeforeItAndNothingLeft)
{
    EXPECT_TRUE(relaunchGreetingNote(true, Screen::greeting, {}).holds);
    // The starting screen may come before the greeting. In the next case the sorting screen
    // flashes up between the two, and that fails even though the launch ends on the greeting.
    EXPECT_TRUE(relaunchGreetingNote(true, Screen::greeting, {Screen::starting, Screen::greeting}).holds);
    const FlowNote flashed = relaunchGreetingNote(true, Screen::greeting, {Screen::starting, Screen::sorting, Screen::greeting});
    EXPECT_FALSE(flashed.holds);
    EXPECT_EQ(flashed.text, "the launch after a cancel opens on the greeting (greeting), not on a build to carry on "
                            "(screens so far [starting, sorting, greeting])");
    EXPECT_FALSE(relaunchGreetingNote(true, Screen::songs, {Screen::songs}).holds);
    EXPECT_FALSE(relaunchGreetingNote(false, Screen::greeting, {}).holds);

    EXPECT_TRUE(relaunchLeftoversNote({}).holds);
    const FlowNote stray = relaunchLeftoversNote({"labels.json"});
    EXPECT_FALSE(stray.holds);
    EXPECT_EQ(stray.text, "nothing is left of the cancelled build ([\"labels.json\"])");

    // A complete build, with as many memos heard as there are in the library. Each copy below
    // spoils one field, so a failure points to that field.
    const RelaunchBuild whole{true, true, 12, 3, 12, true};
    EXPECT_TRUE(relaunchBuildNote(whole).holds);
    EXPECT_EQ(relaunchBuildNote(whole).text,
              "and \"Yes\" builds the whole library as if for the first time (12 memos, 3 songs, 12 heard)");
    RelaunchBuild unheard = whole;
    unheard.heard = 11;
    EXPECT_FALSE(relaunchBuildNote(unheard).holds);
    RelaunchBuild noSort = whole;
    noSort.sortFileExists = false;
    EXPECT_FALSE(relaunchBuildNote(noSort).holds);
    RelaunchBuild notStarted = whole;
    notStarted.started = false;
    EXPECT_FALSE(relaunchBuildNote(notStarted).holds);
    // With everything at 0 the heard count still equals the memo count, so an empty library has to
    // be refused on its own account.
    EXPECT_FALSE(relaunchBuildNote(RelaunchBuild{true, true, 0, 0, 0, true}).holds);
}

} // namespace
} // namespace vellory::testing
