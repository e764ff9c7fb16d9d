/*
 * Opens one menu and walks it through Qt's accessibility interfaces, the way assistive software
 * would. It first checks the role, name, rows and frame, then presses a disabled row, a submenu
 * row and an action in that order, so each press acts on the state left by the one before.
 */
#include "menu_test_support.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace vellory::test {
namespace {

class MenuAccessibility : public MenuTest
{
};

TEST_F(MenuAccessibility, LevelsReadAsMenusOfPressableRows)
{
    QStringList ran;
    QPointer<BrandMenuController> menu = BrandMenuController::open(
        {act("Info", &ran), BrandMenuItem::divider(), disabled(act("Gone", &ran)),
         BrandMenuItem::submenu("Move to", BrandIcon::none(), {act("Song", &ran)})},
        nullptr, std::nullopt, {400, 300});
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(menu->rootPanel());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->role(), QAccessible::PopupMenu);
    EXPECT_EQ(root->text(QAccessible::Name), "Vellory menu");
    ASSERT_EQ(root->childCount(), 3) << "dividers are left out";
    QStringList names;
    for (int i = 0; i < root->childCount(); ++i) {
        EXPECT_EQ(root->child(i)->role(), QAccessible::MenuItem);
        names << root->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(names, (QStringList{"Info", "Gone", "Move to"}));
    EXPECT_EQ(root->child(0)->rect(), menu->rowFrame(0, false)->toAlignedRect());
    // Child numbers skip the divider: "Gone" is item 2 in the list passed to open but child 1
    // here, and "Move to" is item 3 but child 2.
    EXPECT_TRUE(root->child(1)->state().disabled);
    root->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(ran.isEmpty()) << "a disabled row does nothing";
    root->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(menu->subPanel());
    QAccessibleInterface *side = QAccessible::queryAccessibleInterface(menu->subPanel());
    EXPECT_EQ(side->text(QAccessible::Name), "Submenu");
    // Pressed while the side menu is still showing: the root row must still run its action and
    // close the whole menu, with "Song" left unrun.
    root->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(ran, QStringList{"Info"});
    EXPECT_TRUE(menu->closed());
}

} // namespace
} // namespace vellory::test
