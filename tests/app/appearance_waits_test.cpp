// Auto's switch in the running app: it waits while the user types into a field or a menu row,
// drags out of the app or has the drag shelf up, and switches once that is over.
#include "app/root_view.h"
#include "app_under_test.h"
#include "export/drag_render.h"
#include "model/windows/windows_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/appearance.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Holds still what Auto goes by: the system style is a default SystemStyle and the time of day is
// `evening`, so the machine's own theme and hour can't decide a case.
class AppearanceWaits : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        setSystemStyleSource([] { return SystemStyle{}; });
        setAppearanceClock([this] { return evening; });
    }
    // Both sources and the appearance are shared by the whole process. The time source's lambda
    // captures this fixture, so it has to go before the fixture does, and light is put back for
    // the tests that follow.
    void TearDown() override
    {
        setSystemStyleSource({});
        setAppearanceClock({});
        AppAppearance::shared().apply(false);
        AppUnderTest::TearDown();
    }
    // An hour at which Auto wants dark. It is separate from the fixture's `clock`, so advancing
    // that one runs the retry without changing the time of day.
    QDateTime evening = QDateTime(QDate(2026, 3, 7), QTime(21, 0));
};

TEST_F(AppearanceWaits, AutoWaitsWhileTheUserTypesOrDragsButNotForAMenuMerelyOpen)
{
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    root.show();
    onPage(AppTab::home);
    auto *field = new QLineEdit(&root);
    field->show();
    root.activateWindow();
    // Keyboard focus counts only in the active window; without this wait the typing case might
    // hold nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&root));
    Defaults::shared().setValue(QStringLiteral("appearance"), QStringLiteral("auto"));

    // What holds the switch, and what merely looks like it: a menu open with no row typed into.
    enum class Hold { typing, menuRowTyped, menuOpenOnly, dragOut, shelfShowing };
    struct Case
    {
        const char *what;
        Hold hold;
        bool waits;
    };
    const Case cases[] = {
        {"typing into a field", Hold::typing, true},
        {"a row of an app menu typed into", Hold::menuRowTyped, true},
        {"an app menu merely open", Hold::menuOpenOnly, false},
        {"a drag out of the app", Hold::dragOut, true},
        {"the drag shelf showing", Hold::shelfShowing, true},
    };
    auto menuRows = [] {
        return BrandMenuItems{BrandMenuItem::action(QStringLiteral("Info"), BrandIcon::none(), [] {}),
                              BrandMenuItem::input(QStringLiteral("Custom…"), BrandIcon::none(),
                                                   QStringLiteral("Section name"), 24, [](const QString &) {})};
    };
    for (const Case &c : cases) {
        // Starts each case light: the case before ended dark, and a switch shows only from light.
        AppAppearance::shared().apply(false);
        QPointer<BrandMenuController> menu;
        switch (c.hold) {
        case Hold::typing: field->setFocus(); break;
        case Hold::menuRowTyped:
        case Hold::menuOpenOnly:
            menu = BrandMenuController::open(menuRows(), &root, std::nullopt, {100, 100});
            ASSERT_TRUE(menu) << c.what;
            // Row 1 is the input row; picking it starts the typing that the next assertion checks.
            if (c.hold == Hold::menuRowTyped)
                menu->pick(1, false);
            ASSERT_EQ(menu->typingIndex().has_value(), c.hold == Hold::menuRowTyped) << c.what;
            break;
        case Hold::dragOut: setDragOutActive(true); break;
        case Hold::shelfShowing: app->windows().dragShelf().setShowing(true); break;
        }
        // True means nothing held the switch. For the menu merely open `waits` is false, so the
        // result and isDark() must both be true at once.
        EXPECT_EQ(recheckAutoAppearance(), !c.waits) << c.what;
        EXPECT_EQ(AppAppearance::shared().isDark(), !c.waits) << c.what;
        // Lets go of every kind of hold, whichever one the case took, so none reaches the next
        // case.
        field->clearFocus();
        if (menu)
            menu->close(false, QStringLiteral("test"));
        setDragOutActive(false);
        app->windows().dragShelf().setShowing(false);
        clock.advance(2000);
        EXPECT_TRUE(AppAppearance::shared().isDark()) << c.what << ": the retry switches once it is over";
    }
    field->setReadOnly(true);
    field->setFocus();
    // The loop ended dark, so light is set again to give the recheck something to switch.
    AppAppearance::shared().apply(false);
    EXPECT_TRUE(recheckAutoAppearance()) << "a read-only field takes no typing";
}

} // namespace
} // namespace vellory::testing
