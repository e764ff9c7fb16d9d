// Session 25's launch: the sort press taking the launch to itself, the flows in table order
// over argument order with fake checks on the test clock, the quit switch alone waking
// nothing, the update row alone, the measuring run's claim skipped rather than held, and
// nothing at all outside the self-check build.
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "selfcheck/session25-part1/session25_flows.h"

#include <QSet>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Drives the session's launch from arguments to log lines and quit calls. A launch sets the
// arguments, asks which table they wake, swaps each ordinary row's check for a fake, runs the
// session and moves the test clock on. The fakes note what ran, how long a listen was asked for
// and which quits came, and the tests compare those notes with the log. Two tests run real tables
// instead, to reach the sort press's failure line and the measuring run's skipped claim. The last
// fixture leaves out the self-check build and expects no table.
const QString kSortPressClaim = QStringLiteral("a first run's Sort button puts the sorting screen up within 100 ms, and "
                                               "the main thread stays free while the library is read and sorted");

// The lists gather across launches within a test, so a test that launches more than once has to
// clear them and the log in between.
class Session25Flows : public SelfCheckLaunchTest
{
protected:
    // The table with a fake check in every row built here or not; each notes its key.
    SessionTable withFakes(SessionTable table, bool holds = true)
    {
        for (SessionRow &row : table.rows) {
            // Rows that write their own lines keep their real entry, so a launch through this
            // helper must not wake one by accident.
            if (row.ownLines)
                continue;
            // The captures live in the stored closure, not in the coroutine's frame, and "holds"
            // is read after the pause. The row therefore has to outlive its check.
            row.entry = [this, key = row.switches.first(), holds](AppModel &) -> QCoro::Task<bool> {
                ran << key;
                co_await pause(100);
                co_return holds;
            };
        }
        return table;
    }
    SessionRunParts parts(bool listened = true)
    {
        // Stands in for the wait on the listen: it notes the seconds asked for, takes 1000 on the
        // test clock and then answers as the test chose.
        return {[this, listened](AppModel &, double seconds) -> QCoro::Task<bool> {
                    listenWaits << seconds;
                    co_await pause(1000);
                    co_return listened;
                },
                [this](QuitKind kind) { quits << kind; }};
    }
    // Runs what the launch picks, fakes in its rows.
    void launch(const QStringList &keys, bool listened = true)
    {
        arguments(keys);
        const std::optional<SessionTable> table = session25TableForLaunch();
        // Without a table nothing is started, yet the clock still moves, so the test sees empty
        // lists rather than a crash.
        if (table)
            runSession(*app, withFakes(*table), parts(listened));
        // Far beyond the listen's 1000 and the 100 of each fake row, so the whole session has
        // finished when the launch returns.
        clock.advance(20000);
    }
    QString claimOf(const char *key) const
    {
        for (const SessionRow &row : session25FlowList())
            if (row.switches.contains(QString::fromLatin1(key)))
                return row.claim;
        // An unknown switch gives an empty claim, and the log line built from it is then not
        // found.
        return {};
    }
    // Holds the self-check build on for the fixture's life. Without it no switch wakes a table, as
    // the plain-build test shows.
    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<QuitKind> quits;
    QList<double> listenWaits;
};

TEST_F(Session25Flows, TheSortPressTakesTheLaunchWithNoListenWaitAndNoDoneLine)
{
    struct Case
    {
        QStringList keys;
        QList<QuitKind> quits;
    };
    // The sort press is given first in one case and second in the other, so the result can't
    // depend on argument order. Only the case with devFlowQuit quits.
    const Case cases[] = {
        {{"devSortPressTest", "devFieldTest"}, {}},
        {{"devFieldTest", "devSortPressTest", "devFlowQuit"}, {QuitKind::afterFlow}},
    };
    for (const Case &c : cases) {
        ran.clear();
        quits.clear();
        listenWaits.clear();
        // Both cases share one log, and a line left from the first would make the count of 1 fail
        // in the second.
        log.clear();
        launch(c.keys);
        const std::string name = c.keys.join(",").toStdString();
        EXPECT_EQ(ran, QStringList({"devSortPressTest"})) << name;
        EXPECT_TRUE(listenWaits.isEmpty()) << name;
        EXPECT_EQ(count("Self test. " + kSortPressClaim + " hold: true"), 1) << name;
        EXPECT_EQ(count("Self test. every text field"), 0) << name;
        EXPECT_EQ(count("Session 25 flows done"), 0) << name;
        EXPECT_EQ(quits, c.quits) << name;
    }
}

TEST_F(Session25Flows, TheSortPressWithoutAGreetingWritesItsOneLineAndItsClaimFails)
{
    arguments({"devSortPressTest", "devFlowQuit"});
    // The real table runs here, without fakes. No greeting comes up in this fixture, so the check
    // goes down its failing path.
    runSession(*app, session25SortPressTable(), parts());
    clock.advance(61000);
    EXPECT_EQ(count("Sort press test: the greeting never showed. Holds: false"), 1);
    EXPECT_EQ(count("Self test. " + kSortPressClaim + " hold: false"), 1);
    // A failed claim still quits after the flow when asked to.
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
}

TEST_F(Session25Flows, RowsRunInTableOrderWhateverTheArgumentOrder)
{
    // The arguments name the cut first, but the hover row stands earlier in the table and has to
    // run first.
    launch({"devCutTest", "devHoverProbe"}, true);
    EXPECT_EQ(ran, QStringList({"devHoverProbe", "devCutTest"}));
    const QStringList lines = log.lines();
    const qsizetype hover = lines.indexOf("Self test. " + claimOf("devHoverProbe") + " hold: true");
    const qsizetype cut = lines.indexOf("Self test. " + claimOf("devCutTest") + " hold: true");
    const qsizetype done = lines.indexOf("Session 25 flows done");
    // Only the first index needs this check: a missing cut or done line gives -1 and fails one of
    // the comparisons below.
    ASSERT_NE(hover, -1);
    EXPECT_LT(hover, cut);
    EXPECT_LT(cut, done);
    // One wait of 1500 serves both rows, so the listen is not repeated for each row.
    EXPECT_EQ(listenWaits, QList<double>({1500}));
    EXPECT_TRUE(quits.isEmpty()) << "no quit without devFlowQuit";
}

TEST_F(Session25Flows, TheUpdateRowAloneRunsAndEndsWithTheDoneLineAndTheQuit)
{
    launch({"devUpdateTest", "devFlowQuit"});
    EXPECT_EQ(ran, QStringList({"devUpdateTest"}));
    EXPECT_EQ(count("Self test. the update check: "), 1);
    EXPECT_EQ(count("Session 25 flows done"), 1);
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
}

TEST_F(Session25Flows, TheQuitSwitchAloneStartsNothing)
{
    arguments({"devFlowQuit"});
    // The quit switch only says how a session ends, so on its own it picks no table.
    EXPECT_FALSE(session25TableForLaunch().has_value());
}

TEST_F(Session25Flows, AListenTimeoutWritesOneLineAndNeitherRunsARowNorQuits)
{
    launch({"devFieldTest", "devFlowQuit"}, false);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(count("Session 25 flows: the listen didn't finish"), 1);
    EXPECT_EQ(count("Self test"), 0);
    EXPECT_EQ(count("Session 25 flows done"), 0);
    // The quit was asked for, but a failed listen ends the session before it gets there.
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(Session25Flows, TheDemoTimingRunIsReportedAsAMeasurementNeverAsHolding)
{
    arguments({"devDemoTiming"});
    // Uses the real row, since a fake would return a plain verdict and hide the skipped claim.
    // With no songs the report between the colon and the full stop is empty.
    runSession(*app, session25Table(), parts());
    clock.advance(20000);
    EXPECT_EQ(count("Demo timing: . Holds: true"), 1) << "no songs: the report alone";
    EXPECT_EQ(count("Self test skipped. Build a demo on the 3 biggest songs: a measuring run: nothing is judged"), 1);
    EXPECT_EQ(count("Self test. Build a demo on the 3 biggest songs"), 0);
    EXPECT_EQ(count("Session 25 flows done"), 1);
}

TEST_F(Session25Flows, FifteenRowsEachWithItsOwnSwitch)
{
    const QList<SessionRow> rows = session25FlowList();
    ASSERT_EQ(rows.size(), 15);
    const QStringList keys = session25Switches();
    // A set drops repeats, so a switch shared by two rows would bring the size below 15.
    EXPECT_EQ(QSet<QString>(keys.cbegin(), keys.cend()).size(), 15);
    EXPECT_FALSE(keys.contains("devFlowQuit"));
    EXPECT_FALSE(keys.contains("devSortPressTest"));
    EXPECT_EQ(keys.indexOf("devFieldTest"), 5);
    EXPECT_EQ(keys.last(), "devStemDump");
    EXPECT_TRUE(rows.at(6).claim.endsWith("Song > New song (Ctrl+N) is always on"));
}

// The same model fixture without the self-check build switched on, which is the only difference
// that matters here.
class Session25InThePlainBuild : public ModelTest
{
};

TEST_F(Session25InThePlainBuild, NoSwitchWakesIt)
{
    // Each switch is passed as a dash name followed by YES, after the program's name. Both would
    // wake a table in the self-check build.
    Defaults::shared().setLaunchArguments({"vellory", "-devSortPressTest", "YES", "-devFieldTest", "YES"});
    EXPECT_FALSE(session25TableForLaunch().has_value());
}

} // namespace
} // namespace vellory::testing
