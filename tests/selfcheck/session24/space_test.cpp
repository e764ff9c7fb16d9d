// The Space check's claims: the row rename's jump written with one decimal and failing at
// 2 s, the notes shown by their last 11 characters, the old way's verdict, Tab focus words.
#include "selfcheck/session24/space_check.h"
#include "app/app_wiring.h"
#include "app/main_window.h"
#include "model/model_fixture.h"
#include "ui/design/tokens/interface_scale.h"
#include "platform/defaults.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The name is the same before and after and the memo is playing, so a verdict from this helper
// turns on the jump and the arrows alone.
RowRenameResult rowRenamed(double jump, double arrows)
{
    return {"Verse two idea", true, jump, arrows, "Verse two idea"};
}

// An end early, here a library with no songs, still leaves the main window at the normal level.
TEST_F(ModelTest, TheSpaceCheckLeavesTheWindowAtTheNormalLevelWhenItEndsEarly)
{
    make();
    // The window set the automatic size; later tests start at 1, settled, as without it.
    struct ScaleBackAtEnd
    {
        // Declared before the wiring, this is destroyed after it, so the size goes back once the
        // window is gone. It also runs when an ASSERT returns early.
        ~ScaleBackAtEnd()
        {
            Defaults::shared().setValue(QStringLiteral("interfaceSize"), QStringLiteral("default"));
            InterfaceScale::shared().settle();
        }
    } const scaleBack;
    AppWiring wiring(*app);
    MainWindow *window = wiring.mainWindow();
    ASSERT_TRUE(window && QTest::qWaitForWindowExposed(window));
    // The flag is raised by hand first. Without it the last expectation would pass even if the
    // check never touched the window.
    window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
    std::optional<bool> answer;
    // The lambda captures nothing and takes references as parameters, because captures would die
    // with the temporary lambda while the coroutine is still suspended. Both referents outlive the
    // loop below.
    [](std::optional<bool> &out, AppModel &m) -> QCoro::Task<> { out = co_await session24SpaceTest(m); }(answer, *app);
    // The check waits on the fixture's clock, so the loop moves that on and lets events run for 2
    // ms a step. The limit of 400 turns a check that never answers into a failed assertion, not a
    // hang.
    for (int step = 0; !answer && step < 400; ++step) {
        clock.advance(50);
        QTest::qWait(2);
    }
    ASSERT_EQ(answer, std::optional<bool>(false));
    EXPECT_FALSE(window->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(SpaceCheck, TheRowRenameClaim)
{
    // The larger of the jump and the arrows' move is printed with one decimal, but the unrounded
    // value is judged: 1.96 reads "2.0 s" and holds, 2.0 reads the same and fails.
    const struct
    {
        const char *name;
        RowRenameResult rename;
        bool playing;
        const char *most;
        bool holds;
    } cases[] = {
        {"a small move", rowRenamed(0.04, 0.02), true, "(0.0 s at most", true},
        {"1.96 s", rowRenamed(1.96, 0), true, "(2.0 s at most", true},
        {"a 2.0 s jump", rowRenamed(2.0, 0.1), true, "(2.0 s at most", false},
        {"arrows moved 2 s", rowRenamed(0.1, 2.0), true, "(2.0 s at most", false},
        {"stopped at the end", rowRenamed(0.1, 0.1), false, "(0.1 s at most", false},
        {"a space went to the player", {"Versetwoidea", true, 0.1, 0.1, "Versetwoidea"}, true, "(0.1 s at most", false},
        {"the memo paused", {"Verse two idea", false, 0.1, 0.1, "Verse two idea"}, true, "(0.1 s at most", false},
    };
    for (const auto &c : cases) {
        const SpaceNote note = spaceRowNote(c.rename, c.playing);
        EXPECT_EQ(note.holds, c.holds) << c.name;
        EXPECT_TRUE(note.text.contains(c.most)) << c.name << ": " << note.text.toStdString();
    }
}

TEST(SpaceCheck, TheNotesClaimShowsTheLast11Characters)
{
    // "a note here" is exactly 11 characters, so the older words drop out of the text. Shorter
    // notes, such as "short" below, appear whole.
    const SpaceNote note = spaceNotesNote("older words then a note here", true);
    EXPECT_TRUE(note.holds);
    EXPECT_EQ(note.text, "a memo's notes: \"a note here\" typed, the memo played on (true)");
    EXPECT_FALSE(spaceNotesNote("a note here", false).holds);
    EXPECT_FALSE(spaceNotesNote("anotehere", true).holds);
    EXPECT_EQ(spaceNotesNote("short", true).text, "a memo's notes: \"short\" typed, the memo played on (true)");
}

TEST(SpaceCheck, TheOldWayAndTheTabWords)
{
    // This note holds when the old way goes wrong. A paused memo is enough, even with the spaces
    // intact, and it fails when the name is whole and the memo plays on.
    EXPECT_TRUE(spaceOldWayNote({"Versetwoidea", false, 0, 0, ""}).holds);
    EXPECT_TRUE(spaceOldWayNote({"Verse two idea", false, 0, 0, ""}).holds);
    EXPECT_FALSE(spaceOldWayNote({"Verse two idea", true, 0, 0, ""}).holds) << "the old way typed as the fix does";
    EXPECT_EQ(tabFocusNote(true), "Tab focus is on");
    EXPECT_TRUE(tabFocusNote(false).startsWith("Tab focus is off on this computer, so Tab can't reach "));
}

} // namespace
} // namespace vellory::testing
