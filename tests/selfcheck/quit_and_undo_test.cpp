// The quit routines' steps on a hand-driven clock, and the undo floor known by identity.
#include "app/sheet_window.h"
#include "model/navigation/navigation_model.h"
#include "model/model_fixture.h"
#include "model/import/import_model.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/undo_floor.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The steps handed to a quit routine only note their name and the milliseconds since `start`, so
// one list shows both the order and the time of each, and the test process lives on.
class QuitRoutines : public ModelTest
{
protected:
    QuitSteps steps()
    {
        // Each step reads the clock when it is called, so `start` has to be set before the clock
        // is advanced.
        return {[this] { done << QStringLiteral("terminate @%1").arg(clock.elapsedMs() - start); },
                [this] { done << QStringLiteral("save @%1").arg(clock.elapsedMs() - start); },
                [this] { done << QStringLiteral("exit @%1").arg(clock.elapsedMs() - start); }};
    }
    QStringList done;
    qint64 start = 0;
};

TEST_F(QuitRoutines, AfterASecondNotesTheTallyAndTerminates)
{
    make();
    start = clock.elapsedMs();
    quitAfterASecond(steps());
    // 999 ms and then 1 ms pin the boundary: the request comes at exactly 1000 and not before.
    clock.advance(999);
    EXPECT_TRUE(done.isEmpty());
    clock.advance(1);
    EXPECT_EQ(done, QStringList({"terminate @1000"}));
    const QStringList lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
        return line.startsWith("selftest: ") && line.contains(" passed, ") && line.endsWith(" skipped");
    }));
    // Unlike the routine after a flow, this one has no save or exit to follow, even 10 s later.
    clock.advance(10000);
    EXPECT_EQ(done.size(), 1) << "nothing more after the terminate request";
}

TEST(QuitSheets, ASheetThatRefusesACloseIsPutDownSoTheQuitGoesOn)
{
    QWidget owner;
    owner.show();
    // The third argument is what sets the two sheets apart: given false, a sheet answers close()
    // with false and stays visible.
    SheetWindow refusing(QStringLiteral("refusing"), new QWidget, false, &owner);
    SheetWindow closable(QStringLiteral("closable"), new QWidget, true, &owner);
    refusing.show();
    closable.show();
    EXPECT_FALSE(refusing.close()) << "only its own buttons close it";
    EXPECT_TRUE(refusing.isVisible());
    putSheetsDown();
    EXPECT_FALSE(refusing.isVisible());
    EXPECT_FALSE(closable.isVisible());
    EXPECT_TRUE(refusing.close()) << "put down, it no longer holds the quit up";
    EXPECT_TRUE(owner.isVisible()) << "windows that are not sheets are left to the quit";
}

TEST_F(QuitRoutines, AfterAFlowClosesTheSheetsThenTerminatesThenEndsTheProcess)
{
    AppModel &model = make();
    model.navigation().setShowingWhatHappened(true);
    model.importModel().setShowingImport(true);
    start = clock.elapsedMs();
    quitAfterFlow(model, steps());
    // By 1000 ms both sheets' flags must be down while no step has run yet, which proves the
    // sheets go before the terminate request.
    clock.advance(1000);
    EXPECT_FALSE(model.navigation().showingWhatHappened());
    EXPECT_FALSE(model.importModel().showingImport());
    EXPECT_TRUE(done.isEmpty());
    clock.advance(600);
    EXPECT_EQ(done, QStringList({"terminate @1600"}));
    // 1600 + 4000 = 5600: save and exit share that instant, so only their order in the list shows
    // that the save comes first.
    clock.advance(4000);
    EXPECT_EQ(done, QStringList({"terminate @1600", "save @5600", "exit @5600"}));
}

class UndoFloorTest : public ModelTest
{
protected:
    void push(SongsModel &songs, const QString &name)
    {
        // The name is captured by value because the action runs long after push() has returned.
        songs.pushUndoAction([this, name] { undone << name; });
    }
    QStringList undone;
};

TEST_F(UndoFloorTest, UndoesOnlyTheStepsNewerThanTheMark)
{
    SongsModel &songs = make().songs();
    push(songs, "before 1");
    push(songs, "before 2");
    // The mark is taken between the two lots of steps, so the place of this line decides what may
    // be undone.
    const UndoFloor floor(songs);
    EXPECT_TRUE(floor.reached(songs));
    push(songs, "check 1");
    push(songs, "check 2");
    EXPECT_FALSE(floor.reached(songs));
    EXPECT_EQ(floor.undoToFloor(songs), 2);
    EXPECT_EQ(undone, QStringList({"check 2", "check 1"}));
    EXPECT_TRUE(floor.reached(songs));
    EXPECT_EQ(floor.undoToFloor(songs), 0) << "never a step the check did not make";
    EXPECT_EQ(songs.undoStack().size(), 2);
}

// The history keeps 20 steps: a full history that moves on under the check still stops
// the loop at the very step marked, never at a depth.
TEST_F(UndoFloorTest, AFullHistoryStopsAtTheMarkedStep)
{
    SongsModel &songs = make().songs();
    for (int i = 1; i <= 20; ++i)
        push(songs, QStringLiteral("before %1").arg(i));
    const UndoFloor floor(songs);
    for (int i = 1; i <= 3; ++i)
        push(songs, QStringLiteral("check %1").arg(i));
    // 23 steps went in and the three oldest fell out, so the size is 20 both at the mark and now.
    // A floor kept as a depth would see nothing to undo here.
    ASSERT_EQ(songs.undoStack().size(), 20);
    EXPECT_EQ(floor.undoToFloor(songs), 3);
    EXPECT_EQ(undone, QStringList({"check 3", "check 2", "check 1"}));
    // 20 - 3 leaves "before 4" to "before 20".
    EXPECT_EQ(songs.undoStack().size(), 17);
}

TEST_F(UndoFloorTest, AnEmptyHistoryAtTheStartLetsEveryStepOfTheCheckGo)
{
    SongsModel &songs = make().songs();
    // With no step to mark, the floor is reached only when the history is empty.
    const UndoFloor floor(songs);
    push(songs, "check 1");
    EXPECT_EQ(floor.undoToFloor(songs), 1);
    EXPECT_FALSE(songs.canUndo());
}

} // namespace
} // namespace vellory::testing
