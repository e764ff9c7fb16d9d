// Session 24's run over its sixteen rows with fake checks on the test clock: table order over
// argument order, row 11 once for any of its three switches, the quit switch alone waking
// nothing, the listen timeout's one line, rows not in this build skipped, and nothing at all
// outside the self-check build.
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "selfcheck/session24/session24_flows.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

const QString kRow11 = QStringLiteral("devTimelineTest");

// Runs the real session table with its checks, its listen and its quit replaced, so what is tested
// is which rows run, in what order, and what is logged.
class Session24Flows : public SelfCheckLaunchTest
{
protected:
    // The session's table with fake checks in place of every row; each notes its first key.
    SessionTable tableWithFakes(bool holds = true)
    {
        // Starts from the real table, so the switches, claims and order are the app's own and only
        // the checks are fakes.
        SessionTable table = session24Table();
        // The captures live in the function object, not in the coroutine, so the table has to
        // outlive each row's pause. Here runFor moves it into the run.
        for (SessionRow &row : table.rows)
            row.entry = [this, key = row.switches.first(), holds](AppModel &) -> QCoro::Task<bool> {
                // Noted before the pause, so a row that was started shows up even if it never
                // finishes.
                ran << key;
                co_await pause(100);
                co_return holds;
            };
        return table;
    }
    // The listen takes 1000 ms of test time and then gives the answer it was told to. The quit
    // part just records its kind, so the test process keeps running.
    SessionRunParts parts(bool listened = true)
    {
        return {[listened](AppModel &, double seconds) -> QCoro::Task<bool> {
                    listenLimit = seconds;
                    co_await pause(1000);
                    co_return listened;
                },
                [this](QuitKind kind) { quits << kind; }};
    }
    // The run starts at once but waits at its pauses, and moving the clock is what carries it on.
    // The 10000 ms used below leave ample room for the 1000 ms listen and 100 ms for each fake
    // row.
    void runFor(SessionTable table, SessionRunParts p, qint64 ms)
    {
        runSession(*app, std::move(table), std::move(p));
        clock.advance(ms);
    }
    // Held as a member so that it is in force for the whole of each test; the plain build fixture
    // at the end goes without it.
    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<QuitKind> quits;
    // Static because the listen lambda captures only its answer and not the fixture. The value
    // therefore carries over from one test to the next until another listen starts.
    static inline double listenLimit = 0;
};

TEST_F(Session24Flows, RowElevenRunsOnceForAnyOfItsKeysAndWritesItsClaim)
{
    const QString claim = session24FlowList().at(10).claim;
    const QList<QStringList> launches = {{"devZoomTest"},
                                         {"devStretchTest"},
                                         {"devTimelineTest", "devZoomTest", "devStretchTest"}};
    for (const QStringList &keys : launches) {
        // Both records are cleared for each launch, so the counts of 1 below are per launch and
        // not a running total.
        ran.clear();
        log.clear();
        arguments(keys);
        runFor(tableWithFakes(), parts(), 10000);
        // The fakes note a row's first key, so the row shows as devTimelineTest even when
        // devZoomTest or devStretchTest woke it.
        EXPECT_EQ(ran, QStringList({kRow11})) << keys.join(",").toStdString();
        EXPECT_EQ(count("Self test. " + claim + " hold: true"), 1);
        EXPECT_EQ(count("Session 24 flows done"), 1);
    }
}

TEST_F(Session24Flows, RowsRunInTableOrderWhateverTheArgumentOrderAndAFailureDoesNotStopThem)
{
    // The finish switch is given first although its row is the fifteenth and devSpaceTest's is the
    // first, so following the arguments would show in the order.
    arguments({"devFinishTest", "devSpaceTest", "devFlowQuit"});
    runFor(tableWithFakes(false), parts(), 10000);
    EXPECT_EQ(ran, QStringList({"devSpaceTest", "devFinishTest"}));
    const QStringList lines = log.lines();
    const QList<SessionRow> rows = session24FlowList();
    const qsizetype space = lines.indexOf("Self test. " + rows.at(0).claim + " hold: false");
    const qsizetype finish = lines.indexOf("Self test. " + rows.at(14).claim + " hold: false");
    const qsizetype done = lines.indexOf("Session 24 flows done");
    // Checking one index for -1 is enough: the two comparisons after it make the others larger
    // still, so they were found as well.
    ASSERT_NE(space, -1);
    EXPECT_LT(space, finish);
    EXPECT_LT(finish, done);
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
    EXPECT_EQ(listenLimit, 1500);
}

TEST_F(Session24Flows, TheQuitSwitchAloneStartsNothing)
{
    arguments({"devFlowQuit"});
    EXPECT_FALSE(sessionWanted(session24Table()));
    // A switch that is present but set to NO counts as off, so with the quit switch beside it
    // there is still nothing to run.
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devFinishTest", "NO", "-devFlowQuit", "YES"});
    EXPECT_FALSE(sessionWanted(session24Table()));
}

TEST_F(Session24Flows, AListenTimeoutWritesOneLineAndNeitherRunsARowNorQuits)
{
    arguments({"devFinishTest", "devFlowQuit"});
    // The listen answers false after its pause. That ends the session before any row and before
    // the quit, even though the quit switch is on.
    runFor(tableWithFakes(), parts(false), 10000);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(count("Session 24 flows: the listen didn't finish"), 1);
    EXPECT_EQ(count("Self test"), 0);
    EXPECT_EQ(count("Session 24 flows done"), 0);
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(Session24Flows, SixteenRowsOverEighteenSwitchesEachListedOnce)
{
    const QList<SessionRow> rows = session24FlowList();
    ASSERT_EQ(rows.size(), 16);
    const QStringList keys = session24Switches();
    EXPECT_EQ(keys.size(), 18);
    // A set drops duplicates, so the same size of 18 means that no switch is listed twice.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 18);
    EXPECT_FALSE(keys.contains("devFlowQuit"));
    EXPECT_EQ(rows.at(10).switches, QStringList({"devTimelineTest", "devZoomTest", "devStretchTest"}));
    EXPECT_EQ(rows.first().switches, QStringList({"devSpaceTest"}));
    EXPECT_EQ(rows.last().switches, QStringList({"devOldMacTest"}));
    EXPECT_TRUE(rows.last().claim.startsWith("on a computer that can't split voice from music, "));
    // An empty entry would be skipped as not built, so each row must have a function to call.
    for (const SessionRow &row : rows)
        EXPECT_TRUE(row.entry) << "no row is skipped as not built: " << row.claim.toStdString();
    EXPECT_EQ(rows.at(2).switches, QStringList({"devSnapTest"})) << "session 26's header check, under its own switch";
}

class Session24InThePlainBuild : public ModelTest
{
};

TEST_F(Session24InThePlainBuild, NoSwitchWakesIt)
{
    // Both switches are on and the table is the real one; what this fixture lacks is
    // ActAsSelfCheckBuild, and without it the session is not wanted.
    Defaults::shared().setLaunchArguments({"vellory", "-devFinishTest", "YES", "-devSpaceTest", "YES"});
    EXPECT_FALSE(sessionWanted(session24Table()));
}

} // namespace
} // namespace vellory::testing
