// The page guard: which pointer events reach a covered main window.
#include "app/connections_pages.h"
#include "app/event_hub.h"
#include "app/page_guard.h"
#include "app/settings_window.h"
#include "app/sheet_window.h"
#include "app/window_registry.h"
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/windows/windows_model.h"
#include "ui/connections/connections_intro.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design/environment/film_director.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// A main window with a button, the guard following a real model.
class PageGuardTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        main.setObjectName(QStringLiteral("main"));
        main.setGeometry(100, 100, 600, 400);
        // In the window the button spans x 10 to 210 and y 10 to 110, so the tests' points (20,
        // 20) and (150, 80) both lie on it.
        button->setGeometry(10, 10, 200, 100);
        main.show();
        installPageGuard(app.get());
    }
    void TearDown() override
    {
        // The popup state is shared and outlives the fixture, and its callback may capture a
        // test's local variables, so it is emptied here. The guard then lets go of the model
        // before the base teardown runs.
        introPopup() = {};
        installPageGuard(nullptr);
        AppUnderTest::TearDown();
    }
    // Whether an event of this kind reaches the button.
    bool reaches(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton, QPoint at = {20, 20})
    {
        // Asks the guard directly and sends nothing, so the button is not clicked; the guard still
        // counts what it would drop. The this-> is needed because the mouse button parameter hides
        // the widget. Moves are asked with NoButton, as a plain hover has none pressed.
        QMouseEvent event(type, at, this->button->mapToGlobal(at), button, button, Qt::NoModifier);
        return !pageGuardDrops(app.get(), this->button, &event);
    }
    // No sheet, popover or open menu.
    void uncover()
    {
        // Lowers flags and closes nothing: with a real sheet still open, syncGuardFlags would
        // raise its flag again. Feedback, a window in front and the intro popup are not touched.
        app->navigation().setShowingTidy(false);
        app->navigation().setPopoverUp(false);
        app->navigation().setMenuOpen(false);
        app->navigation().setSheetAttached(false);
    }

    QWidget main;
    QPushButton *button = new QPushButton(QStringLiteral("press"), &main);
};

TEST_F(PageGuardTest, CoveredPagesTakeNoPointerEvents)
{
    const struct
    {
        const char *name;
        std::function<void(AppModel &)> cover;
        bool press, move;
    } cases[] = {
        {"nothing covers", [](AppModel &) {}, true, true},
        {"a sheet of the app", [](AppModel &m) { m.navigation().setShowingTidy(true); }, false, false},
        {"a popover: left presses pass, moves do not", [](AppModel &m) { m.navigation().setPopoverUp(true); }, true,
         false},
        {"an open app menu blocks commands, not the pointer", [](AppModel &m) { m.navigation().setMenuOpen(true); },
         true, true},
    };
    for (const auto &c : cases) {
        // Without this the covers would add up from row to row. The flags are raised with no real
        // sheet or popover behind them, and for tidy and the popover they still hold at the second
        // event.
        uncover();
        c.cover(*app);
        EXPECT_EQ(reaches(QEvent::MouseButtonPress), c.press) << c.name;
        EXPECT_EQ(reaches(QEvent::MouseMove, Qt::NoButton), c.move) << c.name;
    }
    uncover();
    app->navigation().setPopoverUp(true);
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress, Qt::RightButton)) << "under a popover only left presses pass";
    uncover();
    // An open menu shows that the two questions differ: commands are blocked, yet the page does
    // not count as covered and the pointer passes.
    app->navigation().setMenuOpen(true);
    EXPECT_TRUE(inputBlocked(*app));
    EXPECT_FALSE(app->windows().pageCovered());
}

TEST_F(PageGuardTest, AnAttachedSheetHoldsThePageAndAStaleFlagIsClearedByTheNextEvent)
{
    auto *sheet = new QDialog(&main, Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    // Brings the flags in line with the windows really open. It is called after each change here
    // so that the checks do not wait for the guard's next look.
    syncGuardFlags();
    EXPECT_TRUE(app->navigation().sheetAttached());
    EXPECT_TRUE(app->windows().pageCovered());
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress));
    delete sheet;
    syncGuardFlags();
    EXPECT_FALSE(app->windows().pageCovered());

    // Raised with no sheet there. Judging the move makes the guard look at the real windows first,
    // so the flag falls and that same move already passes.
    app->navigation().setSheetAttached(true);
    EXPECT_TRUE(reaches(QEvent::MouseMove, Qt::NoButton));
    EXPECT_FALSE(app->navigation().sheetAttached());
}

// The app's own sheet holds its window through the guard: every press on the window
// under it is seen and counted, and its keys and shortcuts stay off the page.
TEST_F(PageGuardTest, AnAppSheetHoldsItsWindowThroughTheGuardWhichCountsWhatItDrops)
{
    int clicks = 0, shortcuts = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_E), &main);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcuts; });
    auto *sheet = new SheetWindow(QStringLiteral("TestSheet"), new QWidget, true, &main);
    sheet->open();
    syncGuardFlags();
    ASSERT_TRUE(app->navigation().sheetAttached());
    // The count is shared and runs on, so only the difference from a start value means anything.
    const qint64 before = guardSwallowCount();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(guardSwallowCount() - before, 2) << "the press and the release are the guard's to drop";
    // The window under the sheet made active, as a click on it does on a desktop.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // With focus on the button, Space would click it and Ctrl+E would fire the shortcut if the
    // guard let them through; the shortcut also needs its window to be active.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(clicks, 0) << "Space pressed the button under the sheet";
    EXPECT_EQ(shortcuts, 0) << "a shortcut of the window under the sheet ran";
    EXPECT_EQ(guardSwallowCount() - before, 2) << "keys never count";

    // The same click and shortcut are repeated with the sheet gone: going from 0 to 1 shows that
    // the zeros above came from the sheet and not from a dead button or shortcut.
    delete sheet;
    syncGuardFlags();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(button, Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(shortcuts, 1);
}

// A click behind a sheet leaves the keyboard with the sheet: Esc still answers it.
TEST_F(PageGuardTest, APressBehindASheetGivesTheKeyboardBackToTheSheet)
{
    auto *sheet = new SheetWindow(QStringLiteral("TestSheet"), new QWidget, true, &main);
    sheet->open();
    syncGuardFlags();
    // The sheet has to lose the keyboard first, or the last check would pass without the press
    // doing anything.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(sheet)) << "the sheet is the window in use again";
    delete sheet;
    syncGuardFlags();
}

TEST_F(PageGuardTest, AShownSettingsWindowComesForwardOnALeftPressOnly)
{
    // The registry is shared by the whole process, so it is reset before this test declares its
    // window and again at the end.
    WindowRegistry::shared().reset();
    WindowRegistry::shared().declare(QStringLiteral("settings"), [] { return new SettingsWindow; });
    QWidget *settings = WindowRegistry::shared().open(QStringLiteral("settings"));
    syncGuardFlags();
    EXPECT_TRUE(app->navigation().windowInFront());
    EXPECT_TRUE(app->windows().pageCovered());
    // Puts the main window in use, so that finding Settings active later comes from the left
    // press.
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    // Both presses are dropped, so the swallow count rises by 2, but only the left one raises the
    // front count, by 1. The guard can thus drop an event and still act on it.
    const qint64 swallowed = guardSwallowCount(), fronted = guardFrontCount();
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress, Qt::RightButton));
    EXPECT_EQ(guardFrontCount(), fronted);
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress));
    EXPECT_EQ(guardFrontCount(), fronted + 1);
    EXPECT_EQ(guardSwallowCount(), swallowed + 2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(settings)) << "the left press brought Settings forward";

    // A minimised Settings window covers nothing.
    settings->showMinimized();
    syncGuardFlags();
    EXPECT_FALSE(app->navigation().windowInFront());
    EXPECT_TRUE(reaches(QEvent::MouseButtonPress));
    WindowRegistry::shared().reset();
    syncGuardFlags();
}

TEST_F(PageGuardTest, TheIntroPopupKeepsTheRestOfThePageStill)
{
    int outside = 0;
    // The fields are whether it is up, its frame and what a press outside runs. Shifted by the
    // button's place at (10, 10), the point (20, 20) is (30, 30) in the window and inside the
    // frame, while (150, 80) is (160, 90) and outside it, as x passes 100.
    introPopup() = {true, QRectF(0, 0, 100, 100), [&] { ++outside; }};
    EXPECT_TRUE(inputBlocked(*app));
    EXPECT_TRUE(reaches(QEvent::MouseButtonPress, Qt::LeftButton, {20, 20})) << "inside the popup";
    EXPECT_FALSE(reaches(QEvent::MouseMove, Qt::NoButton, {150, 80}));
    EXPECT_EQ(outside, 0) << "a move outside runs nothing";
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress, Qt::LeftButton, {150, 80}));
    EXPECT_EQ(outside, 1);
    // Without a known frame every event on the page is held.
    introPopup().frame = {};
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress, Qt::LeftButton, {20, 20}));
}

// Keys behind the intro popup: the page's focused button takes no Space (no click), the
// popup's own button and other windows still get their keys, Escape closes it, and then the
// page has its keys back.
TEST_F(PageGuardTest, KeysStayOffThePageBehindTheIntroPopup)
{
    // Puts introHoldsKey in the path of real key events, which the QTest keys below go through;
    // the table calls the same function directly, so no key is delivered there.
    EventHub::shared().install(QStringLiteral("connectionsIntroKeys"), introHoldsKey);
    holdKeysBehind(app->navigation().intro());
    // A popup already marked as seen would not show, and the assert after showIfNew would end the
    // test.
    app->defaults().remove(ConnectionsIntro::seenKey(ConnectionsIntro::Kind::connections));
    auto *intro = new ConnectionsIntro(*app, ConnectionsIntro::Kind::connections, &main);
    intro->showIfNew();
    ASSERT_TRUE(app->navigation().intro().kindUp.has_value());
    QWidget other;
    other.setObjectName(QStringLiteral("settings"));
    const auto taken = [](QWidget *to, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        return introHoldsKey(to, &press);
    };
    const struct
    {
        const char *name;
        QWidget *to;
        bool taken;
    } cases[] = {
        {"Space on the page's button", button, true},
        {"Space on the page itself", &main, true},
        {"Space on the popup's button", intro->gotItButton(), false},
        {"Space in another window", &other, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(taken(c.to, Qt::Key_Space), c.taken) << c.name;

    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 0) << "the button behind the popup was pressed by Space";
    EXPECT_TRUE(app->navigation().intro().kindUp.has_value());

    // Sent to the button on the page and not to the popup: Escape closes the popup from behind it
    // too.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(app->navigation().intro().kindUp.has_value()) << "Escape closes the popup";
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks, 1) << "with the popup gone Space reaches the page again";
}

TEST_F(PageGuardTest, EventsForOtherWindowsPass)
{
    app->navigation().setShowingFeedback(true);
    QWidget guide;
    guide.setObjectName(QStringLiteral("guide"));
    // Hides the fixture's button, which reaches() still uses. The two presses are thus judged
    // under the same cover and differ in the window they go to.
    auto *button = new QPushButton(&guide);
    guide.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(pageGuardDrops(app.get(), button, &press));
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress));
}

// A window a self-check holds in front stands for the modal one: the pages take no pointer.
TEST_F(PageGuardTest, AHeldFrontWindowTakesThePointerLikeAModalOne)
{
    uncover();
    EXPECT_TRUE(reaches(QEvent::MouseButtonPress));
    QWidget held;
    held.show();
    hoverHolds().heldFrontWindow = &held;
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress));
    held.hide();
    EXPECT_TRUE(reaches(QEvent::MouseButtonPress)) << "a hidden held window holds nothing";
    // Cleared before held goes out of scope, since the shared holds would otherwise keep a pointer
    // to a dead widget.
    hoverHolds().heldFrontWindow = nullptr;
}

// A popover over the page takes the pointer while it is up: inside it everything passes;
// outside it only a left press or release passes (the press closes it).
TEST_F(PageGuardTest, OutsideAPopoverOnlyALeftPressOrReleasePasses)
{
    uncover();
    auto *popover = new QWidget(button, Qt::Popup);
    markPopover(popover);
    popover->setGeometry(400, 400, 120, 80);
    popover->show();
    syncGuardFlags();
    EXPECT_TRUE(app->navigation().popoverUp());
    // An open Qt popup also receives the mouse events that fall outside it, so each event is
    // addressed to the popover and the position alone tells inside from outside. With a size of
    // 120 by 80, (-50, 10) lies to its left and (200, 300) beyond its far corner.
    const auto passes = [&](QEvent::Type type, Qt::MouseButton mouse, QPoint at) {
        QMouseEvent event(type, at, popover->mapToGlobal(at), mouse, mouse, Qt::NoModifier);
        return !pageGuardDrops(app.get(), popover, &event);
    };
    const struct
    {
        const char *name;
        QEvent::Type type;
        Qt::MouseButton button;
        QPoint at;
        bool passes;
    } cases[] = {
        {"a right press inside", QEvent::MouseButtonPress, Qt::RightButton, {10, 10}, true},
        {"a move inside", QEvent::MouseMove, Qt::NoButton, {10, 10}, true},
        {"a left press outside", QEvent::MouseButtonPress, Qt::LeftButton, {-50, 10}, true},
        {"a left release outside", QEvent::MouseButtonRelease, Qt::LeftButton, {-50, 10}, true},
        {"a right press outside", QEvent::MouseButtonPress, Qt::RightButton, {-50, 10}, false},
        {"a move outside", QEvent::MouseMove, Qt::NoButton, {200, 300}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(passes(c.type, c.button, c.at), c.passes) << c.name;
    delete popover;
    syncGuardFlags();
    EXPECT_FALSE(app->navigation().popoverUp());
}

// A window held as the modal one (a picker stand-in, never shown) holds the page while it
// is set, and the window facts follow at once.
TEST_F(PageGuardTest, AWindowHeldAsModalHoldsThePageWithoutBeingShown)
{
    uncover();
    QWidget picker(nullptr, Qt::Dialog);
    const qint64 before = guardSwallowCount();
    // No syncGuardFlags here: setting or clearing the held window updates the flags itself.
    setHeldModalWindow(&picker);
    EXPECT_TRUE(app->navigation().windowInFront());
    EXPECT_FALSE(reaches(QEvent::MouseButtonPress));
    EXPECT_FALSE(reaches(QEvent::MouseMove, Qt::NoButton));
    // One press and one move: dropped moves count as well, unlike keys.
    EXPECT_EQ(guardSwallowCount() - before, 2);
    setHeldModalWindow(nullptr);
    EXPECT_FALSE(app->navigation().windowInFront());
    EXPECT_TRUE(reaches(QEvent::MouseButtonPress));
}

} // namespace
} // namespace vellory::testing
