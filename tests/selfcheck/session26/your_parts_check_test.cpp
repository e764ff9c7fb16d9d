// The your-parts check on a small library: the typed part in the other song's menu, out of
// both after the trash, back after the undo; the part list, the memo parts and the user's
// own undo steps as they were after it. Its undo never takes back a step it did not make.
#include "model/model_fixture.h"
#include "model/your_parts.h"
#include "model/parts/parts_model.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/session26/your_parts_check.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

class YourPartsCheck : public ModelTest
{
protected:
    bool run(AppModel &model)
    {
        std::optional<bool> result;
        [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await session26YourPartsTest(m); }(
            result, model);
        for (int i = 0; i < 200 && !result; ++i)
            clock.advance(50);
        EXPECT_TRUE(result.has_value());
        return result.value_or(false);
    }
    QString report() const
    {
        const QStringList lines = log.lines().filter(QStringLiteral("Your parts test: "));
        return lines.isEmpty() ? QString() : lines.last();
    }
};

TEST_F(YourPartsCheck, OneSongWithMemosIsTheOneLineAndNothingChanges)
{
    AppModel &model = make({memo("a", "A", 1)}, sortOf({song("One", {"a"}), song("Empty", {})}));
    const YourPartsFile before = YourParts::shared().file();
    EXPECT_FALSE(run(model));
    EXPECT_TRUE(report().endsWith("Your parts test: needs two songs with a memo each. Holds: false"));
    EXPECT_EQ(YourParts::shared().file(), before);
    EXPECT_FALSE(model.songs().canUndo());
}

TEST_F(YourPartsCheck, TheTypedPartGoesEverywhereAndEverythingIsPutBack)
{
    AppModel &model = make({memo("a", "A", 1), memo("b", "B", 2)}, sortOf({song("One", {"a"}), song("Two", {"b"})}));
    PartOverrides mine;
    mine.insert(QStringLiteral("b"), QStringLiteral("Chorus"));
    model.songParts().setPartOverrides(mine);
    const YourPartsFile before = YourParts::shared().file();
    QStringList undone;
    model.songs().pushUndoAction([&undone] { undone << QStringLiteral("the user's step"); });

    EXPECT_TRUE(run(model)) << report().toStdString();
    const QString line = report();
    EXPECT_TRUE(line.contains("then a divider and the heading \"Your parts\" (true; it can't be picked: true)"))
        << line.toStdString();
    EXPECT_TRUE(line.contains("the trash takes it out of both songs' menus (true); the memo already in that part keeps "
                              "it (true); Ctrl+Z brings the part back (true) ok"));

    EXPECT_EQ(YourParts::shared().file(), before);
    EXPECT_EQ(model.songParts().partOverrides(), mine);
    EXPECT_TRUE(undone.isEmpty()) << "the check's undo took back its own trash only";
}

// The undo after the trash, when the trash did not run or changed nothing, leaves the
// user's step where it is.
TEST_F(YourPartsCheck, TheUndoTakesBackTheTrashAlone)
{
    SongsModel &songs = make().songs();
    const struct
    {
        const char *what;
        bool trashRan, trashMadeAStep, undoes;
    } cases[] = {
        {"the trash ran and made a step", true, true, true},
        {"the trash ran and changed nothing", true, false, false},
        {"no trash: the part was not in the menu", false, false, false},
    };
    QStringList undone;
    for (const auto &c : cases) {
        undone.clear();
        songs.pushUndoAction([&undone] { undone << QStringLiteral("user"); });
        const UndoFloor floor(songs);
        if (c.trashMadeAStep)
            songs.pushUndoAction([&undone] { undone << QStringLiteral("trash"); });
        EXPECT_EQ(undoTrashStep(songs, floor, c.trashRan), c.undoes) << c.what;
        EXPECT_EQ(undone, c.undoes ? QStringList{"trash"} : QStringList{}) << c.what;
        EXPECT_TRUE(floor.reached(songs)) << c.what;
    }
}

} // namespace
} // namespace vellory::testing
