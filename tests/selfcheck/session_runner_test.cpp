// The one session runner over a table of fake rows: table order, first wins, a switch read
// at its row, the listen timeout, the skip of a row not built, the done line and the quit,
// and one run however often the window shows.
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/core/session_runner.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Plays tables of fake rows through the session runner and reads back what happened. A test sets
// the launch switches with arguments, builds a table from row and tableOf, and hands it over with
// the fake listen and quit from parts. The fakes write to ran, listenTimeouts and quits, which the
// tests read together with the log. They never suspend, so everything has already happened when
// run returns. The switches have to be set before the run, since the runner looks them up as it
// goes.
class SessionRunner : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    void arguments(QStringList switches)
    {
        // One switch gives "vellory-selftest", "-devFirst", "YES". The whole list is replaced on
        // each call, so a switch left out of a later call is off again.
        QStringList args{"vellory-selftest"};
        for (const QString &key : switches)
            args << "-" + key << "YES";
        Defaults::shared().setLaunchArguments(args);
    }
    SessionRow row(const QString &key, const QString &claim, bool holds, int group = 0)
    {
        // The coroutine reads its captures from the lambda stored in the row, not from a copy in
        // its own frame, so the table must live until the run ends. Rows in group 0 do not compete
        // with each other; those sharing another number do.
        return {{key}, claim, {}, [this, claim, holds](AppModel &) -> QCoro::Task<bool> {
                    ran << claim;
                    co_return holds;
                },
                group};
    }
    SessionRunParts parts(bool listened = true)
    {
        // Finishes at once with the chosen answer and notes the timeout it was given, so a test
        // can see both that the listen was asked for and for how long.
        return {[this, listened](AppModel &, double timeout) -> QCoro::Task<bool> {
                    listenTimeouts << timeout;
                    co_return listened;
                },
                [this](QuitKind kind) { quits << kind; }};
    }
    // Runs to its end: the fakes never wait.
    void run(const SessionTable &table, SessionRunParts p) { runSession(*app, table, std::move(p)); }

    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<double> listenTimeouts;
    QList<QuitKind> quits;
};

SessionTable tableOf(QList<SessionRow> rows)
{
    SessionTable table;
    table.name = "Session 90";
    table.rows = std::move(rows);
    table.listenTimeoutSeconds = 1500;
    table.timeoutNote = "Session 90 flows: the listen didn't finish";
    table.doneLine = "Session 90 flows done";
    table.quit = QuitKind::afterASecond;
    return table;
}

TEST_F(SessionRunner, RunsOnRowsInTableOrderAndAFailureNeverStopsTheRun)
{
    // The switches are given in another order than the rows to show that the table decides. The
    // first row fails and the two after it still run, as does the done line.
    arguments({"devThird", "devFirst", "devSecond", "devFlowQuit"});
    run(tableOf({row("devFirst", "first claim", false), row("devOff", "off claim", true),
                 row("devSecond", "second claim", true), row("devThird", "third claim", true)}),
        parts());
    EXPECT_EQ(ran, QStringList({"first claim", "second claim", "third claim"}));
    EXPECT_EQ(listenTimeouts, QList<double>({1500}));
    const QStringList lines = log.lines();
    const qsizetype first = lines.indexOf("Self test. first claim hold: false");
    const qsizetype third = lines.indexOf("Self test. third claim hold: true");
    const qsizetype done = lines.indexOf("Session 90 flows done");
    // A missing line has index -1, which would pass the less-than comparison, so the first line
    // must be found before its place means anything.
    ASSERT_NE(first, -1);
    EXPECT_LT(first, lines.indexOf("Self test. second claim hold: true"));
    EXPECT_LT(third, done);
    EXPECT_FALSE(lines.contains("Self test. off claim hold: true"));
    EXPECT_EQ(quits, QList<QuitKind>({QuitKind::afterASecond}));
}

TEST_F(SessionRunner, TheFirstRowOnInAGroupWins)
{
    // The group's first row is off and is passed over. Of the two that are on, the one higher in
    // the table wins, although the other switch is given first. The row outside the group runs all
    // the same.
    arguments({"devHowItWorks", "devDropBox", "devOther"});
    run(tableOf({row("devOffInGroup", "off in group", true, 1), row("devDropBox", "drop box", true, 1),
                 row("devHowItWorks", "how it works", true, 1), row("devOther", "other", true)}),
        parts());
    EXPECT_EQ(ran, QStringList({"drop box", "other"}));
}

TEST_F(SessionRunner, EachSwitchIsReadWhenTheRunReachesItsRow)
{
    arguments({"devFirst", "devSecond"});
    // This entry replaces the launch arguments while the run is under way. If the runner gathered
    // its switches at the start, the second row would still run.
    SessionRow first{{"devFirst"}, "first claim", {}, [this](AppModel &) -> QCoro::Task<bool> {
                         ran << "first claim";
                         arguments({"devFirst"}); // the second row's switch goes off meanwhile
                         co_return true;
                     }};
    run(tableOf({first, row("devSecond", "second claim", true)}), parts());
    EXPECT_EQ(ran, QStringList({"first claim"}));
}

TEST_F(SessionRunner, AListenThatDoesNotFinishRunsNothingAndNeverQuits)
{
    // The quit switch is on and the table names a way to quit, so the missing quit comes from the
    // listen alone.
    arguments({"devFirst", "devFlowQuit"});
    run(tableOf({row("devFirst", "first claim", true)}), parts(false));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(log.contains("Session 90 flows: the listen didn't finish"));
    EXPECT_FALSE(log.contains("Session 90 flows done"));
    EXPECT_TRUE(quits.isEmpty());
}

TEST_F(SessionRunner, ARowNotBuiltIsSkippedWithItsReason)
{
    arguments({"devMissing", "devFirst"});
    // An empty entry marks a row that is not built. Its switch is on, so the runner has to log the
    // reason and move on instead of calling it.
    SessionRow missing{{"devMissing"}, "the missing claim", {}, {}};
    run(tableOf({missing, row("devFirst", "first claim", true)}), parts());
    EXPECT_TRUE(log.contains("Self test skipped. the missing claim: not built in this build"));
    EXPECT_EQ(ran, QStringList({"first claim"}));
}

TEST_F(SessionRunner, AClaimFunctionPicksTheClaimAfterTheEntry)
{
    arguments({"devFinish"});
    bool oldWay = false;
    // The fixed claim is left empty and a function gives it instead. The entry changes what that
    // function answers, so the logged "the old way" shows it is asked only after the entry has
    // finished.
    SessionRow finish{{"devFinish"}, {}, [&] { return oldWay ? QStringLiteral("the old way") : QStringLiteral("the new way"); },
                      [&](AppModel &) -> QCoro::Task<bool> {
                          oldWay = true;
                          co_return true;
                      }};
    run(tableOf({finish}), parts());
    EXPECT_TRUE(log.contains("Self test. the old way hold: true"));
}

TEST_F(SessionRunner, QuitsOnlyAsTheTableAndTheQuitSwitchSay)
{
    // Two things are needed to quit: a kind other than none, and either the quit switch or a table
    // that does without it. The last row has the switch but no kind, so nothing happens.
    const struct
    {
        QuitKind kind;
        bool withoutSwitch;
        bool quitSwitch;
        QList<QuitKind> quits;
    } cases[] = {
        {QuitKind::afterFlow, false, true, {QuitKind::afterFlow}},
        {QuitKind::afterFlow, false, false, {}},
        {QuitKind::afterASecond, true, false, {QuitKind::afterASecond}},
        {QuitKind::none, false, true, {}},
    };
    for (const auto &c : cases) {
        // All the cases share one fixture, so the record of the case before has to be emptied
        // first.
        quits.clear();
        arguments(c.quitSwitch ? QStringList{"devFirst", "devFlowQuit"} : QStringList{"devFirst"});
        SessionTable table = tableOf({row("devFirst", "first claim", true)});
        table.quit = c.kind;
        table.quitWithoutSwitch = c.withoutSwitch;
        run(table, parts());
        EXPECT_EQ(quits, c.quits);
    }
}

TEST_F(SessionRunner, TheQuitSwitchAloneStartsNothingAndTwoShowingsStartOneRun)
{
    const SessionTable table = tableOf({row("devFirst", "first claim", true)});
    arguments({"devFlowQuit"});
    EXPECT_FALSE(sessionWanted(table));
    // A refused start does not use up the single run: the same table still starts below once a
    // row's switch is on.
    EXPECT_FALSE(startSessionOnce(*app, table, parts()));
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(listenTimeouts.isEmpty()) << "not even the wait for the listen";

    arguments({"devFirst"});
    EXPECT_TRUE(startSessionOnce(*app, table, parts()));
    EXPECT_FALSE(startSessionOnce(*app, table, parts())) << "the window shown again";
    EXPECT_EQ(ran, QStringList({"first claim"}));
}

} // namespace
} // namespace vellory::testing
