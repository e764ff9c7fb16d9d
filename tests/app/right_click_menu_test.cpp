/*
 * Checks how a list of entries becomes a QMenu, and how a catcher attached to a widget turns a
 * context-menu event into a popup. One test builds the menu directly and inspects its actions; the
 * other sends real events through the catcher, its entry callback and the menu's own loop. The
 * popup counters are shared by the process, so they are compared with readings taken just before
 * the click, not with zero.
 */
#include "app/right_click_menu.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(RightClickMenu, EntriesBecomeItemsEnabledAsTheySay)
{
    int fired = 0;
    const std::vector<MenuEntry> entries = {
        {MenuEntry::Button{QStringLiteral("Save"), true, QStringLiteral("s"), [&] { ++fired; }}},
        {MenuEntry::Button{QStringLiteral("Off"), false, {}, {}}},
        {MenuEntry::Divider{}},
        {MenuEntry::Divider{}},
        {MenuEntry::Submenu{QStringLiteral("Empty"), {}}},
        {MenuEntry::Submenu{QStringLiteral("More"), {{MenuEntry::Button{QStringLiteral("Inner"), true, {}, {}}}}}},
    };
    std::unique_ptr<QMenu> menu(makeMenu(entries));
    const QList<QAction *> items = menu->actions();
    ASSERT_EQ(items.size(), 6);
    // The entry's key "s" comes out as Ctrl+S; an entry with an empty key gets no shortcut at all.
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_TRUE(items[1]->shortcut().isEmpty());
    EXPECT_FALSE(items[1]->isEnabled());
    EXPECT_TRUE(items[2]->isSeparator() && items[3]->isSeparator());
    // A submenu without entries stays in the list but is disabled; one entry is enough to enable
    // it.
    EXPECT_FALSE(items[4]->isEnabled());
    EXPECT_TRUE(items[5]->isEnabled());
    ASSERT_TRUE(items[5]->menu());
    items[0]->trigger();
    EXPECT_EQ(fired, 1);
}

TEST(RightClickMenu, RightClickShowsFreshEntriesAndLeftClicksPassThrough)
{
    QPushButton region(QStringLiteral("region"));
    region.resize(200, 100);
    region.show();
    int clicks = 0;
    QObject::connect(&region, &QPushButton::clicked, [&] { ++clicks; });
    int built = 0;
    std::vector<MenuEntry> next;
    RightClickCatcher::attach(&region, [&] {
        ++built;
        return next;
    });

    // The timer has to be queued before the event is sent, because sendEvent() does not return
    // until the menu has closed. An empty list opens no menu, so its timer is still pending at the
    // next click; the null check covers a timer that finds no popup.
    const auto rightClick = [&] {
        // The menu runs its own loop; close it as soon as it shows.
        QTimer::singleShot(0, [] {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), region.mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(&region, &event);
    };

    const qint64 popped = RightClickCatcher::poppedUpCount();
    rightClick();
    EXPECT_EQ(built, 1);
    EXPECT_EQ(RightClickCatcher::poppedUpCount(), popped) << "an empty list shows nothing";

    next = {{MenuEntry::Button{QStringLiteral("One"), true, {}, {}}}};
    const qint64 opened = MenuWatcher::shared().openedCount(), closed = MenuWatcher::shared().closedCount();
    rightClick();
    EXPECT_EQ(built, 2);
    EXPECT_EQ(RightClickCatcher::poppedUpCount(), popped + 1);
    EXPECT_EQ(MenuWatcher::shared().openedCount(), opened + 1);
    EXPECT_EQ(MenuWatcher::shared().closedCount(), closed + 1);
    EXPECT_TRUE(MenuWatcher::shared().menus().isEmpty());

    QTest::mouseClick(&region, Qt::LeftButton);
    QTest::mouseClick(&region, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(clicks, 2) << "Ctrl-click is a click, never a menu";
    // The entries are asked for on a right click alone, so two left clicks leave the count at 2.
    EXPECT_EQ(built, 2);
}

} // namespace
} // namespace vellory
