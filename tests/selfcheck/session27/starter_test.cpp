// Session 27's starter and flow list on fake starters and a fake listen: list order whatever
// the arguments' order, all twenty lines then the done line, the listen timeout, the quit
// after the done line, the other starters with no flow on, and nothing outside the
// self-check build.
#include "app/launch_starters.h"
#include "selfcheck/session27/render/render_mode.h"
#include "model/model_fixture.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/session27/flow_list.h"
#include "selfcheck/session27/session27_starter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <optional>

namespace vellory::testing {
namespace {

// Switches go in as launch arguments, installSession27 runs with the parts made here, and settle
// lets the coroutines finish before the recorded calls and log lines are checked.
class Session27Starter : public SelfCheckLaunchTest
{
protected:
    // Fake other starters that record their calls, and a run on a fake listen and quit.
    Session27Parts parts(bool listened = true)
    {
        Session27Parts p;
        // The default list is emptied first, so that only the recording starters below can run.
        p.starters.clear();
        // These starters answer false when asked whether they were requested, yet a test below
        // expects all four to run: the answer doesn't hold back a starter that has a start
        // function.
        for (const char *name : {"split", "skip", "render", "kit"})
            p.starters.append({QString::fromLatin1(name), [] { return false; },
                               [this, name](AppModel &) { starters << QString::fromLatin1(name); }});
        // The real runner and the real flow table are used; only the listen and the quit are
        // replaced. flowRuns therefore counts how often a runner was started at all.
        p.startFlows = [this, listened](AppModel &model, const SessionTable &table) {
            ++flowRuns;
            SessionRunParts run{[this, listened](AppModel &, double timeout) -> QCoro::Task<bool> {
                                    listenTimeouts << timeout;
                                    co_return listened;
                                },
                                [this](QuitKind kind) {
                                    quits << kind;
                                    // The log is copied at the moment of the quit, so a test can
                                    // tell that a line was written before it and not after.
                                    linesAtQuit = log.lines();
                                }};
            runSession(model, table, run);
        };
        return p;
    }
    // The settle pause after the listen runs on the model's clock.
    void settle()
    {
        // This covers 20 x 100 ms = 2 s of clock time. Events are handled after each small step,
        // so a coroutine that wakes can set its next pause before the clock moves on.
        for (int i = 0; i < 20; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
    }
    // The done line and the listen messages start differently, so just the verdicts of the checks
    // are kept, in the order written.
    QStringList verdictLines() const
    {
        QStringList out;
        for (const QString &line : log.lines())
            if (line.startsWith("Self test"))
                out << line;
        return out;
    }

    QStringList starters;
    int flowRuns = 0;
    QList<double> listenTimeouts;
    QList<QuitKind> quits;
    QStringList linesAtQuit;
};

const QString kHelpFinishClaim = "a song's header has Help me finish with a count; its panel offers loose ideas first, "
                                 "then memos from other songs, with Add, Undo, Not this one and Show me more";
const QString kSongInfoClaim = "a song page's info button sits directly left of the gear, the same size, and opens the "
                               "song's Info with its facts";

TEST(Session27Flows, TheSixPiecesGiveTheTwentyEntriesInOrder)
{
    // The four groups give 3 + 4 + 9 + 2 = 18 entries, and the single scale and leftovers flows
    // make 20.
    EXPECT_EQ(session27SplitFlows().size(), 3);
    EXPECT_EQ(session27BuildFlows().size(), 4);
    EXPECT_EQ(session27ScreenFlows().size(), 9);
    EXPECT_EQ(session27StoryAndPickFlows().size(), 2);
    QStringList switches;
    for (const SessionRow &row : session27Flows())
        switches << row.switches;
    // The order matters beyond this test, since the runner follows it. The scale flow sits between
    // the build and screen groups, and the leftovers flow comes last.
    EXPECT_EQ(switches, QStringList({"devCardCloseTest", "devSplitPlaybackTest", "devSplitSameTest", "devSkipAfter",
                                     "devImportCancelTest", "devImportCancelAfter", "devChipTest", "devScaleTest",
                                     "devGuideTest", "devHearTest", "devHelpFinishTest", "devHome27Test",
                                     "devSongInfoTest", "devNotes27Test", "devTour27Test", "devTopBarTest",
                                     "devLookingTest", "devWrapped27Test", "devPickTest", "devLeftoversTest"}));
    EXPECT_EQ(session27ScaleFlow().switches, QStringList({"devScaleTest"}));
    EXPECT_EQ(session27LeftoversFlow().claim, "a song with one memo has its Snippets section; Ctrl+W closes Settings; "
                                              "speed, pitch and varispeed are kept on file for the next launch");
    // Index 12 is the thirteenth entry, two places after devHelpFinishTest, which is why the help
    // claim comes first in the next test.
    EXPECT_EQ(session27Flows()[12].claim, kSongInfoClaim);
    EXPECT_TRUE(session27Flows()[12].entry) << "the song info check is built";
}

TEST_F(Session27Starter, TheListOrderDecidesWhateverTheArgumentsOrder)
{
    const ActAsSelfCheckBuild selfCheck;
    // Both orders must give the same log, so the expected lines are the same for each pass.
    for (const QStringList &given : {QStringList{"devHelpFinishTest", "devSongInfoTest"},
                                     QStringList{"devSongInfoTest", "devHelpFinishTest"}}) {
        SCOPED_TRACE(given.join(' ').toStdString());
        // Without this the second pass would also see the verdicts and the done line of the first.
        log.clear();
        arguments(given);
        installSession27(*app, parts());
        settle();
        // No main window here: both checks fail at once, and the runner goes on.
        EXPECT_EQ(verdictLines(), QStringList({"Self test. " + kHelpFinishClaim + " hold: false",
                                               "Self test. " + kSongInfoClaim + " hold: false"}));
        EXPECT_TRUE(log.contains("Session 27 flows done"));
    }
}

TEST_F(Session27Starter, EverySwitchGivesTwentyLinesInTableOrderThenTheDoneLine)
{
    const ActAsSelfCheckBuild selfCheck;
    QStringList all;
    for (const SessionRow &row : session27Flows())
        all << row.switches;
    // Giving the switches in reverse makes sure a runner that followed the arguments would fail at
    // the first line.
    std::reverse(all.begin(), all.end());
    arguments(all);
    installSession27(*app, parts());
    settle();
    const QStringList lines = verdictLines();
    // The loop below indexes lines[i], so a wrong count has to end the test here.
    ASSERT_EQ(lines.size(), 20);
    const QList<SessionRow> flows = session27Flows();
    for (int i = 0; i < 20; ++i)
        EXPECT_TRUE(lines[i].contains(flows[i].claim)) << i;
    EXPECT_EQ(log.lines().last(), "Session 27 flows done");
    // One entry in the list means that the twenty checks share a single listen, with a timeout of
    // 1500.
    EXPECT_EQ(listenTimeouts, QList<double>({1500}));
    EXPECT_TRUE(quits.isEmpty()) << "no quit without devFlowQuit";
}

TEST_F(Session27Starter, AListenThatDoesNotFinishWritesOneLineAndNeverQuits)
{
    const ActAsSelfCheckBuild selfCheck;
    // The quit switch is on here, so the empty quits list shows that a failed listen overrides it,
    // not that no quit was asked for.
    arguments({"devSongInfoTest", "devFlowQuit"});
    installSession27(*app, parts(false));
    settle();
    EXPECT_TRUE(verdictLines().isEmpty());
    EXPECT_TRUE(log.contains("Session 27 flows: the listen didn't finish"));
    EXPECT_FALSE(log.contains("Session 27 flows done"));
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(Session27Starter, WithTheQuitSwitchTheDoneLineComesBeforeTheQuit)
{
    const ActAsSelfCheckBuild selfCheck;
    arguments({"devSongInfoTest", "devFlowQuit"});
    installSession27(*app, parts());
    settle();
    // Exactly one quit is expected, and of the kind used after a flow. The log copied at that
    // moment must already hold the done line.
    ASSERT_EQ(quits, QList<QuitKind>({QuitKind::afterFlow}));
    EXPECT_TRUE(linesAtQuit.contains("Session 27 flows done"));
}

TEST_F(Session27Starter, WithNoFlowOnTheOtherStartersStillRunAndNoRunnerStarts)
{
    const ActAsSelfCheckBuild selfCheck;
    // Neither switch names a flow: devFlowQuit only says what happens after a run, and the other
    // isn't in the table. Both together must not start a runner.
    arguments({"devFlowQuit", "devNoSuchTest"});
    installSession27(*app, parts());
    settle();
    // The starters run in the order of their list, once each.
    EXPECT_EQ(starters, QStringList({"split", "skip", "render", "kit"}));
    EXPECT_EQ(flowRuns, 0);
    EXPECT_FALSE(log.contains("Session 27 flows done"));
}

TEST_F(Session27Starter, AFlowSwitchGivenAsNoIsOff)
{
    const ActAsSelfCheckBuild selfCheck;
    // The launch arguments are set directly so that the switch can carry a value. Its presence
    // alone is not enough to turn a flow on.
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devSongInfoTest", "NO"});
    installSession27(*app, parts());
    EXPECT_EQ(flowRuns, 0);
}

TEST_F(Session27Starter, OutsideTheSelfCheckBuildNothingActsAndNothingIsWritten)
{
    // No ActAsSelfCheckBuild is made in this test, so even the starters that run without any flow
    // must stay quiet.
    arguments({"devSongInfoTest", "devKit", "devFlowQuit"});
    installSession27(*app, parts());
    settle();
    EXPECT_TRUE(starters.isEmpty());
    EXPECT_EQ(flowRuns, 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_FALSE(launchStarterWakes("session27", false, Defaults::shared()));
}

// A starter whose part is not in the build says so in one log line when asked for, and
// nothing starts; every starter of the real list is built.
TEST_F(Session27Starter, AStarterNotInThisBuildSaysSoWhenAskedFor)
{
    const ActAsSelfCheckBuild selfCheck;
    Session27Parts p = parts();
    // The starter is asked for, as its second member returns true, but its start function is
    // empty. That pairing leads to the log line instead of a call.
    p.starters = {{QStringLiteral("Render mode"), [] { return true; }, {}}};
    installSession27(*app, p);
    EXPECT_TRUE(log.contains("Render mode is not built in this build"));
    EXPECT_EQ(log.lines().filter("not built in this build").size(), 1);
    EXPECT_EQ(flowRuns, 0);
    // The qualified name is needed because the fixture has the same name and would be found first
    // here.
    for (const vellory::Session27Starter &starter : session27Starters())
        EXPECT_TRUE(starter.start) << starter.name.toStdString();
}

// Render mode's task: a listen that never finishes gives its one line and no quit; without a
// main window nothing is pictured and no summary is written, but the done line comes and the
// app quits.
TEST_F(Session27Starter, RenderModeWithoutTheListenOrAMainWindow)
{
    const ActAsSelfCheckBuild selfCheck;
    // The count is not reset between the passes: it must still be 0 after the failed listen and 1
    // after the good one, so the only quit belongs to the second pass.
    int quitCalls = 0;
    for (const bool listened : {false, true}) {
        SCOPED_TRACE(listened ? "listened" : "not listened");
        log.clear();
        Session27Render::RunParts run{[listened](AppModel &) -> QCoro::Task<bool> { co_return listened; },
                                      [&quitCalls] { ++quitCalls; }};
        // The model pointer and the parts are passed as arguments so that the coroutine frame
        // holds its own copies. The lambda object is gone after this statement, while the task may
        // still be paused.
        [](AppModel *model, Session27Render::RunParts parts) -> QCoro::Task<void> {
            co_await Session27Render::renderTask(*model, QStringLiteral("../spring"), parts);
        }(app.get(), run);
        // Render mode is given 40 x 100 ms = 4 s of clock time, twice what settle allows.
        for (int i = 0; i < 40; ++i) {
            clock.advance(100);
            QCoreApplication::processEvents();
        }
        if (!listened) {
            // Counting the lines that contain "Render" rules out a done line as well as a second
            // message.
            EXPECT_EQ(log.lines().filter("Render").size(), 1);
            EXPECT_TRUE(log.contains("Render: the listen didn't finish"));
            EXPECT_EQ(quitCalls, 0);
        } else {
            // The name is written to the log as it was given, with its leading dots and slash.
            EXPECT_TRUE(log.contains("Render done: ../spring"));
            EXPECT_TRUE(log.lines().filter("pictures in").isEmpty());
            EXPECT_EQ(quitCalls, 1);
        }
    }
}

} // namespace
} // namespace vellory::testing
