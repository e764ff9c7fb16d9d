// The simulated pointer on a real window and a real menu, in real time: a right click
// posted at it opens the region's menu, a glide lights the row it ends on as drawn, and a
// posted click picks the row, which only records itself. A place that opens nothing gives
// no menu, and the menus get the real pointer back.
#include "app/event_hub.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session26/lit_rows.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/menu_entry.h"
#include "ui/menus/menu_monitor.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace vellory {
namespace {

class SimulatedPointerOnAWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Defaults::shared().resetForTests();
        // The menus hear the pointer through the app's monitor, as in the app.
        EventHub::shared().install(QStringLiteral("menus"), menuMonitor);
        hookBefore = BrandMenuController::openHook;
        window.setObjectName("main");
        window.setGeometry(100, 100, 800, 600);
        region = new QWidget(&window);
        region->setGeometry(100, 200, 400, 80);
        BrandMenuCatcher::attach(region, [this](QPointF) {
            return BrandMenuItems{action("Info"), action("Play"), BrandMenuItem::divider(), action("Remove")};
        });
        quiet = new QWidget(&window);
        quiet->setGeometry(100, 400, 400, 80);
        window.show();
        useSimulatedPointer();
        BrandMenuController::openHook = [this](BrandMenuItems items) { return itemsRecordingPicks(items, picks); };
    }
    void TearDown() override
    {
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, "test over");
        BrandMenuController::openHook = hookBefore;
        useRealPointer();
        Defaults::shared().resetForTests();
    }
    BrandMenuItem action(const QString &title)
    {
        return BrandMenuItem::action(title, BrandIcon::none(), [this, title] { ran << title; });
    }
    // The region's middle as a window point (origin at the bottom left).
    QPointF windowPoint(QWidget *w) const
    {
        const QPointF c = w->geometry().center();
        return {c.x(), window.height() - c.y()};
    }

    QWidget window;
    QWidget *region = nullptr;
    QWidget *quiet = nullptr;
    PickList picks = std::make_shared<QList<Pick>>();
    QStringList ran;
    std::function<BrandMenuItems(BrandMenuItems)> hookBefore;
};

TEST_F(SimulatedPointerOnAWindow, ARightClickOpensTheMenuAGlideLightsARowAndAClickOnlyRecordsIt)
{
    QPointer<BrandMenuController> menu = QCoro::waitFor(openMenuByRightClick(&window, windowPoint(region)));
    ASSERT_TRUE(menu);
    EXPECT_EQ(BrandMenuController::pointerSource(), simulatedPointerPosition());
    const QRectF play = *menu->rowFrame(1, false);
    QCoro::waitFor(glidePointer(play.center(), 2600));
    QCoro::waitFor(pause(100));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->rootHighlight(), 1);
    const std::optional<LitRows> drawn = rowsDrawnLit(*menu, false);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->lit, QList<int>({1}));

    postMouseAtPointer(MouseAction::leftDown);
    QCoro::waitFor(pause(30));
    postMouseAtPointer(MouseAction::leftUp);
    const bool picked = QCoro::waitFor(waitUntil(1, [this] { return !picks->isEmpty(); }));
    EXPECT_TRUE(picked);
    EXPECT_EQ(stepNames(*picks), QStringList({"Play"}));
    EXPECT_TRUE(ran.isEmpty()) << "the row's own action never ran";
    EXPECT_TRUE(!menu || menu->closed());
}

TEST_F(SimulatedPointerOnAWindow, APlaceWithoutAMenuOpensNothingAndTheRealPointerComesBack)
{
    const QPointer<BrandMenuController> menu = QCoro::waitFor(openMenuByRightClick(&window, windowPoint(quiet)));
    EXPECT_FALSE(menu);
    useRealPointer();
    EXPECT_FALSE(simulatedPointerOn());
    setSimulatedPointerPosition({-5000, -5000});
    EXPECT_NE(BrandMenuController::pointerSource(), QPointF(-5000, -5000));
}

TEST_F(SimulatedPointerOnAWindow, TheWindowUnderThePointerAndItsPoints)
{
    const QPointF screen = screenPointOf(&window, {10, 20});
    EXPECT_EQ(screen, window.mapToGlobal(QPointF(10, 580)));
    EXPECT_EQ(windowPointOf(&window, screen), QPointF(10, 20));
    EXPECT_EQ(windowUnder(screen), &window);
}

} // namespace
} // namespace vellory
