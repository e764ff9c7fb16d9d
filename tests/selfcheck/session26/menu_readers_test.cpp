// Reading the app's menus: which right-click places count (the window's edge bands, their
// size, hidden ones), where they are clicked, rows that record their picks at any depth,
// and the rows a real panel draws lit, read from its pixels.
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/session26/lit_rows.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_panel.h"
#include "ui/menus/menu_entry.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace vellory {
namespace {

// Tests the readers that the menu checks rely on, from finding right-click places to reading lit
// rows off a drawn panel. The catcher and row tests work on plain widgets and item lists, while
// LitRowsOnAPanel opens real menus with a manual clock, a fixed screen area and a simulated
// pointer. Rows are told apart by their titles, and a row given a list adds its title there when
// it runs, which shows whether the original action was reached. The panel tests depend on order:
// open, settle, finish the motion, move the pointer, settle again, and only then read.
BrandMenuItem menuRow(const QString &title, QStringList *ran = nullptr)
{
    return BrandMenuItem::action(title, BrandIcon::none(), [ran, title] {
        if (ran)
            ran->append(title);
    });
}

// Widgets are placed from the top down, but the points found count from the bottom up. The region
// at x 400 spans 200 to 300 from the top, so its middle is at 600 - 250 = 350. The region at x 20
// spans 450 to 550 from the bottom and is cut at the band's upper edge, 504, so it is clicked at
// (450 + 504) / 2 = 477 and not at its own middle.
TEST(MenuCatchers, OnlyShownRegionsInsideTheBandCountAndAreClickedWhereTheyShow)
{
    QWidget window;
    window.resize(800, 600);
    auto region = [&](QRect at, QWidget *parent = nullptr) {
        auto *w = new QWidget(parent ? parent : &window);
        w->setGeometry(at);
        // Each region offers one row titled with its own x, so the titles collected below say
        // which regions were found and in what order.
        BrandMenuCatcher::attach(w, [title = QString::number(at.x())](QPointF) { return BrandMenuItems{menuRow(title)}; });
        return w;
    };
    region({10, 0, 200, 90});    // wholly in the top 96 points
    region({10, 495, 200, 100}); // wholly in the bottom 110 points
    region({300, 200, 60, 40});  // 60 wide
    region({400, 200, 300, 100});
    region({20, 50, 100, 100});  // half under the top band
    region({500, 400, 100, 50})->hide();
    auto *hiddenParent = new QWidget(&window);
    hiddenParent->setGeometry(0, 300, 800, 100);
    // This widget is not hidden itself; its parent is. It must be left out all the same, so being
    // shown has to be judged through the parents too.
    region({600, 10, 100, 50}, hiddenParent);
    hiddenParent->hide();
    auto *silent = new QWidget(&window);
    silent->setGeometry(100, 300, 100, 50);
    // An empty handler can give no rows, so this region, though shown, large enough and inside the
    // band, must not be listed.
    BrandMenuCatcher::attach(silent, {});
    window.show();

    const struct
    {
        // The size has to be exceeded and not just met: the region 60 wide drops out at a minimum
        // width of 60 and comes back at 3.
        QSizeF minimum;
        QStringList found;
        QList<QPointF> points;
    } cases[] = {
        {{60, 24}, {"400", "20"}, {{490, 350}, {50, 477}}},
        {{3, 8}, {"300", "400", "20"}, {{330, 380}, {490, 350}, {50, 477}}},
    };
    for (const auto &c : cases) {
        QList<CatcherEntry> found;
        collectMenuCatchers(&window, &window, found, c.minimum);
        QStringList titles;
        QList<QPointF> points;
        for (const CatcherEntry &entry : found) {
            titles << entry.items.first().title;
            points << entry.point;
        }
        EXPECT_EQ(titles, c.found) << c.minimum.width();
        EXPECT_EQ(points, c.points) << c.minimum.width();
    }
}

// The band is what remains after 110 at the bottom and 96 at the top: 600 - 206 = 394. A window
// 150 high would give -56, which becomes an empty band of height 0. A region starting at 504 only
// touches the upper edge, so nothing of it counts. The click point is 160 into a region 1000 wide,
// not at its middle.
TEST(MenuCatchers, TheBandLeavesOutTheTopAndBottomOfTheWindow)
{
    EXPECT_EQ(catcherBand({800, 600}), QRectF(0, 110, 800, 394));
    EXPECT_EQ(catcherBand({800, 150}), QRectF(0, 110, 800, 0));
    EXPECT_FALSE(countedCatcherRect({0, 504, 100, 50}, {800, 600}, {3, 3}));
    EXPECT_EQ(catcherPoint({0, 0, 1000, 40}), QPointF(160, 20));
}

// The copy must replace the action at each depth yet keep the shape of the menu, so the test goes
// down from Outer to Inner to Deep and then looks at the divider, the input row and the top
// titles.
TEST(MenuRows, ARowTwoLevelsDownRecordsItsTitleAndDoesNothingElse)
{
    QStringList ran;
    bool trailingRan = false;
    BrandMenuItem deep = menuRow("Deep", &ran);
    deep.trailing = BrandMenuItem::Trailing{"trash", "Take out", [&] { trailingRan = true; }};
    const BrandMenuItems items{
        menuRow("Top", &ran),
        BrandMenuItem::submenu("Outer", BrandIcon::none(),
                               {BrandMenuItem::submenu("Inner", BrandIcon::none(), {deep}), BrandMenuItem::divider()}),
        BrandMenuItem::input("Name", BrandIcon::none(), "Name", 10, [](const QString &) {}),
    };
    // The list is shared with the recording rows, whose actions add to it when they run later.
    auto picks = std::make_shared<QList<Pick>>();
    const BrandMenuItems recording = itemsRecordingPicks(items, picks);
    const BrandMenuItem &copied = recording[1].submenuItems()[0].submenuItems()[0];
    // std::get throws if the copied row is no longer an action, so this line also checks that its
    // kind was kept.
    std::get<BrandMenuItem::Action>(copied.kind).run();
    EXPECT_EQ(stepNames(*picks), QStringList({"Deep"}));
    // The original action would have added "Deep" here; an empty list shows that the pick was
    // recorded in its place.
    EXPECT_TRUE(ran.isEmpty());
    ASSERT_TRUE(copied.trailing);
    copied.trailing->run();
    EXPECT_TRUE(trailingRan) << "a trailing icon keeps its own run";
    EXPECT_TRUE(recording[1].submenuItems()[1].isDivider());
    EXPECT_TRUE(recording[2].isInput());
    EXPECT_EQ(brandMenuItemTitles(recording), QStringList({"Top", "Outer", "Name"}));
}

// Row 1 is a divider and row 2 is off, so the usable rows are 0, 3 and 4. Row 3 opens a side menu
// and is therefore usable but no action row. Titles asked for by index come back in the order
// asked, so {4, 0} is not sorted.
TEST(MenuRows, ReadersOfRowsAndKinds)
{
    BrandMenuItem off = menuRow("Off");
    off.enabled = false;
    const BrandMenuItems items{menuRow("Info"), BrandMenuItem::divider(), off,
                               BrandMenuItem::submenu("Move", BrandIcon::none(), {menuRow("A")}), menuRow("Song settings\u2026")};
    EXPECT_EQ(usableRowIndices(items), QList<int>({0, 3, 4}));
    EXPECT_EQ(brandMenuItemTitles(actionRows(items)), QStringList({"Info", "Song settings\u2026"}));
    EXPECT_EQ(brandMenuItemTitles({4, 0}, items), QStringList({"Song settings\u2026", "Info"}));
    EXPECT_TRUE(isSongMenu(items));
    EXPECT_TRUE(isMemoMenu(items));
    // The row's title ends in the single ellipsis character; three separate dots are another
    // string and must not pass as a song menu.
    EXPECT_FALSE(isSongMenu({menuRow("Song settings...")}));
    EXPECT_FALSE(isMemoMenu({}));
    EXPECT_EQ(quotedList({}), "[]");
    EXPECT_EQ(quotedList({"a", "b"}), "[\"a\", \"b\"]");
}

// A real menu on a 1600 by 1000 screen, on the test clock, its card fully in.
class LitRowsOnAPanel : public ::testing::Test
{
protected:
    // The clock, the screen area and the pointer source are shared by the process and must be in
    // place before a menu opens. The old pointer source is kept so that TearDown can put it back.
    void SetUp() override
    {
        Clock::setShared(&clock);
        Defaults::shared().resetForTests();
        BrandMenuController::visibleAreaForTest = QRectF(0, 0, 1600, 1000);
        pointerBefore = BrandMenuController::pointerSource;
        BrandMenuController::pointerSource = [] { return simulatedPointerPosition(); };
    }
    // The menu is closed and its deferred deletes are run while the test clock and pointer source
    // are still set. The shared clock is let go last, because the member it points to dies with
    // the fixture.
    void TearDown() override
    {
        if (BrandMenuController *menu = BrandMenuController::current())
            menu->close(false, "test over");
        settle();
        useScale(1.0);
        BrandMenuController::visibleAreaForTest.reset();
        BrandMenuController::pointerSource = pointerBefore;
        Defaults::shared().resetForTests();
        Clock::setShared(nullptr);
    }
    // Handling events can post more of them, and a plain processEvents leaves deferred deletes
    // waiting, so both are run three times over.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Knows two scales only: 1.0 goes back to the default size and drops the test width, and every
    // other value selects Auto at 2400 wide, which is 1.25.
    static void useScale(double scale)
    {
        // 1.25 is Auto's step for a main window 2400 wide.
        Defaults::shared().setValue("interfaceSize", scale == 1.0 ? QString("default") : QString("auto"));
        InterfaceScale::shared().setWidthForTest(scale == 1.0 ? std::nullopt : std::optional<double>(2400));
        InterfaceScale::shared().settle();
    }
    // Reads depend on the card standing still, so its motion is taken to the end here and no row
    // is sampled half way in.
    void showIn(BrandMenuPanel *panel)
    {
        settle();
        ASSERT_TRUE(panel);
        panel->finishMotion();
    }
    // Both are needed: the first line sets what the pointer source answers, the second tells the
    // menu about the move. Setting only the first makes the two disagree, which the mismatch test
    // does on purpose.
    void hover(BrandMenuController *m, QPointF p)
    {
        setSimulatedPointerPosition(p);
        m->pointerMoved(p);
    }
    ManualClock clock;
    std::function<QPointF()> pointerBefore;
    // Turns null by itself when the controller is deleted, so it does not dangle between one menu
    // and the next.
    QPointer<BrandMenuController> menu;
};

TEST_F(LitRowsOnAPanel, NoneOneLitAndTheDividerUnsampledAtEachScale)
{
    for (const double scale : {1.0, 1.25}) {
        useScale(scale);
        ASSERT_EQ(interfaceScale(), scale);
        menu = BrandMenuController::open({menuRow("Info"), menuRow("Play"), BrandMenuItem::divider(), menuRow("Remove")}, nullptr,
                                         std::nullopt, {400, 300});
        ASSERT_TRUE(menu);
        showIn(menu->rootPanel());
        hover(menu, {10, 10});
        std::optional<LitRows> drawn = rowsDrawnLit(*menu, false);
        ASSERT_TRUE(drawn) << scale;
        EXPECT_TRUE(drawn->lit.isEmpty()) << scale;
        EXPECT_TRUE(drawn->faint.isEmpty()) << scale;
        // Row 2 is the divider. It has no distance at all, which is different from being measured
        // and found unlit.
        EXPECT_EQ(drawn->distances.keys(), QList<int>({0, 1, 3})) << scale;
        EXPECT_FALSE(rowsLitMismatch(*menu, menu->rootItems()).has_value()) << scale;

        // The row's frame is asked from the menu at the current scale, so the same line hits
        // "Play" at 1.0 and at 1.25.
        hover(menu, menu->rowFrame(1, false)->center());
        settle();
        drawn = rowsDrawnLit(*menu, false);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->lit, QList<int>({1})) << scale;
        EXPECT_EQ(rowsThatShouldBeLit(*menu), QList<int>({1}));
        EXPECT_FALSE(rowsLitMismatch(*menu, menu->rootItems()).has_value()) << scale;
        // The scale changes at the top of the loop, so the old menu has to be gone before then.
        menu->close(false, "next scale");
        settle();
    }
}

// The menu was told about "Info", so both its drawing and its model stay there, while the pointer
// source already answers with a place on "Play". The text must name all three, so that a reader
// can see which one is out of step.
TEST_F(LitRowsOnAPanel, AMismatchNamesWhatIsDrawnWhatIsUnderThePointerAndTheModel)
{
    menu = BrandMenuController::open({menuRow("Info"), menuRow("Play")}, nullptr, std::nullopt, {400, 300});
    ASSERT_TRUE(menu);
    showIn(menu->rootPanel());
    hover(menu, menu->rowFrame(0, false)->center());
    settle();
    setSimulatedPointerPosition(menu->rowFrame(1, false)->center()); // the menu has not seen this move
    EXPECT_EQ(rowsLitMismatch(*menu, menu->rootItems()),
              QString("drawn lit [\"Info\"], under the pointer [\"Play\"], model Info"));
}

// The side menu has 20 rows and is scrolled by 100, so rows at both ends are cut or out of view.
// Only rows 2 to 14, thirteen in all, may be sampled; a cut row would give pixels that are not
// wholly its own.
TEST_F(LitRowsOnAPanel, AScrolledSideMenuLeavesItsCutRowsOut)
{
    BrandMenuItems many;
    for (int i = 0; i < 20; ++i)
        many << menuRow(QString("Song %1").arg(i + 1));
    menu = BrandMenuController::open({menuRow("Info"), BrandMenuItem::submenu("Move to", BrandIcon::none(), many)}, nullptr,
                                     std::nullopt, {400, 300});
    ASSERT_TRUE(menu);
    showIn(menu->rootPanel());
    menu->openSub(1);
    showIn(menu->subPanel());
    ASSERT_TRUE(menu->subSearchable());
    const QRectF side = *menu->cardRect(true);
    // The signs are opposite: a scroll of -100 moves the list forward, and the offset becomes
    // +100.
    menu->handle({MenuPointerEvent::Type::scroll, side.center(), -100, true});
    ASSERT_EQ(menu->subScroll(), 100);
    settle();
    const std::optional<LitRows> drawn = rowsDrawnLit(*menu, true);
    ASSERT_TRUE(drawn);
    QList<int> sampled;
    for (int i = 2; i <= 14; ++i)
        sampled << i;
    EXPECT_EQ(drawn->distances.keys(), sampled);
}

// No side menu was opened, so the reader must give no value. An empty result would read as
// "nothing is lit", which is a different answer.
TEST_F(LitRowsOnAPanel, ALevelWithoutAPanelCannotBeRead)
{
    menu = BrandMenuController::open({menuRow("Info")}, nullptr, std::nullopt, {400, 300});
    ASSERT_TRUE(menu);
    showIn(menu->rootPanel());
    EXPECT_FALSE(rowsDrawnLit(*menu, true).has_value());
}

} // namespace
} // namespace vellory
