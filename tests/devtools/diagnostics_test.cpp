// The diagnostics' rules on injected clocks and fake readings: the timing guard, the notes,
// the stall watch's lines, the response test's step lines and answer hook, the bug-proof
// runner and the step past the first screens.
#include "devtools/diagnostics/bug_proofs.h"
#include "devtools/diagnostics/response_test.h"
#include "devtools/diagnostics/response_timing.h"
#include "devtools/diagnostics/stall_watch.h"
#include "model/model_fixture.h"
#include "model/firstrun/first_run_model.h"
#include "platform/harness_note.h"
#include "platform/stall_monitor.h"
#include "platform/time_on_main.h"
#include "platform/uptime.h"
#include "support/fake_listener.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace vellory {
namespace {

using testing::ModelTest;

// Most tests drive one diagnostic and then read back the notes it wrote to the real notes file, so
// the file itself carries the result from the code to the check. The fixture empties that file
// before a test and afterwards resets the hooks that outlive it: the guard's switch, the uptime
// reader, the registered proofs and the response ticker. Time comes from the model's clock or from
// scripted uptime steps, except in the stall monitor test, which sleeps for real. The row geometry
// test at the end needs neither the fixture nor a clock.
QStringList noteLines()
{
    QFile file(harnessNotesPath());
    // A missing file counts as no notes. The silent cases depend on this, since they delete the
    // file first and then expect an empty list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    // Cuts at the first space only, so spaces inside the message survive; this works as long as
    // the leading time holds no space itself.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << line.section(QLatin1Char(' '), 1); // without the time
    return lines;
}

class DiagnosticsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        QFile::remove(harnessNotesPath());
    }
    void TearDown() override
    {
        // -1 hands the choice back to the build, where 0 and 1 force the guard off or on. Left
        // forced, it would carry over into the next test.
        timing_guard::setOnForTests(-1);
        setUptimeReaderForTests(nullptr);
        forgetBugProofsForTests();
        stopResponseTicker();
        ModelTest::TearDown();
    }
    // Each read of the uptime moves it on by the next of these steps (seconds).
    void uptimeSteps(QList<double> steps)
    {
        // The reader is called long after this method has returned, so the counters live on the
        // heap and are shared with it. Steps {0, 0.0306} give 100.0, then 100.0306; once the steps
        // run out, time stands still.
        auto now = std::make_shared<double>(100.0);
        auto left = std::make_shared<QList<double>>(std::move(steps));
        setUptimeReaderForTests([now, left] {
            if (!left->isEmpty())
                *now += left->takeFirst();
            return *now;
        });
    }
};

TEST_F(DiagnosticsTest, TheTimingGuardNotesOnlySlowWorkAndKeepsTheValue)
{
    struct Case
    {
        double seconds;
        bool on;
        QStringList notes;
    };
    // The steps put c.seconds between the first two reads. 25.0 ms stays silent, while 30.6 ms is
    // noted and rounded to 31; the last row shows that the same delay gives no note with the guard
    // off.
    const Case cases[] = {
        {0.0250, true, {}},
        {0.0306, true, {"Slow on the main thread: starting a tidy pass took 31 ms"}},
        {0.0306, false, {}},
    };
    for (const Case &c : cases) {
        // Without this, the third case would still find the second one's line.
        QFile::remove(harnessNotesPath());
        timing_guard::setOnForTests(c.on ? 1 : 0);
        uptimeSteps({0, c.seconds});
        const int value = timeOnMain(QLatin1String("starting a tidy pass"), [] { return 42; });
        EXPECT_EQ(value, 42);
        EXPECT_EQ(noteLines(), c.notes) << c.seconds;
    }
    // This test program is not the self-check build: the guard follows it and stays silent.
    timing_guard::setOnForTests(-1);
    uptimeSteps({0, 1.0});
    // Here the label comes from a function instead of a text. A full second passes between the
    // reads, so an active guard would have left a line.
    timeOnMain([] { return QStringLiteral("never made"); }, [] {});
    EXPECT_TRUE(noteLines().isEmpty());
}

// Each thread repeats a single letter, so two writes running into each other would show as a mixed
// line, a wrong length or a total other than 20 + 20.
TEST_F(DiagnosticsTest, NotesFromTwoThreadsGiveWholeLines)
{
    const QString a(300, QLatin1Char('a')), b(300, QLatin1Char('b'));
    std::thread other([&] {
        for (int i = 0; i < 20; ++i)
            harnessNote(a);
    });
    for (int i = 0; i < 20; ++i)
        harnessNote(b);
    // The thread uses a by reference, and a std::thread destroyed while still joinable ends the
    // program; the join also makes sure all its notes are written before they are read.
    other.join();
    const QStringList lines = noteLines();
    EXPECT_EQ(lines.size(), 40);
    for (const QString &line : lines)
        EXPECT_TRUE(line == a || line == b);
}

TEST_F(DiagnosticsTest, TheStallWatchWritesSecondsOver50MsAndSumsUpAfterTheListen)
{
    const QDateTime start = clock.now();
    StallWatch watch(start);
    StallWatchLook look{false, false, 0, "idle", 0, 0, "songs"};
    struct Tick
    {
        double longest;
        bool listening;
        bool ready;
        int checks;
        std::optional<QString> stall;
        std::optional<QString> summary;
    };
    // The limit is tested on the unrounded value: 50.0 is no stall, yet 50.4 is one although it
    // prints as 50. The stalls are 120, 60, 50.4 and 87.5, which gives 4 seconds and a longest of
    // 120, including the one from before the listen. The summary waits until a listen has been
    // seen and ended, the connections are ready and no check is running: row 5 still has a check,
    // row 6 is not ready, row 7 meets all of it.
    const Tick ticks[] = {
        {50.0, false, false, 0, std::nullopt, std::nullopt},
        {120.0, false, false, 0, "Stall watch: 120 ms at 2 s, idle 0 of 0, connection check running false, screen songs", std::nullopt},
        {60.0, true, false, 0, "Stall watch: 60 ms at 3 s, idle 0 of 0, connection check running false, screen songs", std::nullopt},
        {50.4, true, false, 0, "Stall watch: 50 ms at 4 s, idle 0 of 0, connection check running false, screen songs", std::nullopt},
        {87.5, false, true, 1, "Stall watch: 88 ms at 5 s, idle 0 of 0, connection check running true, screen songs", std::nullopt},
        {3.0, false, false, 0, std::nullopt, std::nullopt},
        {3.0, false, true, 0, std::nullopt, "Stall watch: listen over. 4 seconds had a stall over 50 ms, the longest 120 ms"},
    };
    int second = 0;
    for (const Tick &t : ticks) {
        ++second;
        look.listening = t.listening;
        look.connectionsReady = t.ready;
        look.connectionChecks = t.checks;
        const std::optional<QString> summary = watch.tick(t.longest, look, start.addSecs(second));
        // The line belongs to the latest tick only, so a calm second clears it, as row 6 shows.
        EXPECT_EQ(watch.lastStallLine(), t.stall) << second;
        EXPECT_EQ(summary, t.summary) << second;
    }
    StallWatch quiet(start);
    // Ready connections alone bring no summary while the listen runs. The longest stays 0 ms
    // despite readings of 10, because only stalls over the limit enter it.
    look = {true, true, 0, "heavy", 2, 9, "songs"};
    EXPECT_EQ(quiet.tick(10, look, start), std::nullopt);
    look.listening = false;
    EXPECT_EQ(quiet.tick(10, look, start), "Stall watch: listen over. 0 seconds had a stall over 50 ms, the longest 0 ms");
}

TEST_F(DiagnosticsTest, TheStallWatchReadsWhatTheAppIsDoing)
{
    make();
    // Progress alone does not make the app count as listening: the phase and numbers show up in
    // the look while its listening flag stays false.
    test::fake(app->listener()).shownProgress = {ListenProgress::Phase::Heavy, 3, 7};
    app->setScreen(Screen::sorting);
    const StallWatchLook look = lookAtForStallWatch(*app);
    EXPECT_EQ(look.phase, "heavy");
    EXPECT_EQ(look.done, 3);
    EXPECT_EQ(look.total, 7);
    EXPECT_EQ(look.screen, "sorting");
    EXPECT_FALSE(look.listening);
}

TEST_F(DiagnosticsTest, StepLinesRoundTimesAndWriteNeverForAnAnswerThatNeverCame)
{
    // The slowest time is the largest, and a missing answer counts as infinite, so one of them
    // turns the whole step into never. 37.5 rounds up to 38 and 7.5 to 8. With no times at all the
    // slowest is never too.
    EXPECT_EQ(responseStepLine("star", {12.4, 37.5, kNever}, 7.5),
              "Response test: star: slowest never ms (12, 38, never); main thread quiet for at most 8 ms meanwhile");
    EXPECT_EQ(responseStepLine("tick a memo", {}, 0),
              "Response test: tick a memo: slowest never ms (); main thread quiet for at most 0 ms meanwhile");
    StallMonitor monitor;
    StepResults results;
    double worst = 3;
    logResponseStep("star", {12.4, 37.5, kNever}, results, monitor, worst);
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0].first, "star");
    EXPECT_TRUE(std::isinf(results[0].second));
    EXPECT_EQ(noteLines().size(), 1);
    monitor.stop();
}

TEST_F(DiagnosticsTest, WaitersOfOnePauseShareOneTimeAndLaterOnesWait)
{
    // The moving clock exposes a separate reading per waiter: the first two would then get 100 and
    // 101 instead of one shared time.
    uptimeSteps({0, 1, 1});
    QList<std::pair<QString, double>> called;
    addAnswerWaiter([&](double t) {
        called.append({"first", t});
        // A waiter added during a drain must stay for the next one; otherwise a callback that
        // keeps adding itself would hold the drain forever.
        addAnswerWaiter([&](double later) { called.append({"added while draining", later}); });
    });
    addAnswerWaiter([&](double t) { called.append({"second", t}); });
    drainAnswerWaiters();
    ASSERT_EQ(called.size(), 2);
    EXPECT_EQ(called[0].second, called[1].second);
    EXPECT_EQ(answerWaiterCount(), 1);
    drainAnswerWaiters();
    ASSERT_EQ(called.size(), 3);
    EXPECT_EQ(called[2].first, "added while draining");
    EXPECT_GT(called[2].second, called[0].second);
    drainAnswerWaiters(); // nobody waits: nothing is read or called
    EXPECT_EQ(called.size(), 3);
}

class FixedProof : public BugProof
{
public:
    explicit FixedProof(bool holds) : m_holds(holds) {}
    // Awaits nothing, so the verdict is ready at once and the test can read the notes straight
    // after starting the run.
    QCoro::Task<Verdict> prove(AppModel &) override { co_return Verdict{m_holds, QStringLiteral("the cache is rebuilt.")}; }

private:
    bool m_holds;
};

TEST_F(DiagnosticsTest, BugProofNamesAreSplitOnCommasAndNeverTrimmed)
{
    // Empty parts are dropped, but spaces stay part of a name. In the class name only hyphens
    // become underscores; dots and spaces pass through.
    EXPECT_EQ(bugProofNames("a,,b"), (QStringList{"a", "b"}));
    EXPECT_EQ(bugProofNames(" a, b"), (QStringList{" a", " b"}));
    EXPECT_EQ(bugProofNames(""), QStringList{});
    EXPECT_EQ(bugProofClassName("stale-peaks"), "Proof_stale_peaks");
    EXPECT_EQ(bugProofClassName("x.y z"), "Proof_x.y z");
}

TEST_F(DiagnosticsTest, TheRunnerWritesAVerdictPerProofThenSavesAndEnds)
{
    make();
    // Registered under the class name, while the run asks for "peaks-rebuilt"; the two meet only
    // through bugProofClassName.
    registerBugProof("Proof_peaks_rebuilt", [] { return std::make_unique<FixedProof>(true); });
    int ended = 0;
    BugProofEnding ending;
    ending.end = [&] { ++ended; };
    // An unknown name gets a failed verdict and the run goes on to the next. The 1000-letter name
    // checks that long lines are not cut.
    runBugProofs(*app, {"no-such-proof", "peaks-rebuilt", QString(1000, QLatin1Char('x'))}, ending);
    const QStringList expected = {
        "Bug proof no-such-proof: there is no Proof_no_such_proof",
        "Self test. bug no-such-proof is fixed holds: false",
        "Bug proof peaks-rebuilt: the cache is rebuilt. Holds: true",
        "Self test. bug peaks-rebuilt is fixed holds: true",
        "Bug proof " + QString(1000, 'x') + ": there is no Proof_" + QString(1000, 'x'),
        "Self test. bug " + QString(1000, 'x') + " is fixed holds: false",
        "Bug proofs done",
    };
    EXPECT_EQ(noteLines(), expected);
    // The save and the end come 800 ms after the last line, so at 799 neither has happened.
    clock.advance(799);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(test::fake(app->listener()).saves, 0);
    clock.advance(1);
    EXPECT_EQ(test::fake(app->listener()).saves, 1) << "the results are saved before the end";
    EXPECT_EQ(ended, 1);

    // Staying open: the lines, no save, no end.
    QFile::remove(harnessNotesPath());
    // ended and saves carry over from the first run, so both still being 1 after five seconds
    // means that this run added nothing.
    ending.stay = true;
    runBugProofs(*app, {"gone"}, ending);
    clock.advance(5000);
    EXPECT_EQ(noteLines().last(), "Bug proofs done");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(test::fake(app->listener()).saves, 1);
}

TEST_F(DiagnosticsTest, GoingInsideForTestsLeavesOnlyAStaleFirstBuildScreen)
{
    struct Case
    {
        Screen screen;
        qint64 sortingFor; // ms before now
        bool inside;
    };
    // The sorting screen must be older than 20 s, not equal to it: 20000 ms stays and 20001
    // leaves. The other two screens stay even at 60 s.
    const Case cases[] = {
        {Screen::sorting, 20000, false},
        {Screen::sorting, 20001, true},
        {Screen::welcome, 60000, false},
        {Screen::starting, 60000, false},
    };
    for (const Case &c : cases) {
        make();
        app->setScreen(c.screen);
        app->firstRun().setSortingStarted(clock.now().addMSecs(-c.sortingFor));
        goInsideForTests(*app);
        EXPECT_EQ(app->screen() == Screen::songs, c.inside) << int(c.screen) << " " << c.sortingFor;
    }
}

TEST_F(DiagnosticsTest, TheStallMonitorCountsAFrozenMainThread)
{
    StallMonitor monitor;
    monitor.start();
    // Turning the event loop lets the main thread answer normally before the freeze, so the long
    // gap stands out against short ones.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // The main thread does not answer; long beside the monitor's 8 ms ticks, so a monitor
    // thread a busy machine holds back for a while still sees well over 140 ms of it.
    QThread::msleep(300);
    // Events held up by the sleep are handled here, before stop takes the reading.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    const StallMonitor::Reading reading = monitor.stop();
    // Only lower bounds, since real sleeps can run longer on a busy machine.
    EXPECT_GE(reading.longestMs, 140);
    EXPECT_GE(reading.over100, 1);
    EXPECT_GE(reading.pings, 2);
    monitor.start();
    EXPECT_LT(monitor.stop().longestMs, 140) << "a start clears the counters";
}

} // namespace
} // namespace vellory

namespace vellory {
namespace {

TEST(MemoRowOpener, RowsWhollyInViewAndTallerThan20PointsAreCountedTopFirst)
{
    const QRectF visible(0, 100, 800, 400);
    const QList<QRectF> rows = {
        {10, 300, 600, 40},   // third from the top
        {10, 120, 300, 40},   // first
        {10, 200, 600, 20},   // exactly 20: too short
        {10, 200, 600, 20.5}, // second
        {10, 480, 600, 40},   // half out of the list
        {},                   // hidden
    };
    // The result holds indexes into rows, ordered by top edge: 120, 200 and 300 are rows 1, 3 and
    // 0. The view ends at 500, so the row from 480 to 520 is out.
    const QList<int> kept = memoRowsInView(rows, visible);
    EXPECT_EQ(kept, (QList<int>{1, 3, 0}));
    // A number past the end wraps round: 4 % 3 is 1, and kept[1] is row 3. This needs a list that
    // is not empty.
    EXPECT_EQ(kept[4 % kept.size()], 3) << "row 4 of 3 is the second from the top";
    // The click lands at mid-height and at a third of the width, capped at 160: a third of 600 is
    // 200, so x is 10 + 160, while 300 gives 10 + 100.
    EXPECT_EQ(memoRowClickPoint(rows[0]), QPointF(170, 320)) << "600 wide: 160 in";
    EXPECT_EQ(memoRowClickPoint(rows[1]), QPointF(110, 140)) << "300 wide: a third in";
    EXPECT_TRUE(memoRowsInView({{10, 480, 600, 40}}, visible).isEmpty()) << "the only row, cut off";
}

} // namespace
} // namespace vellory
