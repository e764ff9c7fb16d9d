#include "app/corner_stack.h"
#include "fake_shell_model.h"
#include "ui/design/motion/motion.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(CornerStack, KeepsClearOfBarsSelectionAndSidePanel)
{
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
        EXPECT_EQ(cornerStackLastInset(), c.inset);
    }
}

TEST(CornerStack, SelectionAndPanelCountOnlyOnTheMainPagesAndAWideWindow)
{
    struct Model : FakeShellModel
    {
        bool ticked = true, panel = true, narrow = false;
        bool selectionShowing() const override { return ticked; }
        bool sidePanelOpen() const override { return panel; }
        bool narrowWindow() const override { return narrow; }
    } model;
    QWidget page;
    page.resize(1000, 700);
    CornerStack stack(&model, &page);
    const double s = 1;
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, true, true, s));
    model.narrow = true;
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, true, false, s));
    model.screenValue = ShellModel::Screen::welcome;
    EXPECT_EQ(stack.padding(), cornerStackPadding(false, false, false, s));
}

TEST(CornerStack, TickingMemosGlidesTheStackUpAndClearingBringsItDown)
{
    struct Model : FakeShellModel
    {
        bool ticked = false;
        bool selectionShowing() const override { return ticked; }
    } model;
    QWidget page;
    page.resize(1000, 700);
    CornerStack stack(&model, &page);
    page.show();
    EXPECT_EQ(stack.shownBottom(), 20);
    model.ticked = true;
    model.touch();
    if (!reduceMotion()) {
        EXPECT_EQ(stack.shownBottom(), 20) << "the glide starts where the stack stood";
    }
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 84);
    EXPECT_EQ(stack.geometry().bottom() + 1, page.height() - 84);
    model.ticked = false;
    model.touch();
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 20);
    // Ticks on another screen do not move it.
    model.screenValue = ShellModel::Screen::welcome;
    model.ticked = true;
    model.touch();
    stack.finishGlide();
    EXPECT_EQ(stack.shownBottom(), 20);
}

} // namespace
} // namespace vellory
