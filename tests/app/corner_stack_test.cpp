/*
 * Checks how far the corner stack keeps from the right and bottom edges, first as plain arithmetic
 * and then on a real widget. The table test passes flags and a scale to cornerStackPadding; the
 * fixture tests change the app model and read back the stack's padding or the bottom distance it
 * shows. A model change can start a glide, so resting positions are read after finishGlide.
 */
#include "app/corner_stack.h"
#include "app_under_test.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "ui/design/motion/motion.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(CornerStack, KeepsClearOfBarsSelectionAndSidePanel)
{
    // Margins run left, top, right, bottom. At scale 1 the gap is 20; a selection adds 64 below
    // (84) and a panel adds 340 on the right (360). With the bar, the bottom margin starts from 0
    // but the inset from 84, so bar and selection together give 64 and 148.
    const struct
    {
        bool bar, selection, panel;
        double s;
        QMargins padding;
        double inset;
    } cases[] = {
        {false, false, false, 1, {0, 0, 20, 20}, 20},   {false, true, false, 1, {0, 0, 20, 84}, 84},
        {true, false, false, 1, {0, 0, 20, 0}, 84},     {true, true, false, 1, {0, 0, 20, 64}, 148},
        {false, false, true, 1, {0, 0, 360, 20}, 20},   {false, false, false, 1.25, {0, 0, 25, 25}, 25},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cornerStackPadding(c.bar, c.selection, c.panel, c.s), c.padding) << c.bar << c.selection << c.panel;
        // Takes no arguments and must match the current case, so it has to come after the
        // cornerStackPadding call.
        EXPECT_EQ(cornerStackLastInset(), c.inset);
    }
}

// A corner stack over the real model on the main pages, one memo in the library.
class CornerStackTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        onPage(AppTab::all);
        withMemos({QStringLiteral("m1")});
        page.resize(1000, 700);
    }
    // Sets ticking and the selection together; a plain click, further down, sets the selection
    // alone.
    void tick(bool on)
    {
        app->memoListArea().setTicking(on);
        app->songs().setSelectedMemoIDs(on ? QSet<QString>{QStringLiteral("m1")} : QSet<QString>{});
    }

    QWidget page;
};

TEST_F(CornerStackTest, SelectionAndPanelCountOnlyOnTheMainPagesAndAWideWindow)
{
    CornerStack stack(app.get(), nullptr, &page);
    tick(true);
    app->setDetail(Detail::memo(QStringLiteral("m1")));
    const double s = 1;
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, true, true, s));
    app->navigation().setNarrowWindow(true);
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, true, false, s));
    app->setScreen(Screen::welcome);
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, false, false, s));
}

TEST_F(CornerStackTest, TickingMemosGlidesTheStackUpAndClearingBringsItDown)
{
    CornerStack stack(app.get(), nullptr, &page);
    page.show();
    EXPECT_EQ(stack.shownBottom(), 20);
    tick(true);
    // With reduced motion the stack need not stand at its old place first, so the starting point
    // is checked only when it glides.
    if (!reduceMotion()) {
        EXPECT_EQ(stack.shownBottom(), 20) << "the glide starts where the stack stood";
    }
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 84);
    // QRect::bottom() is the last row inside the rectangle, one less than top plus height, hence
    // the + 1: the stack ends at 700 - 84 = 616.
    EXPECT_EQ(stack.geometry().bottom() + 1, page.height() - 84);
    tick(false);
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 20);
    // A memo selected by a plain click has no selection bar under the stack to clear.
    app->songs().setSelectedMemoIDs({QStringLiteral("m1")});
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 20);
    app->songs().setSelectedMemoIDs({});
    // Ticks on another screen do not move it.
    app->setScreen(Screen::welcome);
    tick(true);
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 20);
}

} // namespace
} // namespace vellory::testing
