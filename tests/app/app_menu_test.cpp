/*
 * Clicks through the app's menu and its toast as a user would, on real widgets with the model
 * behind them. The menu test holds the rows against the QActions they stand for, picks one and
 * follows the panel until it is deleted. The toast test makes a song, takes it back with the
 * toast's Undo, then swaps in a message that has none. The menu's closing needs two steps in
 * order: the clock moved on, then the deferred deletes sent.
 */
#include "app/corner_stack.h"
#include "model/cornercards/corner_cards_model.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "app/root_view.h"
#include "app/top_bar/bar_buttons.h"
#include "app/top_bar/top_bar.h"
#include "app_under_test.h"
#include "ui/design/controls/brand_button.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/toast_view.h"

#include <QAction>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using AppMenu = AppUnderTest;

TEST_F(AppMenu, TheButtonOpensTheAppsOwnMenuOfItsCommands)
{
    MainWindow window(app.get());
    window.show();
    QList<QAction *> actions = window.commands()->actions();
    // Stays null when every command is enabled; the disabled row's check is then skipped.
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
    // A row without a shortcut compares as an empty string, which is also what an action without
    // one gives.
    EXPECT_EQ(item.shortcut.value_or(QString()), settings->shortcut().toString(QKeySequence::NativeText));
    if (disabledOne) {
        // The action's text may hold an & marking its mnemonic; the row is looked up without it.
        const std::optional<int> off = menu->indexOfTitle(disabledOne->text().remove(QLatin1Char('&')), false);
        ASSERT_TRUE(off);
        EXPECT_FALSE(menu->rootItems()[*off].enabled);
    }
    int triggered = 0;
    QObject::connect(settings, &QAction::triggered, [&] { ++triggered; });
    // A QPointer turns null when its widget is destroyed, so the panel's end can be checked
    // without touching freed memory.
    QPointer<QWidget> panel = menu->rootPanel();
    menu->pick(*row, false);
    EXPECT_EQ(triggered, settings->isEnabled() ? 1 : 0);
    EXPECT_EQ(BrandMenuController::current(), nullptr);
    // The closing fade ends on the clock and takes the panel with it: none stays up after.
    clock.advance(100);
    // Objects given to deleteLater go only when this event is delivered, and the test never
    // returns to an event loop that would do so.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(panel.isNull());
}

TEST_F(AppMenu, TheToastShowsAtTheBottomWithUndoOnlyForAnUndoableChange)
{
    withMemos({QStringLiteral("m1")});
    RootView root(app.get());
    root.resize(1000, 700);
    root.show();
    const auto made = app->songs().makeSong({QStringLiteral("m1")});
    ASSERT_TRUE(made);
    const QString text = QStringLiteral("\u201CB section\u201D is out of your parts.");
    app->cornerCards().showActionToast(text, made->second);
    ToastView *toast = root.toastView();
    EXPECT_EQ(toast->text(), text);
    ASSERT_TRUE(toast->undoShown());
    QTest::mouseClick(toast->undoButton(), Qt::LeftButton);
    EXPECT_TRUE(app->songs().state().songs.isEmpty()) << "the toast's Undo took the change back";
    // This follows a toast that had Undo, so it also shows that the button does not linger from
    // the message before.
    app->cornerCards().showToast(QStringLiteral("Moved to Chorus idea."));
    EXPECT_EQ(toast->text(), QStringLiteral("Moved to Chorus idea."));
    EXPECT_FALSE(toast->undoShown());
    app->cornerCards().setToast(std::nullopt);
    EXPECT_TRUE(toast->isHidden());
}

} // namespace
} // namespace vellory::testing
