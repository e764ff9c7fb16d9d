#include "app/corner_stack.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "fake_shell_model.h"
#include "ui/design/controls/brand_button.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/toast_view.h"

#include <QAction>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(AppMenu, TheButtonOpensTheAppsOwnMenuOfItsCommands)
{
    FakeShellModel model;
    MainWindow window(&model);
    window.show();
    QList<QAction *> actions = window.commands()->actions();
    QAction *disabledOne = nullptr;
    for (QAction *a : actions)
        if (!a->isSeparator() && !disabledOne && !a->isEnabled())
            disabledOne = a;
    QTest::mouseClick(window.rootView()->topBar()->appMenu(), Qt::LeftButton);
    BrandMenuController *menu = BrandMenuController::current();
    ASSERT_TRUE(menu) << "a menu of the app's own panels, not a system menu";
    QAction *settings = window.commands()->action(QStringLiteral("Settings…"));
    ASSERT_TRUE(settings);
    const std::optional<int> row = menu->indexOfTitle(QStringLiteral("Settings…"), false);
    ASSERT_TRUE(row);
    const BrandMenuItem &item = menu->rootItems()[*row];
    EXPECT_EQ(item.enabled, settings->isEnabled());
    EXPECT_EQ(item.shortcut.value_or(QString()), settings->shortcut().toString(QKeySequence::NativeText));
    if (disabledOne) {
        const std::optional<int> off = menu->indexOfTitle(disabledOne->text().remove(QLatin1Char('&')), false);
        ASSERT_TRUE(off);
        EXPECT_FALSE(menu->rootItems()[*off].enabled);
    }
    int triggered = 0;
    QObject::connect(settings, &QAction::triggered, [&] { ++triggered; });
    menu->pick(*row, false);
    EXPECT_EQ(triggered, settings->isEnabled() ? 1 : 0);
    EXPECT_EQ(BrandMenuController::current(), nullptr);
}

TEST(AppMenu, TheToastShowsAtTheBottomWithUndoOnlyForAnUndoableChange)
{
    struct Model : FakeShellModel
    {
        bool canUndo = true;
        int undos = 0;
        bool toastCanUndo() const override { return canUndo; }
        void undoFromToast() override { ++undos; }
    } model;
    RootView root(&model);
    root.resize(1000, 700);
    root.show();
    model.toastText = QStringLiteral("\u201CB section\u201D is out of your parts.");
    emit model.changed();
    ToastView *toast = root.toastView();
    EXPECT_EQ(toast->text(), model.toastText);
    ASSERT_TRUE(toast->undoShown());
    QTest::mouseClick(toast->undoButton(), Qt::LeftButton);
    EXPECT_EQ(model.undos, 1);
    model.canUndo = false;
    model.toastText = QStringLiteral("Moved to Chorus idea.");
    emit model.changed();
    EXPECT_FALSE(toast->undoShown());
    model.toastText.reset();
    emit model.changed();
    EXPECT_TRUE(toast->isHidden());
}

} // namespace
} // namespace vellory
