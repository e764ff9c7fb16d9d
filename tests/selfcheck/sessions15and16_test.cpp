// Sessions 15 and 16 on a fake model: the two runner tables (rows, order, waits, the done
// line), the big-player wait over this process's lines only, the routines' polls and stamps,
// the pure pieces of the flows and the menu test, and the two examples lists as tables.
#include "devtools/diagnostics/response_test.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/connections/connections_ui.h"
#include "model/model_fixture.h"
#include "selfcheck/self_check_launch_fixture.h"
#include "model/remove_texts.h"
#include "platform/app_identity.h"
#include "platform/harness_note.h"
#include "selfcheck/examples/session15_examples.h"
#include "selfcheck/sessions15to17/session15_flows.h"
#include "selfcheck/sessions15to17/session15_menu_test.h"
#include "selfcheck/examples/session16_examples.h"
#include "selfcheck/sessions15to17/session16_flows.h"
#include "selfcheck/sessions15to17/session16_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Adds to the launch fixture a record of which fake rows ran, kept beside the log so that a test
// can check the order of the runs and the order of the lines. GoogleTest builds a new object for
// each test, so ran starts empty there, but a test that loops over cases has to clear it itself.
class Sessions15And16 : public SelfCheckLaunchTest
{
protected:
    // Picks lines by substring and keeps their order in the log. Done lines are picked along with
    // the verdicts, so comparing this list with the verdicts alone also proves that no done line
    // was written.
    QStringList verdicts() const
    {
        QStringList out;
        for (const QString &line : log.lines())
            if (line.contains("Self test") || line.contains("flows done"))
                out << line;
        return out;
    }

    // Held as a member so that it is in force from before SetUp until after TearDown, which covers
    // the whole of a run and not just the call that starts it.
    ActAsSelfCheckBuild selfCheck;
    QStringList ran;
};

TEST_F(Sessions15And16, TheSession15TableRunsItsFiveRowsInOrderAfterSixSecondsWithNoDoneLineOrQuit)
{
    const SessionTable table = session15Table();
    QStringList keys, claims;
    for (const SessionRow &row : table.rows) {
        keys << row.switches;
        claims << row.claim;
        // A row can carry the right switch and claim and still have nothing to call, so the
        // callable itself is tested too.
        EXPECT_TRUE(bool(row.entry)) << row.claim.toStdString();
    }
    EXPECT_EQ(keys, QStringList({"devFirstRunFlow", "devTidyFlow", "devStarFlow", "devDeletedFlow", "devMenuTest"}));
    EXPECT_EQ(claims, QStringList({"first run through the app", "tidy through the app", "stars through the app",
                                   "recently deleted switch through the app", "move to menu opens every time"}));
    EXPECT_EQ(table.preWaitMs, 6000);
    EXPECT_EQ(table.listenTimeoutSeconds, 0);
    EXPECT_TRUE(table.doneLine.isEmpty());
    EXPECT_EQ(table.quit, QuitKind::none);

    // The rows as they stand, the flows swapped for fakes: tidy first, then the menu test.
    SessionTable fake = table;
    // The claim is copied into the lambda because row names another element on the next pass. A
    // coroutine lambda reads its captures through the lambda object and not from its own frame, so
    // the object has to outlive the run; fake stays in scope to the end of the test.
    for (SessionRow &row : fake.rows)
        row.entry = [this, claim = row.claim](AppModel &) -> QCoro::Task<bool> {
            ran << claim;
            co_return true;
        };
    // devMenuTest is given before devTidyFlow, yet tidy must run first: the order comes from the
    // table and not from the command line. devFlowQuit is on as well and must add no line here,
    // which the exact comparison of verdicts below confirms.
    arguments({"devMenuTest", "devTidyFlow", "devFlowQuit"});
    runSession(*app, fake);
    // The two steps add up to the table's 6000 ms wait. Nothing may run at 5999 ms, and both
    // chosen rows must have run one millisecond later, so neither row brings a wait of its own.
    clock.advance(5999);
    EXPECT_TRUE(ran.isEmpty());
    clock.advance(1);
    EXPECT_EQ(ran, QStringList({"tidy through the app", "move to menu opens every time"}));
    EXPECT_EQ(verdicts(), QStringList({"Self test. tidy through the app hold: true",
                                       "Self test. move to menu opens every time hold: true"}));
}

TEST_F(Sessions15And16, TheSession16RunnerWaitsOnceBeforeTheWindowIsDrivenAndAlwaysEndsWithItsDoneLine)
{
    // One launch: the switches given, the fakes that must run in order, and whether the run has to
    // stop for the big-player line first.
    struct Case
    {
        QStringList switches;
        QStringList expectedRan;
        bool waits;
    };
    // A case waits as soon as one chosen row is marked true in the rows below. The third case has
    // two such rows and still gets the time for a single wait, and the last one mixes a row that
    // needs no wait with one that does.
    const QList<Case> cases = {
        {{}, {}, false},
        {{"devImportFlow"}, {"import"}, false},
        {{"devRemoveFlow", "devBrandMenuTest"}, {"remove", "menu"}, true},
        {{"devBrandMenuTest"}, {"menu"}, true},
        {{"devImportFlow", "devRemoveFlow"}, {"import", "remove"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.switches.join(' ').toStdString());
        ran.clear();
        log.clear();
        arguments(c.switches);
        // The big-player lambda below captures both by reference, so a run has to end within its
        // own pass of the loop. The clock steps in the waiting cases carry it as far as its done
        // line.
        int bigPlayerLooks = 0;
        bool lineIn = false;
        Session16Parts parts;
        const auto fake = [this](QString name, bool holds) {
            return [this, name, holds](AppModel &) -> QCoro::Task<bool> {
                ran << name;
                co_return holds;
            };
        };
        // The remove fake answers false on purpose. In the third case the menu row still has to
        // run after it, which shows that a failed row doesn't end the session.
        parts.rows = {{"devImportFlow", "every import sorts through the app", false, fake("import", true)},
                      {"devRemoveFlow", "remove through the app", true, fake("remove", false)},
                      {"devBrandMenuTest", "brand menu submenu stays open through the app", true, fake("menu", true)}};
        parts.bigPlayerLine = [&] {
            ++bigPlayerLooks;
            return lineIn;
        };
        // With the screen and the connections ready before the run starts, the cases that don't
        // wait must reach their done line without a single step of the clock.
        app->setScreen(Screen::songs);
        app->relations().setConnectionsReady(true);
        runSession16Flows(*app, parts);
        if (c.waits) {
            // Import needs no wait, so it has already run by now, while the other rows are held
            // back. For import and remove, mid(0, 1) leaves just import; for remove and menu,
            // mid(0, 0) leaves an empty list.
            EXPECT_EQ(ran, c.expectedRan.mid(0, c.switches.contains("devImportFlow") ? 1 : 0));
            clock.advance(250 * 10); // ten looks without the line
            EXPECT_GE(bigPlayerLooks, 10);
            lineIn = true;
            // The looks are 250 ms apart, so the line is seen at the end of this step and the 4000
            // ms settling time starts there. The session is still unfinished 3999 ms later and
            // ends on the next millisecond, whether one or two rows were held back.
            clock.advance(250);
            clock.advance(3999);
            EXPECT_FALSE(log.contains("Session 16 flows done"));
            clock.advance(1);
        }
        EXPECT_EQ(ran, c.expectedRan);
        EXPECT_TRUE(log.contains("Session 16 flows done"));
        if (!c.waits) {
            // Without a row that needs the wait, the line isn't looked for even once.
            EXPECT_EQ(bigPlayerLooks, 0);
        }
        if (c.expectedRan.contains("remove")) {
            EXPECT_TRUE(log.contains("Self test. remove through the app hold: false"));
        }
    }
}

TEST_F(Sessions15And16, TheBigPlayerWaitRunsItsTwoMinutesWhenTheLineNeverComes)
{
    arguments({"devRemoveFlow"});
    Session16Parts parts;
    parts.rows = {{"devRemoveFlow", "remove through the app", true, [this](AppModel &) -> QCoro::Task<bool> {
                       ran << "remove";
                       co_return true;
                   }}};
    parts.bigPlayerLine = [] { return false; };
    app->setScreen(Screen::songs);
    app->relations().setConnectionsReady(true);
    runSession16Flows(*app, parts);
    // 480 looks 250 ms apart make 120000 ms, the two minutes. One millisecond short of that
    // nothing has run. After the last millisecond and the settling time the row runs all the same:
    // a line that doesn't come delays the flows but doesn't cancel them.
    clock.advance(480 * 250 - 1);
    EXPECT_TRUE(ran.isEmpty());
    clock.advance(1 + kS16SettleMs);
    EXPECT_EQ(ran, QStringList({"remove"}));
}

TEST_F(Sessions15And16, TheBigPlayerLineCountsOnlyFromWhereTheNotesEndedAtThisLaunch)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("test-notes.txt");
    const QByteArray earlier = "2026-01-01T00:00:00Z Self test. big player navigation holds: true\n";
    const QByteArray other = "2026-01-02T00:00:00Z Session 16 flows done\n";
    // WriteOnly empties the file first, so each call replaces the contents. The QFile closes as
    // the lambda returns, which puts the bytes on disk before the next read. ASSERT_TRUE returns
    // from the lambda alone, not from the test.
    const auto write = [&](const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    EXPECT_FALSE(notesHaveBigPlayerLine(path, 0)); // missing file
    write(earlier + other);
    // This size stands for the moment of launch: bytes before it belong to earlier launches. The
    // same file therefore answers true when read from 0 and false when read from here.
    const qint64 start = notesFileSize(path);
    EXPECT_TRUE(notesHaveBigPlayerLine(path, 0));
    EXPECT_FALSE(notesHaveBigPlayerLine(path, start)); // an earlier launch's line
    write(earlier + other + "2026-01-02T00:00:01Z Self test. big player navigation holds: false\n");
    EXPECT_TRUE(notesHaveBigPlayerLine(path, start)); // a failed check ends the wait too
    // Ten bytes are fewer than start, and a file shorter than the remembered size is taken as a
    // new one. The answer here is false because those bytes hold no verdict; the next write puts
    // one into a file that is again too short, and there it is found.
    write(other.left(10));
    EXPECT_FALSE(notesHaveBigPlayerLine(path, start)); // made anew: read whole
    write(earlier);
    EXPECT_TRUE(notesHaveBigPlayerLine(path, start + 1000));
}

TEST_F(Sessions15And16, TheTenAddedPollTakesTheTokenOfAToastSinceItsCount)
{
    const QUuid token = QUuid::createUuid();
    app->cornerCards().showToast("10 added.");
    // The count is 1 here, so toasts from index 1 on are the ones that matter. The first toast has
    // a matching text and an action on screen, and still must not be taken.
    const int before = int(app->cornerCards().toastHistory().size());
    bool sawSorting = false;
    std::optional<QUuid> held;
    // The toast before the count never matches.
    app->connectionsUI().setToastAction(ToastAction{QUuid::createUuid(), "10 added.", {}, token, {}});
    EXPECT_FALSE(watchTenAddedToast(*app, sawSorting, held, before));
    EXPECT_FALSE(sawSorting);
    // The poll itself notices the sorting screen, so it has to be called while that screen is up.
    // It sets sawSorting even on a call that answers false for want of an action.
    app->setScreen(Screen::sorting);
    app->cornerCards().showToast("10 added. 2 skipped, already here.");
    app->connectionsUI().setToastAction(std::nullopt);
    EXPECT_FALSE(watchTenAddedToast(*app, sawSorting, held, before)); // no action on screen yet
    EXPECT_TRUE(sawSorting);
    app->setScreen(Screen::songs);
    app->connectionsUI().setToastAction(ToastAction{QUuid::createUuid(), "10 added.", {}, token, {}});
    EXPECT_TRUE(watchTenAddedToast(*app, sawSorting, held, before));
    EXPECT_EQ(held, token);
    EXPECT_TRUE(sawSorting); // stays set on another screen
    app->connectionsUI().setToastAction(std::nullopt);
    // There is no action on screen and the history holds two toasts, far fewer than 1000, so the
    // true can come from nothing but the token in held.
    EXPECT_TRUE(watchTenAddedToast(*app, sawSorting, held, 1000)); // a token held is kept
}

TEST_F(Sessions15And16, AFileStampStaysWhileTheFileIsUntouchedAndIsNoneOnceItIsGone)
{
    QTemporaryDir dir;
    Memo memo;
    memo.url = dir.filePath("Row.wav");
    EXPECT_FALSE(fileStamp(memo));
    {
        // The inner block destroys the QFile, which flushes and closes it, so the stamp below sees
        // all four bytes.
        QFile file(memo.url);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("1234");
    }
    const std::optional<QString> first = fileStamp(memo);
    ASSERT_TRUE(first);
    // The stamp begins with the size in bytes.
    EXPECT_TRUE(first->startsWith("4 "));
    EXPECT_EQ(fileStamp(memo), first);
    {
        QFile file(memo.url);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("5");
    }
    // The size went from 4 to 5, so the stamps differ even if both writes fall within the same
    // tick of the file's modification time.
    EXPECT_NE(fileStamp(memo), first);
    QFile::remove(memo.url);
    EXPECT_FALSE(fileStamp(memo));
}

TEST_F(Sessions15And16, AskBeforeRemovingIsPutBackAsItWas)
{
    Defaults &defaults = Defaults::shared();
    // An empty optional means that the user had no stored setting. Putting that back removes the
    // key instead of writing a value, and the setting then reads as its default, true. A stored
    // false comes back as false.
    defaults.setValue("askBeforeRemoving", false);
    restoreAskBeforeRemoving(std::nullopt, defaults);
    EXPECT_FALSE(defaults.contains("askBeforeRemoving"));
    EXPECT_TRUE(askBeforeRemovingSetting(defaults));
    restoreAskBeforeRemoving(QVariant(false), defaults);
    EXPECT_FALSE(askBeforeRemovingSetting(defaults));
}

TEST_F(Sessions15And16, TheSummaryNotesJoinTheirLines)
{
    // An empty list still gives a line, with nothing after the colon.
    noteFlowSummary("Import flow", {});
    noteFlowSummary("Remove flow", {"asks by default ok", "removed FAILED"});
    noteBrandMenuTest({"a ok", "b ok"});
    EXPECT_TRUE(log.contains("Import flow: "));
    EXPECT_TRUE(log.contains("Remove flow: asks by default ok; removed FAILED"));
    EXPECT_TRUE(log.contains("Brand menu test: a ok; b ok"));
}

TEST_F(Sessions15And16, TheProgressPaceNoteGivesItsCountAndShortestGap)
{
    struct Case
    {
        QList<qint64> moments;
        QString text;
        bool holds;
    };
    // The shortest gap starts at 1000 ms, which is what no moments or a single one report. For 0,
    // 449 and 2000 the gaps are 449 and 1551, and 449 is too short; for 100, 550 and 1100 they are
    // 450 and 550, and 450 is just enough.
    const QList<Case> cases = {
        {{}, "progress published 0 times, shortest gap 1000 ms", true},
        {{700}, "progress published 1 times, shortest gap 1000 ms", true},
        {{0, 449, 2000}, "progress published 3 times, shortest gap 449 ms", false},
        {{100, 550, 1100}, "progress published 3 times, shortest gap 450 ms", true},
    };
    for (const Case &c : cases) {
        const PaceCheck check = progressPaceCheck(c.moments);
        EXPECT_EQ(check.text, c.text);
        EXPECT_EQ(check.holds, c.holds) << c.text.toStdString();
    }
}

TEST_F(Sessions15And16, TheChipRuleAndTheMessyCount)
{
    struct Case
    {
        bool shows;
        int deleted;
        int total;
        bool holds;
    };
    // Of 10 memos, 4 deleted call for the chip and 5 don't, so half is already too many. With 0 or
    // all 10 deleted the chip must be absent. The rule fails both when a chip is shown wrongly and
    // when one is missing.
    for (const Case &c : QList<Case>{{false, 5, 10, true}, {true, 5, 10, false}, {true, 4, 10, true},
                                     {false, 4, 10, false}, {false, 0, 10, true}, {false, 10, 10, true}})
        EXPECT_EQ(deletedChipRuleHolds(c.shows, c.deleted, c.total), c.holds) << c.deleted << " of " << c.total;
    EXPECT_EQ(messyCountNote(0, 0), "0 messy, 0 to rename");
}

TEST_F(Sessions15And16, TheSlowDiagonalAimsAtTheNinthSideRowAndCountsOtherRowsCrossed)
{
    EXPECT_EQ(diagonalTarget(0), std::nullopt);
    // The target is an index: the last row of a short list, 4 of 5 rows, and no further than 8 in
    // a long one. An empty list has no target.
    EXPECT_EQ(diagonalTarget(5), 4);
    EXPECT_EQ(diagonalTarget(30), 8);
    EXPECT_EQ(diagonalStep({0, 0}, {40, 80}, 40, 40), QPointF(40, 80));
    // Step 10 of 40 is a quarter of the way, so (40, 80) becomes (10, 20). The last step lands
    // exactly on the target.
    EXPECT_EQ(diagonalStep({0, 0}, {40, 80}, 10, 40), QPointF(10, 20));
    // The empty entry stands for a row without a frame. It is skipped but keeps its place, so the
    // row after it is still reported as 3.
    const QList<std::optional<QRectF>> frames{QRectF(0, 0, 100, 32), QRectF(0, 32, 100, 32), std::nullopt,
                                              QRectF(0, 96, 100, 32)};
    // The point (10, 40) lies in row 1, which covers 32 to 64. It counts as crossed when the given
    // row is 0 and not when the given row is 1.
    EXPECT_EQ(rowsCrossed(frames, 1, {10, 40}), QList<int>{});
    EXPECT_EQ(rowsCrossed(frames, 0, {10, 40}), QList<int>{1});
    EXPECT_EQ(rowsCrossed(frames, 1, {10, 100}), QList<int>{3});
}

TEST_F(Sessions15And16, MemoRowCatchersComeInTreeOrderWithInnerOnesAfterTheirOuter)
{
    QWidget list;
    auto *first = new QWidget(&list);
    first->setProperty("memoRowCatcher", true);
    auto *inner = new QWidget(first);
    inner->setProperty("memoRowCatcher", true);
    // This widget is not marked, so it is left out of the result, but the search still goes
    // through it to the marked child.
    auto *plain = new QWidget(&list);
    auto *deep = new QWidget(plain);
    deep->setProperty("memoRowCatcher", true);
    EXPECT_EQ(catchersIn(&list), QList<QWidget *>({first, inner, deep}));
    EXPECT_TRUE(catchersIn(plain).size() == 1);
}

TEST_F(Sessions15And16, TheTwoExamplesListsWriteTheirVerdictsInOrderAndLeaveNoScratchStore)
{
    // Read before the examples run, so that the comparison at the end shows that they left the
    // user's settings file as it was. A missing file reads as an empty array.
    const QByteArray settingsBefore = [] {
        QFile file(Defaults::standardSettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    session15Examples(*app);
    session16Examples();
    const QStringList names{
        "first run wait and entry examples", "listening pill examples", "done moment examples",
        "names never change on their own examples", "keep new memos tidy examples", "looser bars examples",
        "star examples", "drop from outside only examples", "recently deleted examples", "feedback sheet examples",
        "every import sorts examples", "done moment needs 20 memos and a song examples",
        "first run ends on the full Wrapped examples", "remove from Vellory examples", "brand menu examples",
        "keep tidy after 15 minutes examples"};
    QStringList seen;
    // Cuts "Self test. star examples hold: true" down to "star examples". The result is dropped
    // here, so this comparison covers names and order alone; the groups that must hold are named
    // in the list below.
    for (const QString &line : verdicts())
        seen << line.section(" hold: ", 0, 0).mid(QStringLiteral("Self test. ").size());
    EXPECT_EQ(seen, names);
    // The checks built here hold on their made-up data.
    for (const char *name : {"done moment examples", "names never change on their own examples",
                                "keep new memos tidy examples", "drop from outside only examples",
                                "every import sorts examples", "done moment needs 20 memos and a song examples",
                                "keep tidy after 15 minutes examples", "recently deleted examples"})
        EXPECT_TRUE(log.contains("Self test. " + QString::fromUtf8(name) + " hold: true")) << name;
    EXPECT_TRUE(keyTempoSettleExamplesHold());
    for (const char *word : {"keeptidy", "done16"})
        EXPECT_FALSE(QFileInfo::exists(scratchDefaultsPath(word))) << word;
    QFile after(Defaults::standardSettingsPath());
    EXPECT_EQ(after.open(QIODevice::ReadOnly) ? after.readAll() : QByteArray(), settingsBefore);
}

TEST_F(Sessions15And16, AScratchStoreNeverSharesTheSettingsFileAndIsRemovedWithItsObject)
{
    // Declared outside the block because the path is needed after the store is gone: the file has
    // to disappear with the object.
    QString path;
    {
        const ScratchDefaults suite("done16");
        ASSERT_TRUE(suite.get());
        path = suite.path();
        EXPECT_NE(path, Defaults::standardSettingsPath());
        EXPECT_TRUE(path.contains(".selftest.done16"));
        // Written to the scratch store and then looked up in the shared one, which must not see
        // it.
        suite.get()->setValue("doneMomentShown", true);
        EXPECT_FALSE(Defaults::shared().boolValue("doneMomentShown"));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(clearKeepTidyTestSuite());
}

TEST_F(Sessions15And16, TheImportFixturesAreTonesInTheirSemitoneSteps)
{
    EXPECT_EQ(importBatchNames().size(), 5);
    // 220 Hz is the base. A second argument of 1 gives one semitone more, 220 × 2^(1/12) = 233.08.
    // Index 4 with 2 is eight semitones up, 349.23, and with 9 it is nine, 369.99.
    EXPECT_NEAR(batchBaseFrequency(0, 2), 220.0, 1e-9);
    EXPECT_NEAR(batchBaseFrequency(0, 1), 233.08, 0.01);
    EXPECT_NEAR(batchBaseFrequency(4, 2), 349.23, 0.01);
    EXPECT_NEAR(batchBaseFrequency(4, 9), 369.99, 0.01);
    QTemporaryDir dir;
    const QString a = dir.filePath("a.wav"), b = dir.filePath("b.wav");
    ASSERT_TRUE(writeToneFixture(a, 5, 330));
    ASSERT_TRUE(writeToneFixture(b, 5, 330));
    // A WAV header of 44 bytes, then 5 seconds of 22050 frames at 4 bytes a frame: 441044 bytes.
    EXPECT_EQ(QFileInfo(a).size(), 44 + 5 * 22050 * 4);
    // The parent folder doesn't exist. The writer reports that as false and the caller has to
    // create the folder.
    EXPECT_FALSE(writeToneFixture(dir.filePath("missing/c.wav"), 5, 330));
}

} // namespace
} // namespace vellory::testing
