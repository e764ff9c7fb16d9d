// Session 26's run over its flow list with fake checks on the test clock: list order over
// argument order, the still-waiting line at 90 s only, the listen timeout, claims written
// as they stand, flows not in this build skipped, and nothing at all outside the
// self-check build.
#include "model/model_fixture.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session26/session26_flows.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class Session26Flows : public SelfCheckLaunchTest
{
protected:
    // The session's table with fake checks in place of the rows of these switches.
    SessionTable tableWithFakes(const QStringList &keys, bool holds = true)
    {
        SessionTable table = session26Table();
        for (SessionRow &row : table.rows)
            if (keys.contains(row.switches.first()))
                row.entry = [this, key = row.switches.first(), holds](AppModel &) -> QCoro::Task<bool> {
                    ran << key;
                    co_return holds;
                };
        return table;
    }
    // A listen that takes `seconds` of the test clock and then answers.
    SessionRunParts parts(double seconds, bool listened = true)
    {
        return {[seconds, listened](AppModel &, double) -> QCoro::Task<bool> {
                    // The answer is read from the closure after the pause, so the SessionRunParts
                    // holding this function must stay alive until the listen ends.
                    co_await pause(qint64(seconds * 1000));
                    co_return listened;
                },
                [this](QuitKind kind) { quits << kind; }};
    }
    void runFor(SessionTable table, SessionRunParts p, qint64 ms)
    {
        runSession26Flows(*app, std::move(table), std::move(p));
        clock.advance(ms);
    }
    // Held as a member so that it covers the whole test; the plain build fixture further down
    // leaves it out.
    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<QuitKind> quits;
};

// Just the start of the line: the app's state follows it, so tests match it as a part of the line.
const QString kStillWaiting = QStringLiteral("Session 26 flows, still waiting after 90 s: ");

TEST_F(Session26Flows, ThreeSwitchesRunInListOrderAndTheirLinesComeBeforeTheDoneLine)
{
    arguments({"devAccentTest", "devHeaderTest", "devMenuRealTest", "devFlowQuit"});
    runFor(tableWithFakes({"devAccentTest", "devHeaderTest", "devMenuRealTest"}), parts(1), 5000);
    EXPECT_EQ(ran, QStringList({"devMenuRealTest", "devHeaderTest", "devAccentTest"}));
    const QStringList lines = log.lines();
    const qsizetype done = lines.indexOf("Session 26 flows done");
    // Stops here if the line is missing, since an index of -1 would put the end of the counted
    // range before its beginning.
    ASSERT_NE(done, -1);
    EXPECT_EQ(std::count_if(lines.cbegin(), lines.cbegin() + done,
                            [](const QString &l) { return l.startsWith("Self test. "); }),
              3);
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
}

TEST_F(Session26Flows, TheStillWaitingLineComesOnceAfter90SecondsAndNeverForAShorterRun)
{
    const struct
    {
        double listenSeconds;
        int lines;
    } cases[] = {{95, 1}, {10, 0}, {89, 0}};
    for (const auto &c : cases) {
        log.clear();
        arguments({"devHeaderTest"});
        runFor(tableWithFakes({"devHeaderTest"}), parts(c.listenSeconds), 300000);
        EXPECT_EQ(count(kStillWaiting), c.lines) << c.listenSeconds;
        EXPECT_EQ(count("Session 26 flows done"), 1);
    }
}

TEST_F(Session26Flows, TheStillWaitingLineSaysWhereTheAppStands)
{
    arguments({"devHeaderTest"});
    // At 91 s the 100 s listen is still out, so the line describes an app that has not finished
    // starting.
    runFor(tableWithFakes({"devHeaderTest"}), parts(100), 91000);
    EXPECT_TRUE(log.contains(kStillWaiting + "screen starting, listener idle true, connections ready false, first listen "
                                             "finished false, memos 0, connection check running false, sheet up false, "
                                             "modal false, progress idle"))
        << log.lines().join("\n").toStdString();
}

TEST_F(Session26Flows, AListenTimeoutWritesItsOneLineAndNeitherRunsAFlowNorQuits)
{
    arguments({"devHeaderTest", "devFlowQuit"});
    // The fake listen answers false after 1500 s, which stands for the timeout. The flow and the
    // quit were both asked for, so their absence comes from that answer.
    runFor(tableWithFakes({"devHeaderTest"}), parts(1500, false), 1600000);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(log.contains("Session 26 flows: the listen didn't finish"));
    EXPECT_EQ(count("Self test"), 0);
    EXPECT_FALSE(log.contains("Session 26 flows done"));
    EXPECT_TRUE(quits.isEmpty());
    EXPECT_EQ(count(kStillWaiting), 1) << "the watch still told of the wait before the timeout";
}

TEST_F(Session26Flows, AClaimIsWrittenAsItStandsAndAFlowNotBuiltIsSkipped)
{
    arguments({"devTour26Test", "devHeaderTest"});
    // The fake answers false, so the claim's line must end in "hold: false"; the quotes and commas
    // set below must come through unescaped.
    SessionTable table = tableWithFakes({"devHeaderTest"}, false);
    for (SessionRow &row : table.rows) {
        if (row.switches.first() == "devHeaderTest")
            row.claim = "a claim, with \"quotes\", and commas";
        // A row whose check this build lacks.
        if (row.switches.first() == "devTour26Test")
            row.entry = {};
    }
    runFor(table, parts(1), 5000);
    EXPECT_TRUE(log.contains("Self test. a claim, with \"quotes\", and commas hold: false"));
    EXPECT_TRUE(log.contains("Self test skipped. the tour: a heading and a line on a 360 wide card, the window dimmed "
                             "30% but for the ringed area, the ring and card on their thing as the page scrolls and "
                             "hidden while it is out of view, a fade between stops, and the Connections and Sounds "
                             "popups the first time each is opened by hand: not built in this build"));
}

TEST_F(Session26Flows, TheRealMenuCheckIsTheFirstFlowAndEverySwitchIsListedOnce)
{
    const QList<SessionRow> rows = session26FlowList();
    ASSERT_EQ(rows.size(), 18);
    EXPECT_EQ(rows.first().switches, QStringList({"devMenuRealTest"}));
    EXPECT_TRUE(rows.first().entry);
    QStringList keys;
    for (const SessionRow &row : rows)
        keys += row.switches;
    // The set drops repeats, so equal sizes mean that no switch is listed twice. The positions
    // below count switches, not rows, as a row may hold several.
    EXPECT_EQ(keys.size(), QSet<QString>(keys.cbegin(), keys.cend()).size());
    EXPECT_EQ(keys.indexOf("devSnippetsSectionTest"), 6);
    EXPECT_EQ(keys.indexOf("devNewMarksTest"), 11);
    EXPECT_EQ(keys.last(), "devAccentTest");
}

class Session26InThePlainBuild : public ModelTest
{
};

TEST_F(Session26InThePlainBuild, NoSwitchWakesItAndTheQuitSwitchReadsOff)
{
    Defaults::shared().setLaunchArguments({"vellory", "-devMenuRealTest", "YES", "-devFlowQuit", "YES"});
    EXPECT_FALSE(selfCheckSwitchOn("devFlowQuit"));
    EXPECT_FALSE(sessionWanted(session26Table()));
}

TEST_F(Session26Flows, SwitchesSetToNoWakeNothing)
{
    // The quit switch is on here in the self-check build, yet by itself it doesn't make a session
    // wanted; a flow's switch has to be on.
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devMenuRealTest", "NO", "-devFlowQuit", "YES"});
    EXPECT_FALSE(sessionWanted(session26Table()));
}

} // namespace
} // namespace vellory::testing
