// The build-flow probes, the build flows runner, and the skip relaunch and import cancel
// checks' lines: a mark counted only once it rests, folder listings, the runner's order and
// switches, and lines that must fail when the library or the handoff is off.
#include "model/firstrun/first_run_model.h"
#include "model/model_fixture.h"
#include "platform/app_identity.h"
#include "selfcheck/examples/verdict_lines.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "selfcheck/session27/build_flow_probes.h"
#include "selfcheck/session27/build_flows_runner.h"
#include "selfcheck/session27/import_cancel_check.h"
#include "selfcheck/session27/flow_list.h"
#include "selfcheck/session27/session27_starter.h"
#include "selfcheck/session27/skip_relaunch_check.h"
#include "ui/design/environment/film_director.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <optional>

namespace vellory::testing {
namespace {

// ---- the mark at rest ----------------------------------------------------------------------

class MarkPointWait : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // The height matters: the wait turns a mark's distance from the top into one from the
        // bottom, so y 50 becomes 300 - 50 = 250.
        window.resize(400, 300);
        // The marks are shared by the whole process; one left by another test under the same name
        // would be found here.
        FrameMarks::shared().clear();
    }
    void TearDown() override
    {
        // Takes this test's marks away again, for the tests that run after it.
        FrameMarks::shared().clear();
        ModelTest::TearDown();
    }
    // Runs the wait in 10 ms steps of the clock; `each` sets the marks as they are at a
    // moment (0, then each step's end, before the looks of that moment). Gives the answer
    // and the milliseconds it took.
    std::pair<std::optional<QPointF>, qint64> run(double timeout, const std::function<void(qint64 ms)> &each = {})
    {
        // Two layers: the outer one says whether the wait has ended, the inner one is its answer.
        // With a single optional, "no point found" would look like "still waiting" and the loop
        // would run to its end.
        std::optional<std::optional<QPointF>> answer;
        const qint64 start = clock.elapsedMs();
        // The marks of moment 0 must stand before the coroutine starts, because its first look
        // comes at once, before the clock moves.
        if (each)
            each(0);
        [](std::optional<std::optional<QPointF>> &out, QWidget *w, double t) -> QCoro::Task<> {
            out = co_await waitForMarkPoint(QStringLiteral("build:cancel"), w, t);
        }(answer, &window, timeout);
        // Stays 0 when the wait ends without any step, as with a timeout of 0.
        qint64 took = 0;
        // At most 10 s on the test clock, well beyond the longest timeout used here (3 s).
        for (int i = 0; i < 1000 && !answer; ++i) {
            if (each)
                each(clock.elapsedMs() - start + 10);
            clock.advance(10);
            QCoreApplication::processEvents();
            took = clock.elapsedMs() - start;
        }
        // Drops the outer layer. A wait that never ended also gives no point, but then `took` is
        // the full 10000 ms.
        return {answer.value_or(std::nullopt), took};
    }
    QWidget window;
};

TEST_F(MarkPointWait, AStillMarkIsGivenAtTheSecondLookInTheChecksPoints)
{
    FrameMarks::shared().recordMark(QStringLiteral("build:cancel"), QRectF(100, 40, 60, 20));
    const auto [point, took] = run(3);
    ASSERT_TRUE(point.has_value());
    // The centre (130, 50) from the top; the checks' points count from the bottom.
    EXPECT_EQ(*point, QPointF(130, 250));
    // The first look is at 0 and the second 70 ms later. Two looks that agree are needed, so this
    // is the soonest possible answer.
    EXPECT_EQ(took, 70);
}

TEST_F(MarkPointWait, AMarkThatMovesIsGivenOnlyOnceTwoLooksAgree)
{
    const struct
    {
        const char *name;
        // Where the mark is at a given time. `ms / 70` is a whole-number division, so in the first
        // two cases the mark jumps once per look and stands still in between.
        std::function<QRectF(qint64 ms)> frame;
        // Empty when the mark must never count as still. In the first case the mark goes from 100
        // to 100.4 and the second look is given: 100.4 + 30 = 130.4. In the last, the looks at
        // 280, 350 and 420 ms find it at 380, 400 and 400; the last two agree and the centre is
        // 430.
        std::optional<QPointF> point;
    } cases[] = {
        {"0.4 apart counts as still", [](qint64 ms) { return QRectF(100 + (ms / 70) * 0.4, 40, 60, 20); },
         QPointF(130.4, 250)},
        {"half a point a look never rests", [](qint64 ms) { return QRectF(100 + (ms / 70) * 0.5, 40, 60, 20); },
         std::nullopt},
        {"still after 300 ms", [](qint64 ms) { return QRectF(100 + std::min<qint64>(ms, 300), 40, 60, 20); },
         QPointF(430, 250)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One second gives the mark that stops at 300 ms time for its pair, and it ends the case
        // that never rests.
        const auto [point, took] = run(1, [&](qint64 ms) { FrameMarks::shared().recordMark("build:cancel", c.frame(ms)); });
        EXPECT_EQ(point, c.point);
        // A wait that gave up early would also have no point, so the time is checked as well.
        if (!c.point)
            EXPECT_GE(took, 1000) << "nothing before the deadline";
    }
}

TEST_F(MarkPointWait, AMarkThatGoesAwayBetweenLooksStartsThePairingOver)
{
    const QRectF frame(100, 40, 60, 20);
    // There at 0, gone at 70, there again from 140: the pair is 140 and 210.
    const auto [point, took] = run(3, [&](qint64 ms) {
        // Marks stay until they are removed, so only the changes are set: the other steps leave
        // things as they are.
        if (ms == 70)
            FrameMarks::shared().removeMark("build:cancel");
        else if (ms == 0 || ms == 140)
            FrameMarks::shared().recordMark("build:cancel", frame);
    });
    EXPECT_EQ(point, std::optional<QPointF>(QPointF(130, 250)));
    // If the gap were ignored, the look at 140 would be paired with the one at 0 and the answer
    // would come 70 ms sooner.
    EXPECT_EQ(took, 210);
}

TEST_F(MarkPointWait, NoTimeNoWindowOrNoMarkGivesNothing)
{
    // The mark is there, so the empty answers of the next two lines are due to the timeout of 0
    // alone.
    FrameMarks::shared().recordMark(QStringLiteral("build:cancel"), QRectF(100, 40, 60, 20));
    EXPECT_EQ(run(0).first, std::nullopt);
    EXPECT_EQ(run(0).second, 0) << "no look at all";
    // Now there is time but no mark: the wait must use up its half second before it gives nothing.
    FrameMarks::shared().clear();
    const auto [point, took] = run(0.5);
    EXPECT_EQ(point, std::nullopt);
    EXPECT_GE(took, 500);
}

// ---- folder listings -------------------------------------------------------------------------

void writeListedFile(const QString &path, const QByteArray &bytes)
{
    // Makes the folders on the way, which opening a file for writing does not do.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed ASSERT leaves this helper only, not the test that called it; the listing compared
    // afterwards then fails as well.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // The bytes must be on their way to the file before its time is set. Written later, at the
    // close, they would move the modification time to now.
    file.flush();
    // A fixed time with a quarter second, a fraction that a double holds exactly, so the listing
    // must end in ".25".
    ASSERT_TRUE(file.setFileTime(QDateTime::fromMSecsSinceEpoch(1700000000250, Qt::UTC),
                                 QFileDevice::FileModificationTime));
    file.close();
}

TEST(FolderListing, EveryPlainFileBelowTheFolderSortedWithSizeAndTime)
{
    QTemporaryDir dir;
    writeListedFile(dir.filePath("b.m4a"), "12345");
    writeListedFile(dir.filePath("Demos/a take.wav"), "abc");
    writeListedFile(dir.filePath(".hidden"), "");
    // A link to a file and an empty folder, neither of which may appear in the listing.
    QFile::link(dir.filePath("b.m4a"), dir.filePath("link.m4a"));
    QDir().mkpath(dir.filePath("Empty"));
    // The paths start at the folder itself and are sorted by character code: the dot, then the
    // capital D, then the small b. The hidden file is listed too, with its size of 0.
    EXPECT_EQ(folderListing(dir.path()), QStringList({"/.hidden 0 1700000000.25", "/Demos/a take.wav 3 1700000000.25",
                                                      "/b.m4a 5 1700000000.25"}));
}

TEST(FolderListing, NoFolderAnEmptyOneOrOneOfFoldersListsNothing)
{
    QTemporaryDir dir;
    // Gives two cases at once: "one/two" is an empty folder, and the folder above holds nothing
    // but folders.
    QDir().mkpath(dir.filePath("one/two"));
    EXPECT_TRUE(folderListing(std::nullopt).isEmpty());
    EXPECT_TRUE(folderListing(dir.filePath("one/two")).isEmpty());
    EXPECT_TRUE(folderListing(dir.path()).isEmpty());
    EXPECT_TRUE(folderListing(dir.filePath("missing")).isEmpty());
}

TEST(FolderListing, TimesAreTheShortestDecimalWithAFraction)
{
    // A whole number keeps one decimal, so every time in a listing reads as a number with a
    // fraction.
    EXPECT_EQ(listingSeconds(1700000000), "1700000000.0");
    EXPECT_EQ(listingSeconds(1700000000.25), "1700000000.25");
    EXPECT_EQ(listingSeconds(0), "0.0");
}

// ---- model probes ------------------------------------------------------------------------------

TEST_F(ModelTest, TheSortSnapshotIsCompactJSONWithSortedKeys)
{
    make({memo("a", "Porch Light"), memo("b", "Loose")}, sortOf({song("Porch Light", {"a"})}, {"b"}));
    const QByteArray bytes = sortSnapshot(*app);
    // The start of the text shows both rules: the keys come in alphabetical order, with no blank
    // after a colon or comma.
    EXPECT_TRUE(bytes.startsWith("{\"looseIDs\":[\"b\"],\"rulesVersion\":")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\n'));
    // Two snapshots of an unchanged model are the same bytes. The import cancel lines compare
    // snapshots byte for byte, so any variation here would look like a changed sort.
    EXPECT_EQ(sortSnapshot(*app), bytes);
}

TEST_F(ModelTest, TheStopStampAndTheSkipChanceFollowTheFirstRun)
{
    make({memo("a", "Porch Light")});
    EXPECT_FALSE(buildStopStamped(*app));
    EXPECT_FALSE(skipChanceOrDone(*app)) << "no memo offered and the build not done";
    // With no memo in hand, the one that was there before counts as changed, so a wait for the
    // next memo doesn't hang on an empty hand.
    EXPECT_TRUE(memoInHandChanged(*app, {"a", "Porch Light", {}})) << "no memo in hand at all";
    app->firstRun().setBuildDone(true);
    EXPECT_TRUE(skipChanceOrDone(*app)) << "a done build ends the wait";
}

TEST_F(SelfCheckLaunchTest, TheImportFolderSwitchNamesItsFolder)
{
    const ActAsSelfCheckBuild selfCheck;
    // Asked before the switch is given: no folder, rather than an empty path.
    EXPECT_EQ(importFolderSwitch(), std::nullopt);
    // The folder's name has a blank in it and must come back whole. The first argument stands for
    // the program.
    Defaults::shared().setLaunchArguments({"vellory-selftest", "-devImportFolder", "/tmp/second import"});
    EXPECT_EQ(importFolderSwitch(), std::optional<QString>("/tmp/second import"));
}

// ---- the runner -----------------------------------------------------------------------------------

class BuildFlowsRunner : public SelfCheckLaunchTest
{
protected:
    BuildFlowChecks fakes()
    {
        BuildFlowChecks c;
        c.skip = [this](AppModel &, bool leftBehindOnly) -> QCoro::Task<bool> {
            // The flag picks which of two claims the runner reports, so the two calls are written
            // down differently.
            ran << (leftBehindOnly ? "skip, what is left behind" : "skip");
            co_return true;
        };
        c.cancel = [this](AppModel &, QString stage) -> QCoro::Task<bool> {
            ran << "cancel " + stage;
            co_return false;
        };
        c.cancelRelaunch = [this](AppModel &, bool alsoBuild) -> QCoro::Task<bool> {
            ran << QString("relaunch ") + (alsoBuild ? "build" : "plain");
            co_return true;
        };
        // A plain function and not a task: the runner has nothing to wait for once it has called
        // it.
        c.quit = [this](AppModel &) { ran << "quit"; };
        return c;
    }
    // Sets the switches as if the app had been started with them, behind a program name.
    void launch(const QStringList &args)
    {
        QStringList all{"vellory-selftest"};
        all << args;
        Defaults::shared().setLaunchArguments(all);
    }
    QStringList lines() const
    {
        QStringList out;
        // Keeps the runner's own lines, in the order they were logged; other lines in the log
        // don't disturb the comparison.
        for (const QString &line : log.lines())
            if (line.startsWith("Self test") || line.startsWith("Session 27"))
                out << line;
        return out;
    }
    QStringList ran;
};

TEST_F(BuildFlowsRunner, WhatIsAskedRunsInItsOrderThenTheClosingLine)
{
    const ActAsSelfCheckBuild selfCheck;
    const struct
    {
        const char *name;
        // The switches as typed. "-devCancelAfter" asks for the relaunch check: the value "build"
        // also has it build, and another text such as "first" gives the plain one.
        QStringList args;
        // The calls expected. The order is skip, cancel, relaunch, whatever the order of the
        // switches; the case given backwards shows it.
        QStringList ran;
        QStringList lines;
    } cases[] = {
        {"build alone", {"-devCancelAfter", "build"}, {"relaunch build"},
         {selfTestLine(cancelRelaunchFlowClaim(), true), "Session 27 build flows done"}},
        {"another text", {"-devCancelAfter", "first"}, {"relaunch plain"},
         {selfTestLine(cancelRelaunchFlowClaim(), true), "Session 27 build flows done"}},
        {"all three, given backwards",
         {"-devCancelAfter", "build", "-devCancelStage", "heavy", "-devSkipTest", "YES"},
         {"skip", "cancel heavy", "relaunch build"},
         {selfTestLine(skipFlowClaim(), true), selfTestLine(cancelFlowClaim("heavy"), false),
          selfTestLine(cancelRelaunchFlowClaim(), true), "Session 27 build flows done"}},
        {"with the quit", {"-devSkipTest", "YES", "-devFlowQuit", "YES"}, {"skip", "quit"},
         {selfTestLine(skipFlowClaim(), true), "Session 27 build flows done"}},
        {"what a skip leaves behind", {"-devSkipTest", "YES", "-devSkipKept", "YES"}, {"skip, what is left behind"},
         {selfTestLine(skipLeftBehindClaim(), true), "Session 27 build flows done"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the calls and lines of the case before must go first.
        ran.clear();
        log.clear();
        launch(c.args);
        // True means that at least one check was asked for and the runner has taken it up.
        EXPECT_TRUE(runSession27BuildFlows(*app, fakes()));
        // Gives whatever was put off to the event loop its turn before the calls and lines are
        // compared.
        QCoreApplication::processEvents();
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(lines(), c.lines);
    }
    EXPECT_EQ(cancelFlowClaim("heavy"), "Cancel at the heavy stage stops everything and goes back to the start");
}

TEST_F(BuildFlowsRunner, NoneAskedStartsNothingAndTheQuitSwitchAloneDoesNothing)
{
    const ActAsSelfCheckBuild selfCheck;
    // A switch with the value NO counts as not given, and the quit switch only adds to a run that
    // something else asked for.
    launch({"-devFlowQuit", "YES", "-devSkipTest", "NO"});
    EXPECT_FALSE(runSession27BuildFlows(*app, fakes()));
    // Without this, a start or a quit put off to the event loop would go unnoticed by the two
    // lines below.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(BuildFlowsRunner, OutsideTheSelfCheckBuildNothingRuns)
{
    // The switches are good ones, but this test doesn't act as a self check build, and that alone
    // must stop the runner.
    launch({"-devSkipTest", "YES", "-devCancelStage", "heavy"});
    EXPECT_FALSE(runSession27BuildFlows(*app, fakes()));
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(BuildFlowsRunner, ChecksNotInThisBuildAreSkippedAndTheSkipReportComesBeforeTheCancelStarts)
{
    const ActAsSelfCheckBuild selfCheck;
    launch({"-devSkipTest", "YES", "-devCancelStage", "labels"});
    BuildFlowChecks c = fakes();
    // An empty function stands for a check that this build doesn't have: the runner has to report
    // it as skipped instead of calling it.
    c.skip = {};
    c.cancel = [this](AppModel &, QString stage) -> QCoro::Task<bool> {
        // Counts the lines at the moment the cancel starts. The 1 expected below is the skip's
        // report, so it was logged before the next check began and not saved up for the end.
        ran << "cancel " + stage + " after " + QString::number(lines().size()) + " lines";
        co_return true;
    };
    EXPECT_TRUE(runSession27BuildFlows(*app, c));
    EXPECT_EQ(ran, QStringList({"cancel labels after 1 lines"}));
    EXPECT_EQ(lines(), QStringList({skippedLine(skipFlowClaim(), "not built in this build"),
                                    selfTestLine(cancelFlowClaim("labels"), true), "Session 27 build flows done"}));
}

TEST(BuildFlowRegistry, FourBuiltEntriesInOrder)
{
    const QList<SessionRow> rows = session27BuildFlows();
    ASSERT_EQ(rows.size(), 4);
    const QStringList claims{"after a relaunch nothing skipped is tried again",
                             "Cancel takes an import out again and leaves the rest as it was",
                             "after a relaunch the cancelled import is still out", "the Listening chip tells the truth"};
    const QStringList switches{"devSkipAfter", "devImportCancelTest", "devImportCancelAfter", "devChipTest"};
    // Entries, claims and switches are matched by position, so a changed order fails here too.
    // Each entry has exactly one switch.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].claim, claims[i]);
        EXPECT_EQ(rows[i].switches, QStringList({switches[i]}));
        // The entry must be callable; an empty one would mean that the check is not built.
        EXPECT_TRUE(rows[i].entry) << i;
    }
}

// Session 27's starter runs the build flows with this build's checks: on a model that never
// shows the greeting each fails its first line after its waits, and the closing line follows.
TEST_F(BuildFlowsRunner, TheSessionStarterRunsTheBuildFlows)
{
    const ActAsSelfCheckBuild selfCheck;
    launch({"-devCancelAfter", "build", "-devCancelStage", "heavy"});
    // Unlike the tests above, this hands over no fakes: the starter supplies the real checks.
    installSession27(*app);
    // The checks begin with waits on the test clock, which hasn't moved yet, so no result may be
    // there.
    EXPECT_TRUE(lines().isEmpty());
    // Up to 20000 steps of 50 ms, or 1000 s on the test clock, room for the waits of both checks
    // one after the other. The loop ends as soon as the closing line is logged.
    for (int i = 0; i < 20000 && !lines().contains("Session 27 build flows done"); ++i) {
        clock.advance(50);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(lines(), QStringList({selfTestLine(cancelFlowClaim("heavy"), false),
                                    selfTestLine(cancelRelaunchFlowClaim(), false), "Session 27 build flows done"}));
    EXPECT_TRUE(log.contains("Cancel test (heavy): the building screen showed FAILED. Holds: false"));
    // Shows that both checks really ran: a check that isn't built would be reported with these
    // words.
    EXPECT_TRUE(log.lines().filter("not built in this build").isEmpty());
}

// ---- the skip relaunch check ------------------------------------------------------------------------

TEST(SkipRelaunchLines, EachLineHoldsOnlyOnWhatItJudges)
{
    // Facts for which all four lines hold; the cases further down change one thing each.
    SkipRelaunchFacts whole;
    whole.skippedLastTime = {"a", "b"};
    // For each memo, the stages it was skipped in. Memos "a" and "c" were skipped in the heavy
    // listen, which gives the 2 in the third line; "c" is a skip not listed for the last launch
    // and does no harm to the first.
    whole.skips = {{"a", {"heavy listen"}}, {"b", {"labels"}}, {"c", {"heavy listen"}}};
    // An optional: empty until a plan has been made, which must not pass for "found nothing".
    whole.foundHeavyWork = false;
    // Memo "b" has stems although it was skipped. That is allowed, since its skip was in the
    // labels and not in the heavy listen.
    whole.withStems = {"b", "d"};
    whole.library = {"a", "b", "c", "d"};
    const QList<FlowNote> notes = skipRelaunchNotes(whole);
    ASSERT_EQ(notes.size(), 4);
    EXPECT_EQ(notes[0].text, "the skips were kept across the relaunch (3 memos; 2 skipped last time)");
    EXPECT_EQ(notes[1].text, "this launch found nothing heavy to do (found heavy work: Optional(false))");
    EXPECT_EQ(notes[2].text, "a memo skipped in its heavy listen still has no stems (2)");
    EXPECT_EQ(notes[3].text, "every skipped memo is still in the library");
    for (const FlowNote &note : notes)
        EXPECT_TRUE(note.holds) << note.text.toStdString();

    const struct
    {
        const char *name;
        std::function<void(SkipRelaunchFacts &)> change;
        // The verdicts in the order of the lines. One change must fail its own line and leave the
        // other three standing.
        QList<bool> holds;
        // Null where the text isn't checked for that case.
        const char *changedText;
    } cases[] = {
        {"nothing skipped last time, though skips are kept", [](SkipRelaunchFacts &f) { f.skippedLastTime.clear(); },
         {false, true, true, true}, nullptr},
        {"a skipped id missing from the skips", [](SkipRelaunchFacts &f) { f.skippedLastTime << "d"; },
         {false, true, true, true}, nullptr},
        {"no plan made yet", [](SkipRelaunchFacts &f) { f.foundHeavyWork.reset(); }, {true, false, true, true},
         "this launch found nothing heavy to do (found heavy work: nil)"},
        {"heavy work found", [](SkipRelaunchFacts &f) { f.foundHeavyWork = true; }, {true, false, true, true},
         "this launch found nothing heavy to do (found heavy work: Optional(true))"},
        {"no heavy listen skipped",
         [](SkipRelaunchFacts &f) { f.skips = {{"a", {"labels"}}, {"b", {"labels"}}}; }, {true, true, false, true},
         "a memo skipped in its heavy listen still has no stems (0)"},
        {"a heavy-skipped memo with stems", [](SkipRelaunchFacts &f) { f.withStems << "c"; }, {true, true, false, true},
         nullptr},
        {"a skipped memo gone from the library", [](SkipRelaunchFacts &f) { f.library.remove("b"); },
         {true, true, true, false}, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from the good facts each time, so changes don't add up from case to case.
        SkipRelaunchFacts facts = whole;
        c.change(facts);
        const QList<FlowNote> changed = skipRelaunchNotes(facts);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(changed[i].holds, c.holds[i]) << i;
        if (c.changedText)
            EXPECT_TRUE(std::any_of(changed.cbegin(), changed.cend(),
                                    [&](const FlowNote &n) { return n.text == QString::fromUtf8(c.changedText); }));
    }
}

TEST_F(ModelTest, TheSkipRelaunchCheckWithNoHandoffFailsItsFirstLineAndReports)
{
    make({memo("a", "Porch Light")});
    std::optional<bool> result;
    [](std::optional<bool> &out, AppModel &model) -> QCoro::Task<> {
        out = co_await skipRelaunchCheck(model);
    }(result, *app);
    // The clock was never moved, so the check must come to its end without waiting when there is
    // nothing to judge.
    EXPECT_EQ(result, std::optional<bool>(false));
    const QStringList lines = log.lines().filter("Skip relaunch test");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("Skip relaunch test: the skips were kept across the relaunch (0 memos; 0 skipped "
                                    "last time) FAILED; "));
    // With no skips there is no memo that could be gone, so the last line holds while the first
    // one fails the whole check.
    EXPECT_TRUE(lines[0].endsWith("; every skipped memo is still in the library ok. Holds: false"));
}

// ---- the import cancel check ---------------------------------------------------------------------------

ImportCancelRecord importCancelFixture()
{
    // The state before an import: three memos in the library, two files in the import folder and
    // one recording. The tests copy it and change one thing to get a state after the stop.
    ImportCancelRecord r;
    r.memoIDs = {"a", "b", "c"};
    r.sort = "{\"looseIDs\":[]}";
    r.places = {QUuid::fromString(QStringLiteral("{11111111-1111-1111-1111-111111111111}"))};
    r.removed = {"z"};
    r.names = {{"a", "Porch Light 1"}};
    r.importListing = {"/x.m4a 10 1.0", "/y.m4a 12 1.0"};
    r.recordingsListing = {"/a.m4a 5 1.0"};
    return r;
}

TEST(ImportCancelLines, TheImportLineNeedsNewMemosListeningAndAnImportInHand)
{
    // The number of recordings is not passed in but worked out from the two library sizes: 27 - 24
    // = 3.
    const FlowNote taken = importTakenUpNote(24, 27, true, true);
    EXPECT_EQ(taken.text, "a folder of 3 recordings was imported into a library of 24 and is being listened to");
    EXPECT_TRUE(taken.holds);
    // A folder whose recordings are all in the library already adds none.
    EXPECT_FALSE(importTakenUpNote(24, 24, true, true).holds);
    EXPECT_EQ(importTakenUpNote(24, 24, true, true).text,
              "a folder of 0 recordings was imported into a library of 24 and is being listened to");
    // Of the last two flags, each is needed: new memos alone don't make an import that is being
    // worked on.
    EXPECT_FALSE(importTakenUpNote(24, 27, false, true).holds);
    EXPECT_FALSE(importTakenUpNote(24, 27, true, false).holds);
}

TEST(ImportCancelLines, TheClicksLineNeedsBothClicksAndTheMemosLetGo)
{
    // The first flag stands for the clicks and the second for the memos being let go of. The time
    // is only reported: the wait has its own limit, and running out of it shows in the second
    // flag.
    EXPECT_EQ(importClicksNote(true, true, 412).text,
              "real clicks on Cancel and Stop building (true); work on the import had stopped 412 ms on");
    EXPECT_TRUE(importClicksNote(true, true, 412).holds);
    // A memo still in hand when the one-second wait ran out.
    EXPECT_FALSE(importClicksNote(true, false, 1030).holds);
    // A missing mark: the stop the check gave itself doesn't count as clicked.
    EXPECT_FALSE(importClicksNote(false, true, 20).holds);
    EXPECT_EQ(importClicksNote(false, true, 20).text,
              "real clicks on Cancel and Stop building (false); work on the import had stopped 20 ms on");
}

TEST(ImportCancelLines, AfterTheStopEachLineComparesItsOwnPart)
{
    const ImportCancelRecord before = importCancelFixture();
    // The first number is what the library holds now and the one in brackets what it held before.
    EXPECT_EQ(importMemosNote(before, before).text, "only the import's memos went: 3 memos, as before (3)");
    EXPECT_EQ(importFilesNote(before, before).text,
              "the imported folder and the library's recordings are untouched (2 and 1 files)");
    const struct
    {
        const char *name;
        std::function<void(ImportCancelRecord &)> change;
        // One verdict for each of the four lines. Every change fails exactly one of them, so a
        // failed check tells which part of the library was not put back.
        bool memos, sort, rest, files;
    } cases[] = {
        {"nothing changed", [](ImportCancelRecord &) {}, true, true, true, true},
        {"one import memo stayed", [](ImportCancelRecord &r) { r.memoIDs << "x"; }, false, true, true, true},
        {"a memo of the library went", [](ImportCancelRecord &r) { r.memoIDs.remove("a"); }, false, true, true, true},
        {"the sort differs by a byte", [](ImportCancelRecord &r) { r.sort = "{\"looseIDs\":[] }"; }, true, false, true,
         true},
        {"a name changed", [](ImportCancelRecord &r) { r.names["a"] = "Porch Light"; }, true, true, false, true},
        {"a removal undone", [](ImportCancelRecord &r) { r.removed.clear(); }, true, true, false, true},
        {"the import's place stayed", [](ImportCancelRecord &r) { r.places << QUuid::createUuid(); }, true, true, false,
         true},
        {"a file of the import folder touched", [](ImportCancelRecord &r) { r.importListing[0] = "/x.m4a 10 2.0"; },
         true, true, true, false},
        {"a recording went", [](ImportCancelRecord &r) { r.recordingsListing.clear(); }, true, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the state before, so whatever differs comes from this case's change alone.
        ImportCancelRecord after = before;
        c.change(after);
        EXPECT_EQ(importMemosNote(before, after).holds, c.memos);
        EXPECT_EQ(importSortNote(before, after).holds, c.sort);
        EXPECT_EQ(importRestNote(before, after).holds, c.rest);
        EXPECT_EQ(importFilesNote(before, after).holds, c.files);
    }
    // Both sides are equally empty here, so a plain comparison would hold.
    ImportCancelRecord empty = before;
    empty.importListing.clear();
    EXPECT_FALSE(importFilesNote(empty, empty).holds) << "an empty import folder fails even with nothing changed";
}

TEST(ImportCancelLines, TheRelaunchLineNeedsTheStoredCountAndSortToMatch)
{
    const QByteArray sort = "{\"looseIDs\":[]}";
    const struct
    {
        const char *name;
        // 0 also stands for "nothing stored", so it is refused even when the library is empty and
        // the two counts agree.
        qint64 stored;
        // Empty when no sort was stored. It has to be there and match the present sort byte for
        // byte; a right count can't make up for it.
        std::optional<QByteArray> storedSort;
        qsizetype now;
        bool holds;
    } cases[] = {
        {"as before", 24, sort, 24, true},
        {"one memo of the import still there", 24, sort, 25, false},
        {"no stored count, an empty library", 0, sort, 0, false},
        {"no stored sort", 24, std::nullopt, 24, false},
        {"another sort", 24, QByteArray("{}"), 24, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(importRelaunchNote(c.stored, c.storedSort, c.now, sort).holds, c.holds) << c.name;
    // The text gives both counts, the stored 24 and the present 25, so a failed line shows by how
    // many memos the library is off.
    EXPECT_EQ(importRelaunchNote(24, sort, 25, sort).text,
              "after a relaunch the library has the 24 memos it had before the import (25), sorted as they were");
}

class ImportCancelRun : public ModelTest
{
protected:
    // Takes the check as a function, so both halves of the import cancel check can be run the same
    // way. The result stays empty when the check doesn't end in time, which equals neither true
    // nor false in the tests.
    std::optional<bool> run(const std::function<QCoro::Task<bool>(AppModel &)> &check)
    {
        std::optional<bool> result;
        // The function is a parameter by value, so the coroutine's frame keeps its own copy for as
        // long as the check is waiting.
        [](std::optional<bool> &out, AppModel &model, std::function<QCoro::Task<bool>(AppModel &)> c) -> QCoro::Task<> {
            out = co_await c(model);
        }(result, *app, check);
        // Up to 5 s on the test clock, with the event loop turned after each step.
        for (int i = 0; i < 100 && !result; ++i) {
            clock.advance(50);
            QCoreApplication::processEvents();
        }
        return result;
    }
};

TEST_F(ImportCancelRun, WithoutAFolderOrAWindowOneFailedLine)
{
    const ActAsSelfCheckBuild selfCheck;
    make({memo("a", "Porch Light")});
    EXPECT_EQ(run([](AppModel &m) { return importCancelCheck(m); }), std::optional<bool>(false));
    // The whole list is compared: with no folder the check has to stop at its first line, and a
    // second line or a second report would fail here.
    EXPECT_EQ(log.lines().filter("Import cancel test"),
              QStringList({"Import cancel test: there is a folder to import (-devImportFolder) FAILED. Holds: false"}));
}

TEST_F(ImportCancelRun, TheRelaunchHalfWithNoRunBeforeFailsItsFirstLine)
{
    make({memo("a", "Porch Light")});
    // Nothing was stored by a run before, so the count to match is 0 while the library has 1 memo.
    EXPECT_EQ(run([](AppModel &m) { return importCancelRelaunchCheck(m); }), std::optional<bool>(false));
    EXPECT_EQ(log.lines().filter("Import cancel relaunch test"),
              QStringList({"Import cancel relaunch test: after a relaunch the library has the 0 memos it had before the "
                           "import (1), sorted as they were FAILED; and nothing is listening ok. Holds: false"}));
    // Stores by hand what the half before the relaunch would have left: the count of 1 and the
    // model's present sort. Now both match, and the same check on the same model has to hold.
    Defaults::shared().setValue("s27MemosBeforeImport", 1);
    Defaults::shared().setValue("s27StateBeforeImport", sortSnapshot(*app));
    // Clears the failed report of the first run; the second run is judged by its answer.
    log.clear();
    EXPECT_EQ(run([](AppModel &m) { return importCancelRelaunchCheck(m); }), std::optional<bool>(true));
}

} // namespace
} // namespace vellory::testing
