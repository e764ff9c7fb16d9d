// Sessions 18 and 19 on a model over a fake library: which rows run for which switches, in
// what order, with what lines, done line and quit; and the rules their checks judge by.
#include "analysis/goodbits/style_query.h"
#include "model/takes/goodbits_model.h"
#include "model/connections/connections_model.h"
#include "model/model_fixture.h"
#include "app/app_wiring.h"
#include "app/main_window.h"
#include "model/relations/relations_model.h"
#include "ui/design/tokens/interface_scale.h"
#include <QTest>
#include "platform/app_identity.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/examples/session18_examples.h"
#include "selfcheck/examples/session19_examples.h"
#include "selfcheck/sessions18and19/arrival_check.h"
#include "selfcheck/sessions18and19/build_check.h"
#include "selfcheck/sessions18and19/connections_checks.h"
#include "selfcheck/sessions18and19/dots_checks.h"
#include "selfcheck/sessions18and19/frames_check.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/sessions18and19/pieces.h"
#include "selfcheck/sessions18and19/resume_check.h"
#include "selfcheck/sessions18and19/select_check.h"
#include "selfcheck/sessions18and19/shelf_probe.h"
#include "selfcheck/sessions18and19/tick_check.h"
#include "selfcheck/sessions18and19/warning_check.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "selfcheck/sessions18and19/tick_readings.h"
#include "selfcheck/sessions18and19/session18.h"
#include "selfcheck/sessions18and19/session19.h"
#include "selfcheck/sessions18and19/style_search_check.h"
#include "selfcheck/sessions18and19/wrapped_check.h"
#include "model/memolist/memo_list_model.h"
#include "ui/connections/connection_card.h"
#include "ui/design/controls/brand_button.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QWidget>
#include <QImage>
#include <QLabel>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Runs the session tables with fakes in place of the flows, the listen and the quit. Each fake
// writes down its call, so a test can compare what ran, how long the listen was allowed and which
// quit was asked for, without a real check or the end of the test process.
class Sessions18And19 : public ModelTest
{
protected:
    // The base has to be set up before make() builds the model. Tests that need a library of their
    // own call make again with their memos.
    void SetUp() override
    {
        ModelTest::SetUp();
        make();
    }
    // Builds a command line such as vellory-selftest -devTickTest YES. The first entry stands for
    // the program's name, and each switch takes two entries, the key with its dash and its value.
    void arguments(const QStringList &switches)
    {
        QStringList args{"vellory-selftest"};
        for (const QString &key : switches)
            args << "-" + key << "YES";
        Defaults::shared().setLaunchArguments(args);
    }
    // The captures belong to the function object and not to the coroutine, so the table that holds
    // it must live until the run ends. The fakes don't suspend, so that is the case by the time
    // runSession returns.
    std::function<QCoro::Task<bool>(AppModel &)> fake(const QString &name, bool holds = true)
    {
        return [this, name, holds](AppModel &) -> QCoro::Task<bool> {
            ran << name;
            co_return holds;
        };
    }
    // The order here is the order of the struct's fields, so a field added or moved there has to
    // be followed here. Cards answers false, so the rows after it show that a failure doesn't stop
    // the table.
    Session18Flows fakes18()
    {
        return {fake("tick"), fake("cards", false), fake("popup"), fake("arrival"), fake("wrapped"),
                fake("dump"), fake("style"), fake("dots")};
    }
    // Filled by position like the list above, with fakes that all hold. The tests on this table
    // are about which rows are chosen and not about a failing one.
    Session19Flows fakes19()
    {
        return {fake("build"), fake("warning"), fake("resume"), fake("probe"), fake("shelf"),
                fake("frames"), fake("select"), fake("settings"), fake("dots"), fake("pieces")};
    }
    // The fake listen answers at once and keeps the timeout it was given. The fake quit just notes
    // its kind, since a real one would end the test run.
    SessionRunParts parts(bool listened = true)
    {
        return {[this, listened](AppModel &, double timeout) -> QCoro::Task<bool> {
                    listens << timeout;
                    co_return listened;
                },
                [this](QuitKind kind) { quits << kind; }};
    }
    // The records and the log outlive a pass of a loop, so a case that skipped this would be
    // compared with the lines of the one before it.
    void reset()
    {
        ran.clear();
        listens.clear();
        quits.clear();
        log.clear();
    }

    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
    QList<double> listens;
    QList<QuitKind> quits;
};

// Spells out the whole verdict line, so a changed wording fails as well as a changed result.
QString verdict(const char *claim, bool holds)
{
    return QStringLiteral("Self test. ") + claim + (holds ? " hold: true" : " hold: false");
}

TEST_F(Sessions18And19, Session18RunsItsFlowsInTableOrderAfterTheFirstListen)
{
    // In the first case one switch starts two rows, cards and popup. In the second the switches
    // are given in reverse and the rows still run in the table's order. Eight rows run there but
    // six verdicts are expected, because arrival and dump get none from the runner.
    const struct
    {
        QStringList switches;
        QStringList ran;
        QStringList verdicts;
        bool quits;
    } cases[] = {
        {{"devConnectionsTest"},
         {"cards", "popup"},
         {verdict(kConnectionsCardsClaim, false), verdict(kConnectionsPopupClaim, true)},
         false},
        {{"devDotsTest", "devStyleTest", "devStyleDump", "devWrappedTest", "devArrivalTest", "devConnectionsTest",
          "devTickTest", "devFlowQuit"},
         {"tick", "cards", "popup", "arrival", "wrapped", "dump", "style", "dots"},
         // the arrival check writes its own line
         {verdict(kTickClaim, true), verdict(kConnectionsCardsClaim, false), verdict(kConnectionsPopupClaim, true),
          verdict(kWrappedClaim, true), verdict(kStyleSearchClaim, true),
          verdict(kDots18Claim, true)},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        reset();
        arguments(c.switches);
        runSession(*app, session18Table(fakes18()), parts());
        EXPECT_EQ(ran, c.ran);
        // One listen with a limit of 1500 seconds serves the whole table, whether two rows follow
        // or eight.
        EXPECT_EQ(listens, QList<double>{1500});
        QStringList lines = log.lines();
        EXPECT_EQ(lines.filter("Self test").size(), c.verdicts.size()) << "the arrival check and the style dump write their own";
        EXPECT_EQ(lines.filter("Self test"), c.verdicts);
        // The done line has to come after the verdicts, since it says that the session is over.
        EXPECT_EQ(lines.last(), "Session 18 flows done");
        EXPECT_EQ(quits, c.quits ? QList<QuitKind>{QuitKind::afterASecond} : QList<QuitKind>{});
    }
}

TEST_F(Sessions18And19, Session18WithoutAListenOrWithOnlyTheQuitSwitchDoesNothingMore)
{
    arguments({"devFlowQuit"});
    // The quit switch says what to do after a session and doesn't start one.
    EXPECT_FALSE(sessionWanted(session18Table(fakes18())));
    arguments({"devTickTest", "devFlowQuit"});
    runSession(*app, session18Table(fakes18()), parts(false));
    EXPECT_TRUE(ran.isEmpty());
    // The complete log is compared, so a failed listen also leaves out the verdicts and the done
    // line.
    EXPECT_EQ(log.lines(), QStringList{"Session 18 flows: the listen didn't finish"});
    EXPECT_TRUE(quits.isEmpty()) << "no quit after a listen that didn't finish";
}

TEST_F(Sessions18And19, EverySession19RowRunsARealCheckInThisBuild)
{
    for (const Session19Group group : {Session19Group::build, Session19Group::warning, Session19Group::resume,
                                       Session19Group::checks}) {
        const SessionTable table = session19Table(group);
        // The loop below would pass on an empty table without checking anything, so the table must
        // have rows first.
        ASSERT_FALSE(table.rows.isEmpty());
        for (const SessionRow &row : table.rows)
            EXPECT_TRUE(bool(row.entry)) << row.claim.toStdString() << ": would be reported as not built";
    }
}

TEST_F(Sessions18And19, Session19RunsOneGroupALaunchTheFirstSwitchedOnWinning)
{
    // The last three flags differ by group. Build, warning and resume neither listen nor write a
    // done line, while checks does both. Quitting depends on devFlowQuit in any group, as the
    // second case shows for warning. In the last case seven rows run and five verdicts follow:
    // probe and pieces get none.
    const struct
    {
        QStringList switches;
        Session19Group group;
        QStringList ran;
        QStringList verdicts;
        bool listens;
        bool doneLine;
        bool quits;
    } cases[] = {
        {{"devShelfTest", "devBuildTest"}, Session19Group::build, {"build"}, {verdict(kBuildClaim, true)}, false, false, false},
        {{"devWarningAgain", "devFlowQuit"},
         Session19Group::warning,
         {"warning"},
         {verdict(kWarningClaim, true)},
         false,
         false,
         true},
        {{"devWarningQuitEarly"}, Session19Group::warning, {"warning"}, {verdict(kWarningClaim, true)}, false, false, false},
        {{"devSelectTest", "devResumeFrames"}, Session19Group::resume, {"resume"}, {verdict(kResumeFramesClaim, true)}, false, false, false},
        {{"devPieces"}, Session19Group::checks, {"pieces"}, {}, true, true, false},
        {{"devPieces", "devSettingsImportTest", "devSelectTest", "devFrameTest", "devShelfTest", "devShelfProbe",
          "devDotsTest19", "devFlowQuit"},
         Session19Group::checks,
         {"probe", "shelf", "frames", "select", "settings", "dots", "pieces"},
         {verdict(kShelfClaim, true), verdict(kFramesClaim, true), verdict(kSelectClaim, true),
          verdict(kSettingsImportClaim, true), verdict(kDots19Claim, true)},
         true,
         true,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        reset();
        arguments(c.switches);
        // Choosing the group is a step of its own, before the table is built. If it is wrong the
        // test stops here, because the table built below is for c.group and would hide the
        // mistake.
        ASSERT_EQ(session19Group(), c.group);
        runSession(*app, session19Table(c.group, fakes19()), parts());
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(listens, c.listens ? QList<double>{1500} : QList<double>{});
        EXPECT_EQ(log.lines().filter("Self test"), c.verdicts);
        // Counts exact lines, so a done line written twice fails too.
        EXPECT_EQ(log.lines().count("Session 19 flows done"), c.doneLine ? 1 : 0);
        EXPECT_EQ(quits, c.quits ? QList<QuitKind>{QuitKind::afterASecond} : QList<QuitKind>{});
    }
}

TEST_F(Sessions18And19, Session19WakesForNoQuitSwitchAloneNorOutsideTheSelfCheckBuild)
{
    arguments({"devFlowQuit"});
    EXPECT_EQ(session19Group(), Session19Group::none);
    arguments({"devShelfTest", "devFlowQuit"});
    // As in session 18, a listen that fails stops the run before the first row and also cancels
    // the quit.
    runSession(*app, session19Table(Session19Group::checks, fakes19()), parts(false));
    EXPECT_EQ(log.lines(), QStringList{"Session 19 flows: the listen didn't finish"});
    EXPECT_TRUE(quits.isEmpty());
}

TEST(Sessions18And19Builds, NoGroupOutsideTheSelfCheckBuild)
{
    // These are shared by the whole process, so stored values and arguments from another test
    // could decide the result. They are reset again at the end for the same reason. The fixture is
    // left out because its selfCheck member would turn this into the build that does react.
    Defaults::shared().resetForTests();
    Defaults::shared().setLaunchArguments({"vellory", "-devBuildTest", "YES", "-devShelfTest", "YES"});
    EXPECT_EQ(session19Group(), Session19Group::none);
    EXPECT_FALSE(sessionWanted(session18Table()));
    Defaults::shared().resetForTests();
}

TEST(Sessions18And19Notes, NoteResultKeepsAFailureForGood)
{
    QStringList notes;
    bool holds = true;
    // The failure comes first and a success follows it. If the second call simply stored its own
    // result, holds would end up true.
    noteResult("x", false, notes, holds);
    noteResult("y", true, notes, holds);
    EXPECT_EQ(notes, (QStringList{"x: false", "y: true"}));
    EXPECT_FALSE(holds);
    QStringList outcomes;
    bool all = true;
    // Unlike noteResult, this one puts no colon between the name and the result. The warning line
    // further down is built from pieces of this form.
    noteOutcome("closes", true, outcomes, all);
    noteOutcome("no back button", false, outcomes, all);
    EXPECT_EQ(outcomes, (QStringList{"closes true", "no back button false"}));
    EXPECT_FALSE(all);
}

TEST(Sessions18And19Rules, ThePlantedConnectionsComeFromTheFourBiggestSongsInAStableOrder)
{
    // Song b has three memos, a, c and e have two, and d has one. The ties keep the stored order,
    // which makes the plants the same on each run.
    const QList<Song> songs{song("a", {"a1", "a2"}), song("b", {"b1", "b2", "b3"}), song("c", {"c1", "c2"}),
                            song("d", {"d1"}), song("e", {"e1", "e2"})};
    const std::optional<QList<Connection>> planted = plantedConnections(songs);
    ASSERT_TRUE(planted);
    // b (3), then a, c, e (2 each, in stored order): d is left out.
    EXPECT_EQ((*planted)[0].id, "t|1");
    EXPECT_EQ((*planted)[0].kind, Connection::songToSong);
    // The first plant takes the last memo of the biggest song, b3, and the first memo of the next,
    // a1. The second plant joins the first memos of the third and fourth songs.
    EXPECT_EQ((*planted)[0].memoA, "b3");
    EXPECT_EQ((*planted)[0].memoB, "a1");
    EXPECT_EQ((*planted)[1].id, "t|2");
    EXPECT_EQ((*planted)[1].kind, Connection::memoToMemo);
    EXPECT_EQ((*planted)[1].memoA, "c1");
    EXPECT_EQ((*planted)[1].memoB, "e1");
    EXPECT_EQ((*planted)[1].songB, songID("e"));
    EXPECT_EQ((*planted)[1].reasons, QStringList{"Same chords"});
    EXPECT_FALSE(plantedConnections({songs[0], songs[1], songs[2]})) << "three songs are too few";
    EXPECT_FALSE(plantedConnections({songs[0], songs[1], songs[2], song("empty", {})})) << "the fourth has no memo";
}

TEST(Sessions18And19Rules, TheYearCompareLines)
{
    // The verb and the noun both depend on the difference and not on the totals: 24 against 25 is
    // "1 fewer memo", singular, while 27 against 25 is "2 more songs".
    const struct
    {
        int thisYear, lastYear;
        const char *noun;
        const char *line;
    } cases[] = {
        {25, 25, "memo", "As many memos as 2025."},
        {24, 25, "memo", "1 fewer memo than 2025."},
        {27, 25, "song", "2 more songs than 2025."},
        {0, 1, "song", "1 fewer song than 2025."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expectedCompareLine(c.thisYear, c.lastYear, 2025, c.noun), c.line);
    EXPECT_EQ(numberList({2026}), "[2026]");
}

TEST(Sessions18And19Rules, StyleMatchesAreConfidentAndFallingAndTheSpellingsReadAsStyles)
{
    EXPECT_TRUE(confidentAndFalling({}));
    // Equal neighbours are allowed and 0.6 itself is still confident. No matches at all also pass,
    // so a search that must find something has to be checked for that separately.
    EXPECT_TRUE(confidentAndFalling({0.9, 0.9, 0.6}));
    EXPECT_FALSE(confidentAndFalling({0.9, 0.59})) << "under 0.6";
    EXPECT_FALSE(confidentAndFalling({0.7, 0.8})) << "rising";
    for (const QString &form : styleSpellings())
        EXPECT_TRUE(StyleQuery::read(form)) << form.toStdString();
    EXPECT_EQ(StyleQuery::read("hip-hop")->style, MemoStyle::hipHop);
    EXPECT_EQ(StyleQuery::read("r and b")->style, MemoStyle::rnb);
    EXPECT_FALSE(StyleQuery::read("coun")) << "half a word is an ordinary search";
}

TEST(Sessions18And19Rules, TheTickPicksAndTheSelectRows)
{
    EXPECT_EQ(tickPicks(0), QList<int>{});
    EXPECT_EQ(tickPicks(2), (QList<int>{0, 1}));
    // The results fit the first, middle and last of at most seven rows. Four rows give 0, 4 / 2 =
    // 2 and 3; seven give 0, 3 and 6, and twelve give the same as seven. With two rows the middle
    // and the last are the same, so two picks remain.
    EXPECT_EQ(tickPicks(4), (QList<int>{0, 2, 3}));
    EXPECT_EQ(tickPicks(7), (QList<int>{0, 3, 6}));
    EXPECT_EQ(tickPicks(12), (QList<int>{0, 3, 6})) << "the picks never reach the last row";
    const struct
    {
        int n, b, c;
    } rows[] = {{4, 3, 4}, {5, 4, 5}, {7, 4, 6}};
    for (const auto &r : rows)
        EXPECT_EQ(selectRowsFor(r.n), std::pair(r.b, r.c)) << r.n;
    // The row left out is counted from 1 and the result from 0, so leaving out 4 takes away index
    // 3. The lines below count from 1 as well: the indexes 0, 4 and 2 are sorted and printed as 1,
    // 3, 5.
    EXPECT_EQ(rowsUpTo(6, {4}), (QSet<int>{0, 1, 2, 4, 5}));
    EXPECT_EQ(tickLine("command circle 4", {0, 4, 2}), "command circle 4: [1, 3, 5]");
    EXPECT_EQ(tickLine("Esc", {}), "Esc: []");
    EXPECT_EQ(placesList({0, 140}), "[0.0, 140.0]");
}

TEST_F(Sessions18And19, TickedRowsCountOnlyWhileTicking)
{
    // The selection is the same in both halves of the test and just the tick mode changes. The
    // result holds places in the list that was passed in, so b and c become 1 and 2.
    app->songs().setSelectedMemoIDs({"b", "c"});
    app->memoListArea().setTicking(false);
    EXPECT_EQ(tickedRows(*app, {"a", "b", "c"}), QSet<int>{}) << "selected memos outside tick mode are no ticks";
    app->memoListArea().setTicking(true);
    EXPECT_EQ(tickedRows(*app, {"a", "b", "c"}), (QSet<int>{1, 2}));
}

TEST(Sessions18And19Rules, AnArrivalHoldsWithinFiveSecondsReadNoEarlierAndTakenOnce)
{
    const QDateTime finish(QDate(2026, 5, 1), QTime(12, 0), QTimeZone::utc());
    // Times are milliseconds after the finish, and a negative one lies before it. Five seconds
    // exactly still hold and 5.1 don't. The text is built for failures too, so a log shows how far
    // off an arrival was.
    const struct
    {
        const char *what;
        std::optional<qint64> seenMs, firstReadMs;
        int taken;
        bool holds;
        const char *piece;
    } cases[] = {
        {"in 5.0 s", 5000, 0, 1, true, "f: in 5.0 s after it finished, first read 0.0 s after, taken 1 time"},
        {"in 5.1 s", 5100, 200, 1, false, "f: in 5.1 s after it finished, first read 0.2 s after, taken 1 time"},
        {"read before the finish", 1000, -300, 1, false, "f: in 1.0 s after it finished, first read -0.3 s after, taken 1 time"},
        {"never read", 1000, std::nullopt, 1, false, "f: in 1.0 s after it finished, first read never s after, taken 1 time"},
        {"taken in twice", 1000, 100, 2, false, "f: in 1.0 s after it finished, first read 0.1 s after, taken 2 times"},
        {"seen before the finish", -100, -500, 1, false, "f: in -0.1 s after it finished, first read -0.5 s after, taken 1 time"},
        {"never seen", std::nullopt, 100, 0, false, "f: never arrived"},
    };
    for (const auto &c : cases) {
        ArrivalSeen file{"f", finish};
        // A case without a time leaves the optional empty, which is how the check tells a file
        // that didn't arrive from one that arrived late.
        if (c.seenMs)
            file.seen = finish.addMSecs(*c.seenMs);
        if (c.firstReadMs)
            file.firstRead = finish.addMSecs(*c.firstReadMs);
        file.taken = c.taken;
        EXPECT_EQ(arrivalHolds(file), c.holds) << c.what;
        EXPECT_EQ(arrivalPiece(file), c.piece) << c.what;
    }
}

TEST_F(Sessions18And19, TheArrivalSourcesAreLongerThanSixSecondsAndNotProbablyNothing)
{
    QList<Memo> memos;
    // Six memos, one just at the limit and one just above it. Their ages come from 60 - i, so m0
    // is the newest and m5 the oldest. Once m0 and m2 are out, m1, m3, m4 and m5 would do, and m5
    // is still missing from the result: three sources are taken at most.
    const double lengths[] = {6.0, 6.01, 30, 40, 50, 60};
    for (int i = 0; i < 6; ++i) {
        memos << memo(QStringLiteral("m%1").arg(i), QStringLiteral("Memo %1").arg(i), 60 - i, lengths[i]);
    }
    make(memos);
    JunkReasons junk;
    junk.insert("m2", "Just talking");
    // Set after make, so that the reasons reach the model this test goes on to read.
    app->goodBitsModel().setJunkReasons(junk);
    QStringList ids;
    for (const Memo &m : arrivalSources(*app))
        ids << m.id;
    EXPECT_EQ(ids, (QStringList{"m1", "m3", "m4"})) << "newest first: 6.0 s is too short, m2 is set aside";
}

TEST_F(Sessions18And19, TheArrivalCheckWritesNothingOutsideAFixtureLibrary)
{
    QTemporaryDir home;
    const QString recordings = home.filePath("Music/Recordings");
    ASSERT_TRUE(QDir().mkpath(recordings));
    app->setFolder(recordings);
    // Two layers with different meanings. The outer one is empty until the check has finished; the
    // inner one is empty when the check gave no verdict. EXPECT_FALSE on the inner optional
    // therefore passes for a skip and fails for a verdict of false.
    std::optional<std::optional<bool>> outcome;
    // A QCoro task starts running as soon as it is called. The lambda has no captures that could
    // be lost with the temporary, and its references name objects that live to the end of the
    // test. No clock step follows, so the skip has to be decided without waiting.
    [](AppModel &model, std::optional<std::optional<bool>> &out) -> QCoro::Task<> { out = co_await arrivalTest(model); }(*app, outcome);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(*outcome) << "no verdict: a skip";
    EXPECT_EQ(QDir(recordings).entryList(QDir::Files), QStringList{}) << "nothing was written into the folder";
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Self test skipped. ") + kArrivalClaim + ": "));
}

TEST(Sessions18And19Rules, TheDotsLimitsAreStrictOnTheFullShare)
{
    // Starts from readings that pass everything except the share, so each expectation below turns
    // on the one value it changes.
    const auto moving = [](double share) {
        DotsReadings r;
        r.moving = r.stopsWhenHidden = r.startsAgain = true;
        r.share = share;
        return r;
    };
    EXPECT_TRUE(dots18Hold(moving(0.99)));
    EXPECT_FALSE(dots18Hold(moving(1.0)));
    EXPECT_TRUE(dots19Hold(moving(1.996))) << "printed 2.00, still under 2";
    EXPECT_FALSE(dots19Hold(moving(2.0)));
    DotsReadings keepsBreathing = moving(0.5);
    keepsBreathing.stopsWhenHidden = false;
    EXPECT_FALSE(dots18Hold(keepsBreathing));
    EXPECT_FALSE(dots19Hold(keepsBreathing));
    // Moving is left at its default, false, which is what reduced motion asks for. Once it is set
    // to true, the same low share no longer helps.
    DotsReadings stillUnderReduceMotion;
    stillUnderReduceMotion.reduceMotion = true;
    stillUnderReduceMotion.share = 0.3;
    EXPECT_TRUE(dots18Hold(stillUnderReduceMotion)) << "hidden and shown readings are not looked at";
    EXPECT_TRUE(dots19Hold(stillUnderReduceMotion));
    DotsReadings movingUnderReduceMotion = moving(0.3);
    movingUnderReduceMotion.reduceMotion = true;
    EXPECT_FALSE(dots18Hold(movingUnderReduceMotion));
    EXPECT_FALSE(dots19Hold(movingUnderReduceMotion));
    DotsReadings behind = moving(0.3);
    behind.inFrontAtStart = false;
    EXPECT_FALSE(dots19Hold(behind)) << "moving while not in front";
    // Behind other windows the dots are expected to stand still, so the same readings hold as soon
    // as moving is false.
    behind.moving = false;
    EXPECT_TRUE(dots19Hold(behind));
    // Processor time used divided by time passed, in per cent: 0.06 s over 6 s is 1.0. A stretch
    // of no length gives 0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(processorShare(1.0, 1.06, 6.0), 1.0);
    EXPECT_DOUBLE_EQ(processorShare(1.0, 2.0, 0), 0);
    EXPECT_GT(processCPUSeconds(), 0);
}

TEST(Sessions18And19Rules, TheBuildHoldsOnlyAtFullSpeedHiddenWithOneAttentionAskAndShowMeLast)
{
    // Readings that pass, with the hidden share exactly at the limit: 0.7 of what the build used
    // in front. The cases below each change a copy, so a change doesn't carry over to the next
    // one.
    BuildReadings good;
    good.ringFront = 0.012;
    good.cpuFront = 1.0;
    good.ringHidden = 0.004;
    good.cpuHidden = 0.7;
    good.fullSpeed = good.stillListening = good.nobodyInBeforeDone = good.stillOnBuildingScreen = good.inAfterShowMe = true;
    good.attentionAsks = 1;
    const struct
    {
        const char *name;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*change)(BuildReadings &);
        bool holds;
    } cases[] = {
        {"as measured", [](BuildReadings &) {}, true},
        {"0.70 of the processor in front", [](BuildReadings &r) { r.cpuFront = 2.0, r.cpuHidden = 1.4; }, true},
        {"0.69 of it", [](BuildReadings &r) { r.cpuHidden = 0.69; }, false},
        {"more hidden than in front, past one processor", [](BuildReadings &r) { r.cpuHidden = 1.8; }, true},
        {"not holding off idle sleep", [](BuildReadings &r) { r.fullSpeed = false, r.cpuHidden = 5; }, false},
        {"done during the hidden stretch", [](BuildReadings &r) { r.stillListening = false; }, false},
        {"let in before done", [](BuildReadings &r) { r.nobodyInBeforeDone = r.stillOnBuildingScreen = false; }, false},
        {"no attention ask", [](BuildReadings &r) { r.attentionAsks = 0; }, false},
        {"two attention asks", [](BuildReadings &r) { r.attentionAsks = 2; }, false},
        {"the screen gone at the end", [](BuildReadings &r) { r.stillOnBuildingScreen = false; }, false},
        {"Show me leaves them out", [](BuildReadings &r) { r.inAfterShowMe = false; }, false},
        {"the hidden ring stands still", [](BuildReadings &r) { r.ringHidden = 0; }, true},
    };
    // The limit is a ratio: 1.4 hidden against 2.0 in front is 0.70 and holds, while 0.69 against
    // 1.0 fails. Using more when hidden is fine. A high share can't make up for a build that isn't
    // holding off idle sleep, and the movement of the hidden ring is reported but not judged.
    for (const auto &c : cases) {
        BuildReadings r = good;
        c.change(r);
        EXPECT_EQ(buildHolds(r), c.holds) << c.name;
    }
    // The ring values are fractions, printed as per cent with two decimals: 0.012 becomes 1.20%.
    // The processor shares are rounded to whole per cents.
    EXPECT_EQ(buildNote(good),
              "Build test: in front 1.20% of the ring a second at 100% of a processor; hidden 0.40% a second at 70%; "
              "holding off idle sleep true; still listening at the end of both true; nobody in before done true; "
              "done behind other windows: attention asks 1, still on the building screen true; in after Show me true");
}

TEST_F(Sessions18And19, TheWarningMinuteAndDayAreShortenedOnlyByPositiveNumbers)
{
    // Numbers and text that reads as a number are accepted if they are above zero. Zero, a
    // negative number, a word and a missing value fall back to 60 seconds and 86400 seconds. Both
    // keys get the same value, so the two defaults also show that the keys aren't mixed up.
    const struct
    {
        QVariant given;
        double minute;
        double day;
    } cases[] = {{0.5, 0.5, 0.5}, {"3", 3, 3}, {0, 60, 86400}, {-2.0, 60, 86400}, {"soon", 60, 86400}, {QVariant(), 60, 86400}};
    Defaults::shared().setLaunchArguments({"vellory-selftest"});
    for (const auto &c : cases) {
        for (const char *key : {"devWarningMinute", "devWarningDay"})
            if (c.given.isValid())
                Defaults::shared().setValue(key, c.given);
            else
                Defaults::shared().remove(key);
        EXPECT_DOUBLE_EQ(deletedWarningMinute(Defaults::shared()), c.minute) << c.given.toString().toStdString();
        EXPECT_DOUBLE_EQ(deletedWarningDay(Defaults::shared()), c.day) << c.given.toString().toStdString();
    }
    // A shortened minute or day left behind here would change the waits of later tests in the same
    // process.
    Defaults::shared().remove("devWarningMinute");
    Defaults::shared().remove("devWarningDay");
}

TEST(Sessions18And19Rules, TheWarningRunsAndTheirLines)
{
    EXPECT_EQ(warningRunFor(true, true), WarningRun::nextLaunch) << "devWarningAgain wins over quitting early";
    EXPECT_EQ(warningRunFor(false, true), WarningRun::quitEarly);
    EXPECT_EQ(warningRunFor(false, false), WarningRun::main);

    const struct
    {
        double minutes;
        bool up;
        bool holds;
    } launches[] = {{1.0, true, true}, {0.9, true, true}, {0.89, true, false}, {2.99, true, true},
                    {3.0, true, false}, {1.0, false, false}};
    for (const auto &c : launches)
        EXPECT_EQ(nextLaunchHolds(c.minutes, c.up), c.holds) << c.minutes << (c.up ? " up" : " down");

    // The rule depends on whether pages were in the way. If they were, at least one wait must have
    // been counted; if not, none is needed. Showing the warning too early fails the last case,
    // where there was nothing to wait for.
    EXPECT_TRUE(waitedForPagesHolds(true, false, 3));
    EXPECT_FALSE(waitedForPagesHolds(true, false, 0)) << "pages up but the warning never had to wait";
    EXPECT_TRUE(waitedForPagesHolds(false, false, 0));
    EXPECT_FALSE(waitedForPagesHolds(false, true, 0)) << "shown before the screen was clear";
    // The flag says that the reminder came too early, while the text says that it did not, so the
    // printed word is the opposite of the argument.
    EXPECT_EQ(reminderText(2, false), "reminder 2: not before a day true, then back");
    EXPECT_EQ(reminderText(1, true), "reminder 1: not before a day false, then back");

    const QDateTime now(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    EXPECT_EQ(msUntil(now.addMSecs(1500), now), 1500);
    EXPECT_EQ(msUntil(now.addSecs(-5), now), 0) << "a wait until a date already past takes no time";

    QStringList notes;
    bool holds = true;
    noteOutcome("never over the building screen", true, notes, holds);
    noteOutcome("Home reached", false, notes, holds);
    // The last word is the combined result, so one false outcome is enough to end the line with
    // false.
    EXPECT_EQ(warningTestLine(notes, holds),
              "Warning test: never over the building screen true; Home reached false. Holds: false");
}

TEST(Sessions18And19Rules, TheRescueCountsOnlyLowerCaseCopiesAtAnyDepthAndWantsFiveSafe)
{
    QTemporaryDir dir;
    const QString root = dir.path() + "/s19-rescue-X";
    ASSERT_TRUE(QDir().mkpath(root + "/Vellory Songs/Porch Light"));
    for (const QString &name : {"Vellory Songs/Porch Light/a.wav", "Vellory Songs/Porch Light/b.m4a",
                                "Vellory Songs/.c.wav", "d.m4a", "e.WAV", "f.wav.txt", "g.aiff"}) {
        QFile file(root + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The four are a.wav, b.m4a, .c.wav and d.m4a. The file whose name starts with a dot counts,
    // so the search has to include hidden files; f.wav.txt is judged by its last ending.
    EXPECT_EQ(rescueCopiesIn(root), 4) << "upper case and other endings are not copies";
    EXPECT_EQ(rescueCopiesIn(dir.path() + "/missing"), 0);

    DeletedWarningLook safe;
    safe.heading = "All safe.";
    safe.line = backedUpLine(5, "s19-rescue-X");
    // Three things have to agree: the heading, the line with the count and folder name, and the
    // number of copies found on disk. The cases below break one at a time, so a right text over
    // missing files fails just as a wrong text does.
    EXPECT_TRUE(rescueSavedHolds(safe, "s19-rescue-X", 5));
    EXPECT_FALSE(rescueSavedHolds(safe, "s19-rescue-X", 4));
    DeletedWarningLook six = safe;
    six.line = backedUpLine(6, "s19-rescue-X");
    EXPECT_FALSE(rescueSavedHolds(six, "s19-rescue-X", 5)) << "the saved line is built for 5";
    DeletedWarningLook copying = safe;
    copying.heading = "Backing these up.";
    EXPECT_FALSE(rescueSavedHolds(copying, "s19-rescue-X", 5));
}

// Builds the ten lines of a resumed screen in their fixed order, with the heard count in both the
// second line and the welcome. Tests replace lines by position, so the welcome has to stay at
// index 9.
QStringList resumeLines(int ring, int heard, const QString &squares = "coloured squares 12",
                        const QString &later = "finish later true", const QString &stages = "stages ticked 3")
{
    return {QString("ring %1%").arg(ring), QString("heard %1 of 40").arg(heard), "songs 6", "keys 10", "tempos 9",
            "connections 2", squares, stages, later,
            QString("welcome Welcome back. Carrying on from %1 of 40.").arg(heard)};
}

TEST(Sessions18And19Rules, TheResumeReadersReadTheScreenLinesBack)
{
    using namespace Session19Tests;
    EXPECT_EQ(ringPercent(resumeLines(37, 12)), 37);
    // A line without a number reads as 0 and not as an error, which the check for a whole frame
    // then rejects. A negative number keeps its sign.
    EXPECT_EQ(ringPercent({"ring %"}), 0);
    EXPECT_EQ(ringPercent({"ring -4%"}), -4);
    EXPECT_EQ(heardCount(resumeLines(37, 12)), 12);
    EXPECT_EQ(heardCount({"ring 1%", "heard many of 40"}), 0);
    EXPECT_EQ(leadingNumber("   5 of 40."), 5);
    // Leading spaces are skipped, but the number has to be a word by itself: "40%" is refused
    // where "5 of" is accepted.
    EXPECT_EQ(leadingNumber("40% of them"), std::nullopt);
    EXPECT_EQ(leadingNumber("   "), std::nullopt);
}

TEST(Sessions18And19Rules, TheResumedFirstFrameIsWhatWasLeftAndWhole)
{
    using namespace Session19Tests;
    // Closed holds the ring and the heard count at the quit, here 40 and 12. Without a welcome a
    // ring of 42 passes and 43 doesn't. With one, 48 and 15 still pass, while 49 or a count of 16
    // is too far. Falling below either stored value fails, and so does a stored list that doesn't
    // have exactly two numbers.
    const struct
    {
        QList<int> closed;
        int ring, heard;
        std::optional<int> welcome;
        bool left;
    } cases[] = {
        {{40, 12}, 42, 13, std::nullopt, true},
        {{40, 12}, 40, 12, std::nullopt, true},
        {{40, 12}, 43, 13, std::nullopt, false},
        {{40, 12}, 43, 13, 13, true},
        {{40, 12}, 48, 15, 15, true},
        {{40, 12}, 49, 13, 13, false},
        {{40, 12}, 44, 16, 16, false},
        {{40, 12}, 39, 12, 12, false},
        {{40, 12}, 40, 11, std::nullopt, false},
        {{}, 40, 12, 12, false},
        {{40}, 40, 12, 12, false},
        {{40, 12, 3}, 40, 12, 12, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstFrameIsWhatWasLeft(c.closed, c.ring, c.heard, c.welcome), c.left)
            << c.closed.size() << " closed, ring " << c.ring << ", heard " << c.heard;

    // Whole means that nothing on the screen is still empty: a ring and a heard count above 0,
    // coloured squares, the finish later button and a welcome. Each line below takes one of these
    // away.
    EXPECT_TRUE(firstFrameWhole(resumeLines(42, 13)));
    EXPECT_FALSE(firstFrameWhole(resumeLines(0, 13)));
    EXPECT_FALSE(firstFrameWhole(resumeLines(42, 0)));
    EXPECT_FALSE(firstFrameWhole(resumeLines(42, 13, "coloured squares 0")));
    EXPECT_FALSE(firstFrameWhole(resumeLines(42, 13, "coloured squares 12", "finish later false")));
    QStringList noWelcome = resumeLines(42, 13);
    noWelcome[9] = "welcome none";
    EXPECT_FALSE(firstFrameWhole(noWelcome));

    // Here the ring and the heard count rise or stay the same, and the welcome follows the heard
    // count. The other lines are identical in all four frames, which is what the rule asks for.
    const QList<ResumeFrame> moving{{0, resumeLines(42, 13)}, {100, resumeLines(44, 14)}, {300, resumeLines(48, 16)},
                                    {600, resumeLines(48, 16)}};
    EXPECT_TRUE(onlyTheListenMovingOn(moving));
    QList<ResumeFrame> staged = moving;
    staged[2].lines = resumeLines(44, 14, "coloured squares 12", "finish later true", "stages ticked 4");
    EXPECT_FALSE(onlyTheListenMovingOn(staged)) << "the stages changed between 100 and 300 ms";
    QList<ResumeFrame> jumped = moving;
    // The ring goes from 42 to 49 within 100 ms and then down to 48.
    jumped[1].lines = resumeLines(49, 13);
    EXPECT_FALSE(onlyTheListenMovingOn(jumped));
    QList<ResumeFrame> back = moving;
    // The last frame shows 47 after 48. A ring that falls means that the screen was built again
    // from older numbers.
    back[3].lines = resumeLines(47, 16);
    EXPECT_FALSE(onlyTheListenMovingOn(back));

    // What counts is that songs comes before sorting. Sorting may be missing altogether, but a
    // list without songs doesn't pass.
    EXPECT_FALSE(songsFirst({Screen::starting, Screen::sorting, Screen::songs}));
    EXPECT_TRUE(songsFirst({Screen::starting, Screen::songs, Screen::sorting}));
    EXPECT_TRUE(songsFirst({Screen::starting, Screen::songs}));
    EXPECT_FALSE(songsFirst({Screen::starting, Screen::greeting}));
}

TEST(Sessions18And19Rules, TheResumeStagesFollowTheListen)
{
    using Phase = ListenProgress::Phase;
    const auto progress = [](Phase phase, int heavyTotal = 0, int heavyDone = 0) {
        ListenProgress p;
        p.phase = phase;
        p.heavyTotal = heavyTotal;
        p.heavyDone = heavyDone;
        return p;
    };
    using Session19Tests::stagesTicked;
    // The first argument alone gives the full five, even in the Quick phase, which otherwise gives
    // two.
    EXPECT_EQ(stagesTicked(true, progress(Phase::Quick), false, 0), 5);
    EXPECT_EQ(stagesTicked(false, progress(Phase::Heavy), true, 0), 3);
    EXPECT_EQ(stagesTicked(false, progress(Phase::Quick), false, 0), 2);
    EXPECT_EQ(stagesTicked(false, progress(Phase::Idle), false, 0), 2);
    // A Done phase is believed only when the heavy work is complete. With 4 of 10 done the result
    // stays at 3, while the last case, with no heavy memos at all, gives 4.
    EXPECT_EQ(stagesTicked(false, progress(Phase::Done, 10, 4), false, 3), 3) << "heavy memos still to do";
    EXPECT_EQ(stagesTicked(false, progress(Phase::Idle), true, 1), 4);
    EXPECT_EQ(stagesTicked(false, progress(Phase::Idle), true, 0), 3);
    EXPECT_EQ(stagesTicked(false, progress(Phase::Done), false, 0), 4);
}

TEST_F(Sessions18And19, TheClosedStateIsTwoWholeNumbersOrNothing)
{
    // A number stored as 55.0 passes because it is whole; 55.5 is refused and not rounded. If one
    // of the two values is bad the entire list is dropped, so a reader gets both numbers or none,
    // and the first-frame rule rejects the empty list.
    const struct
    {
        QVariant stored;
        QList<int> read;
    } cases[] = {
        {QVariantList{55, 127}, {55, 127}},
        {QVariantList{55.0, qint64(127)}, {55, 127}},
        {QVariantList{55, "many"}, {}},
        {QVariantList{55.5, 127}, {}},
        {QVariant("55,127"), {}},
        {QVariant(), {}},
    };
    for (const auto &c : cases) {
        if (c.stored.isValid())
            Defaults::shared().setValue("s19ClosedState", c.stored);
        else
            Defaults::shared().remove("s19ClosedState");
        EXPECT_EQ(Session19Tests::closedState(), c.read) << c.stored.toString().toStdString();
    }
}

TEST_F(Sessions18And19, TheResumeRecorderTakesFourReadingsOnceAProcessUnderItsSwitch)
{
    using namespace Session19Tests;
    // The frames and first lines are kept for the whole process, so whatever another test recorded
    // has to go first. The same is done at the end.
    resumeFrames().clear();
    resumeFirstLines().reset();
    arguments({"devShelfTest"});
    // This call must not use up the one recording that a process gets, or the next call, with the
    // right switch, would record nothing.
    recordResumeFrames(*app);
    EXPECT_TRUE(resumeFrames().isEmpty()) << "nothing without devResumeFrames";
    arguments({"devResumeFrames"});
    recordResumeFrames(*app);
    ASSERT_TRUE(resumeFirstLines());
    // The first reading is taken during the call itself, before the clock moves, and has the ten
    // lines that the readers above expect.
    EXPECT_EQ(resumeFirstLines()->size(), 10);
    EXPECT_EQ(resumeFrames().size(), 1);
    clock.advance(99);
    EXPECT_EQ(resumeFrames().size(), 1);
    clock.advance(1);
    EXPECT_EQ(resumeFrames().size(), 2);
    // 100 ms have passed already, so this step reaches 600 ms and brings in the readings at both
    // 300 and 600.
    clock.advance(500);
    ASSERT_EQ(resumeFrames().size(), 4);
    recordResumeFrames(*app);
    clock.advance(1000);
    QList<int> points;
    for (const ResumeFrame &frame : resumeFrames())
        points << frame.ms;
    EXPECT_EQ(points, (QList<int>{0, 100, 300, 600})) << "a second showing adds nothing";
    resumeFrames().clear();
    resumeFirstLines().reset();
}

TEST(Sessions18And19Rules, TheShelfProbeListsTheWidgetsTakingDropsAndItsPoint)
{
    EXPECT_EQ(shelfProbeX(-1), 260);
    EXPECT_EQ(shelfProbeX(0), 260) << "the first shelf row: the same point as none";
    // Two rows further on is 332 more, or 166 a row, counted from the 260 of the first row.
    EXPECT_EQ(shelfProbeX(2), 592);
    // The note measures the point from the window's bottom left, as the drop rule gives it.
    EXPECT_EQ(shelfProbePointText(QPointF(260, 820 - 46), 820), QStringLiteral("(260.0, 46.0)"));

    QWidget window;
    window.resize(400, 300);
    auto *shelf = new QWidget(&window);
    shelf->setGeometry(10, 200, 300, 80);
    // The shelf names its own drag type through this property, and the tile below accepts drops in
    // Qt's ordinary way. Both count as taking drops, but the types listed for them differ.
    shelf->setProperty("dragTypes", QStringList{"application/x-memo"});
    auto *tile = new QWidget(shelf);
    tile->setGeometry(5, 5, 40, 40);
    tile->setAcceptDrops(true);
    tile->hide();
    auto *plain = new QWidget(&window);
    plain->setGeometry(0, 0, 50, 50);
    QStringList lines;
    dropTargets(plain, QPointF(20, 220), lines);
    EXPECT_TRUE(lines.isEmpty()) << "no widget taking drops, no line";
    // Positions are given in the window and not in the parent: the tile at 5,5 inside the shelf at
    // 10,200 is listed at 15,205. The point 20,220 lies in both. The window isn't shown, so the
    // shelf is reported as hidden too, and the parent comes before its child.
    dropTargets(&window, QPointF(20, 220), lines);
    EXPECT_EQ(lines, (QStringList{"QWidget at 10,200 300x80 hidden true holds point true types [\"application/x-memo\"]",
                                  "QWidget at 15,205 40x40 hidden true holds point true types [\"text/uri-list\"]"}))
        << "a hidden widget taking drops keeps its line";
}

TEST(Sessions18And19Windows, HidingTheAppHidesEveryWindowWithoutQuittingAndShowsThemAgain)
{
    QWidget first, second;
    first.show();
    second.show();
    // Set to true first, since finding it false after hideApp would otherwise prove nothing.
    QGuiApplication::setQuitOnLastWindowClosed(true);
    bool quitAsked = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [&quitAsked] { quitAsked = true; });
    const QList<QPointer<QWidget>> hidden = hideApp();
    // Lets anything queued by the hiding arrive now, so that a late signal is seen while quitAsked
    // is being checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(first.isVisible());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed()) << "held off while the app is hidden";
    EXPECT_FALSE(quitAsked);
    // The list holds the windows that hideApp hid, as QPointers, which turn null if a window is
    // destroyed in the meantime.
    showAppAgain(hidden);
    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(second.isVisible());
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed()) << "as it was";
    // The slot writes to a local variable and qApp outlives the test, so the connection must be
    // cut before the variable goes.
    QObject::disconnect(watch);
}

TEST_F(Sessions18And19, TheConnectionsCardsLeaveWhenTheirMemosShareASongAndComeBackOnUndo)
{
    QList<Memo> memos;
    QList<Song> songs;
    int minutes = 0;
    // Four songs with three memos each, as the planted connections need four songs that have
    // memos. The counter gives each memo its own age, so an order by date has no ties.
    for (const char *name : {"A", "B", "C", "D"}) {
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            const QString id = QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i);
            memos << memo(id, id, ++minutes);
            ids << id;
        }
        songs << song(QString::fromLatin1(name), ids);
    }
    make(memos, sortOf(songs));
    std::optional<bool> held;
    [](AppModel &model, std::optional<bool> &out) -> QCoro::Task<> { out = co_await connectionsCardsTest(model); }(*app, held);
    // Moves the clock in 100 ms steps, up to 4 seconds, and stops as soon as the check has
    // answered. A check that hangs leaves held empty and fails at the assertion below instead of
    // blocking the test.
    for (int step = 0; step < 40 && !held; ++step)
        clock.advance(100);
    ASSERT_TRUE(held);
    EXPECT_TRUE(*held) << log.lines().join('\n').toStdString();
}

TEST_F(Sessions18And19, ThePiecesPickPorchLightItsStarredMemoAndTheNamedMemos)
{
    // The last number sets the age, and the highest is the newest, here p1. The car park melody is
    // the oldest and belongs to no song, so picking it as memoA can't be the result of taking the
    // newest.
    QList<Memo> memos{memo("l0", "car park melody", 0), memo("n0", "n0", 1), memo("n1", "n1", 2),
                      memo("n2", "n2", 3), memo("p0", "p0", 4), memo("p1", "p1", 5)};
    make(memos, sortOf({song("Night Drive", {"n0", "n1", "n2"}), song("Porch Light", {"p0", "p1"})}));
    const auto songNamed = [this](const QString &name) -> std::optional<QUuid> {
        for (const Song &s : app->songs().state().songs)
            if (app->songs().songName(s.id) == name)
                return s.id;
        return std::nullopt;
    };
    using Session19Tests::pickPieceFixtures;
    // The set is copied into the returned lambda, because the parameter is gone by the time the
    // lambda is called.
    const auto starredAmong = [](QSet<QString> ids) { return [ids](const QString &id) { return ids.contains(id); }; };
    const Session19Tests::PieceFixtures none = pickPieceFixtures(*app, starredAmong({}));
    EXPECT_EQ(none.song, songNamed("Porch Light")) << "by its name, though another song has more memos";
    ASSERT_TRUE(none.starMemo && none.memoA && none.memoB);
    EXPECT_EQ(none.starMemo->id, "p1") << "no star anywhere: the newest memo";
    EXPECT_EQ(none.memoA->id, "l0");
    EXPECT_EQ(none.memoB->id, "p0") << "no outro: the second newest";
    EXPECT_EQ(pickPieceFixtures(*app, starredAmong({"n2", "p0"})).starMemo->id, "p0") << "the song's own starred memo first";
    // With no star in the chosen song, a starred memo from another song is still preferred to the
    // newest one.
    EXPECT_EQ(pickPieceFixtures(*app, starredAmong({"n2"})).starMemo->id, "n2");
}

TEST_F(Sessions18And19, ThePiecesFallBackToTheFullestSongAndSkipWhatIsMissing)
{
    // Beta and Gamma both have two memos and Gamma's are newer, so the tie is settled by the order
    // of the songs and not by date.
    make({memo("a0", "a0", 1), memo("b0", "b0", 2), memo("b1", "b1", 3), memo("c0", "c0", 4), memo("c1", "c1", 5)},
         sortOf({song("Alpha", {"a0"}), song("Beta", {"b0", "b1"}), song("Gamma", {"c0", "c1"})}));
    const Session19Tests::PieceFixtures f = Session19Tests::pickPieceFixtures(*app, [](const QString &) { return false; });
    ASSERT_TRUE(f.song);
    EXPECT_EQ(app->songs().songName(*f.song), "Beta") << "the most memos, the first of equals";
    // Builds a second library with one memo and no song. What was picked from the first has been
    // checked by now, and the new picks have to come out empty where there is nothing to choose.
    make({memo("only", "only", 1)});
    const Session19Tests::PieceFixtures one = Session19Tests::pickPieceFixtures(*app, [](const QString &) { return false; });
    EXPECT_FALSE(one.song);
    ASSERT_TRUE(one.memoA);
    EXPECT_EQ(one.memoA->id, "only");
    EXPECT_FALSE(one.memoB) << "one memo: no second for the add-to card";
}

// The "Add to" piece is the connection card's own parts: its two memo rows joined by the
// curve drawn whole, the reason line and the answers, drawn on its card and not blank.
TEST_F(Sessions18And19, TheAddToPieceIsDrawnFromTheConnectionCardsParts)
{
    make({memo("l0", "car park melody", 1), memo("p0", "Porch Light outro", 2)});
    const QList<Memo> memos = app->songs().allMemos();
    ASSERT_EQ(memos.size(), 2);
    // The buttons, the curve and the labels are read from the card before it is handed on to be
    // framed and drawn below.
    QWidget *card = Session19Tests::addToCard(*app, memos[0], memos[1], QStringLiteral("Porch Light"));
    QStringList answers;
    for (const BrandButton *button : card->findChildren<BrandButton *>())
        answers << button->text();
    EXPECT_EQ(answers, (QStringList{"Add to Porch Light", "Not the same"}));
    const QList<JoinCurve *> curves = card->findChildren<JoinCurve *>();
    ASSERT_EQ(curves.size(), 1);
    // 1.0 is the whole curve. A still picture can't wait for a curve that is being drawn in.
    EXPECT_EQ(curves.first()->drawn(), 1.0);
    QStringList texts;
    for (const QLabel *label : card->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Same line, 7 months apart.")) << texts.join(" | ").toStdString();

    QTemporaryDir dir;
    const QString line =
        Session19Tests::renderPiece(Session19Tests::pieceCard(card, QColor(251, 247, 236), 16), "float_add_to", dir.path());
    // The space after the name matters: a piece that couldn't be drawn is reported as the name
    // with a colon, and then there would be no picture to open.
    ASSERT_TRUE(line.startsWith("float_add_to ")) << line.toStdString();
    const QImage picture(dir.path() + "/float_add_to.png");
    ASSERT_FALSE(picture.isNull());
    // The card is 440 wide with a margin of 16 on both sides, and the picture is drawn at twice
    // the size: 2 × 472 = 944 pixels.
    EXPECT_EQ(picture.width(), 2 * (440 + 32));
    EXPECT_GT(picture.height(), 2 * (100 + 32)) << "the rows, the reason and the answers";
    QSet<QRgb> colours;
    // Samples every third pixel both ways, which is enough to tell text and curves from an empty
    // card. A blank one would show little more than its own colour and that of the margin.
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = 0; x < picture.width(); x += 3)
            colours.insert(picture.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "drawn, not blank";
}

TEST(Sessions18And19Pieces, APieceIsDrawnAtTwiceItsSizeIntoItsFolder)
{
    QTemporaryDir dir;
    auto *content = new QWidget;
    content->setFixedSize(50, 30);
    // The content is 50 by 30 with a margin of 10 on each side, so 70 by 50, and doubled that is
    // 140 by 100.
    EXPECT_EQ(Session19Tests::renderPiece(Session19Tests::pieceCard(content, Qt::white, 10), "float_test", dir.path()),
              "float_test 140x100");
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/float_test.png"));
    EXPECT_EQ(Session19Tests::piecesNote({"a 2x2", "b: not drawn"}, "/x/Pieces"), "Pieces: a 2x2, b: not drawn in /x/Pieces");
}

TEST_F(Sessions18And19, TheExamplesListsReportEveryGroupInOrderAndTheBuiltOnesHold)
{
    session18Examples(*app);
    session19Examples();
    // The entire log is compared, so an extra or repeated line fails as well. The first group is
    // written as skipped, with its reason, and has no verdict of its own.
    EXPECT_EQ(log.lines(), (QStringList{
                               "Self test skipped. top bar examples: the pointing hand is each control's own pointer "
                               "on this computer, with no shared registry to push and pop",
                               "Self test. connections in one song examples hold: true",
                               "Self test. new recording examples hold: true",
                               "Self test. wrapped years examples hold: true",
                               "Self test. search by style examples hold: true",
                               "Self test. help menu examples hold: true",
                               "Self test. breathing dots examples hold: true",
                               "Self test. building screen only way in examples hold: true",
                               "Self test. shelf examples hold: true",
                               "Self test. greeting examples hold: true",
                               "Self test. recently deleted warning examples hold: true",
                           }));
}

TEST(Sessions18And19Examples, TheConnectionsGroupAlsoNeedsTheStandardInterfaceScale)
{
    // The rule is checked alone first. With that known to hold, the false at 1.25 can come from
    // the scale only.
    EXPECT_TRUE(ConnectionsModel::inOneSongExamplesHold());
    EXPECT_TRUE(connectionsInOneSongExamplesHold(1.0));
    EXPECT_FALSE(connectionsInOneSongExamplesHold(1.25)) << "a larger interface fails even with the rule right";
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

// The frames check sets the user's connections aside the first time it runs, before it puts its
// made-up ones in; a later run keeps that first copy. The Lists test starts from it.
TEST_F(ModelTest, TheFramesCheckSetsTheUsersConnectionsAsideOnce)
{
    // The kept copy belongs to the process, and one left by another test would count as the first
    // and hide what this test is looking for.
    framesKeptConnections().reset();
    QList<Memo> memos;
    QList<Song> songs;
    for (const char *name : {"Porch", "River", "Window", "Tide"}) {
        memos << memo(QString::fromLatin1(name), QString::fromLatin1(name), int(memos.size()), 60);
        songs << song(QString::fromLatin1(name), {QString::fromLatin1(name)});
    }
    make(memos, sortOf(songs));
    Connection mine;
    mine.kind = Connection::memoToMemo;
    mine.memoA = "Porch";
    mine.memoB = "River";
    // The id is made from the kind and both memos. It is what the end of the test uses to
    // recognise the user's own connection among the made-up ones.
    mine.id = Connection::makeID(mine.kind, mine.memoA, mine.memoB);
    ConnectionsFile file;
    file.connections = {mine};
    app->relations().setConnectionsFile(file);
    // Puts the shared state back in a destructor so that it also happens when an assertion leaves
    // the test early. It is declared before the wiring and is therefore destroyed after it, once
    // the window is gone.
    struct PutBack
    {
        ~PutBack()
        {
            framesKeptConnections().reset();
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
            InterfaceScale::shared().settle();
        }
    } const putBack;
    AppWiring wiring(*app);
    // The check works on a real window, so the window has to be on screen before the first run
    // starts.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wiring.mainWindow()));
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        std::optional<bool> answer;
        [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await frameTest(m); }(answer, *app);
        // Two kinds of time move together: the model's clock by 50 ms, and the real event loop for
        // a moment so that windows can paint and handle events. The limit of 6000 steps is five
        // minutes on the model's clock.
        for (int step = 0; !answer && step < 6000; ++step) {
            clock.advance(50);
            QTest::qWait(1);
        }
        ASSERT_TRUE(answer.has_value());
        ASSERT_TRUE(framesKeptConnections().has_value());
        ASSERT_EQ(framesKeptConnections()->connections.size(), 1);
        // Checked after both runs. In the second the model starts with no connections, so finding
        // this id again shows that the first copy was kept and not replaced.
        EXPECT_EQ(framesKeptConnections()->connections[0].id, mine.id);
        if (run == 0) {
            app->relations().setConnectionsFile(ConnectionsFile{}); // what a later run finds is not the user's
        }
    }
}

} // namespace
} // namespace vellory::testing
