// The page guard: which pointer events reach a covered main window.
#include "app/page_guard.h"
#include "app/settings_window.h"
#include "app/window_registry.h"
#include "fake_shell_model.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// A main window with a button, the guard following a fake model.
struct Guarded
{
    FakeShellModel model;
    QWidget main;
    QPushButton *button = new QPushButton(QStringLiteral("press"), &main);

    Guarded()
    {
        main.setObjectName(QStringLiteral("main"));
        main.setGeometry(100, 100, 600, 400);
        button->setGeometry(10, 10, 200, 100);
        main.show();
        installPageGuard(&model);
    }
    ~Guarded()
    {
        introPopup() = {};
        installPageGuard(nullptr);
    }
    // Whether an event of this kind reaches the button.
    bool reaches(QEvent::Type type, Qt::MouseButton button = Qt::LeftButton, QPoint at = {20, 20})
    {
        QMouseEvent event(type, at, this->button->mapToGlobal(at), button, button, Qt::NoModifier);
        return !pageGuardDrops(&model, this->button, &event);
    }
};

TEST(PageGuard, CoveredPagesTakeNoPointerEvents)
{
    Guarded g;
    const struct
    {
        const char *name;
        std::function<void(FakeShellModel &)> cover;
        bool press, move;
    } cases[] = {
        {"nothing covers", [](FakeShellModel &) {}, true, true},
        {"a sheet of the app", [](FakeShellModel &m) { m.sheets[size_t(ShellModel::Sheet::tidy)] = true; }, false, false},
        {"a popover: left presses pass, moves do not",
         [](FakeShellModel &m) { m.setWindowCovers({.popoverUp = true}); }, true, false},
        {"an open app menu blocks commands, not the pointer",
         [](FakeShellModel &m) { m.setWindowCovers({.menuOpen = true}); }, true, true},
    };
    for (const auto &c : cases) {
        g.model.sheets = {};
        g.model.setWindowCovers({});
        c.cover(g.model);
        EXPECT_EQ(g.reaches(QEvent::MouseButtonPress), c.press) << c.name;
        EXPECT_EQ(g.reaches(QEvent::MouseMove, Qt::NoButton), c.move) << c.name;
    }
    g.model.setWindowCovers({.popoverUp = true});
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress, Qt::RightButton)) << "under a popover only left presses pass";
    g.model.setWindowCovers({.menuOpen = true});
    EXPECT_TRUE(g.model.inputBlocked());
    EXPECT_FALSE(g.model.pageCovered());
}

TEST(PageGuard, AnAttachedSheetHoldsThePageAndAStaleFlagIsClearedByTheNextEvent)
{
    Guarded g;
    auto *sheet = new QDialog(&g.main, Qt::Sheet);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->show();
    syncGuardFlags();
    EXPECT_TRUE(g.model.windowCovers().sheetAttached);
    EXPECT_TRUE(g.model.pageCovered());
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress));
    delete sheet;
    syncGuardFlags();
    EXPECT_FALSE(g.model.pageCovered());

    g.model.setWindowCovers({.sheetAttached = true});
    EXPECT_TRUE(g.reaches(QEvent::MouseMove, Qt::NoButton));
    EXPECT_FALSE(g.model.windowCovers().sheetAttached);
}

TEST(PageGuard, AShownSettingsWindowComesForwardOnALeftPressOnly)
{
    WindowRegistry::shared().reset();
    WindowRegistry::shared().declare(QStringLiteral("settings"), [] { return new SettingsWindow; });
    Guarded g;
    QWidget *settings = WindowRegistry::shared().open(QStringLiteral("settings"));
    syncGuardFlags();
    EXPECT_TRUE(g.model.windowCovers().windowInFront);
    EXPECT_TRUE(g.model.pageCovered());
    g.main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g.main));

    const qint64 swallowed = guardSwallowCount(), fronted = guardFrontCount();
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress, Qt::RightButton));
    EXPECT_EQ(guardFrontCount(), fronted);
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress));
    EXPECT_EQ(guardFrontCount(), fronted + 1);
    EXPECT_EQ(guardSwallowCount(), swallowed + 2);
    EXPECT_TRUE(QTest::qWaitForWindowActive(settings)) << "the left press brought Settings forward";

    // A minimised Settings window covers nothing.
    settings->showMinimized();
    syncGuardFlags();
    EXPECT_FALSE(g.model.windowCovers().windowInFront);
    EXPECT_TRUE(g.reaches(QEvent::MouseButtonPress));
    WindowRegistry::shared().reset();
    syncGuardFlags();
}

TEST(PageGuard, TheIntroPopupKeepsTheRestOfThePageStill)
{
    Guarded g;
    int outside = 0;
    introPopup() = {true, QRectF(0, 0, 100, 100), [&] { ++outside; }};
    EXPECT_TRUE(g.model.inputBlocked());
    EXPECT_TRUE(g.reaches(QEvent::MouseButtonPress, Qt::LeftButton, {20, 20})) << "inside the popup";
    EXPECT_FALSE(g.reaches(QEvent::MouseMove, Qt::NoButton, {150, 80}));
    EXPECT_EQ(outside, 0) << "a move outside runs nothing";
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress, Qt::LeftButton, {150, 80}));
    EXPECT_EQ(outside, 1);
    // Without a known frame every event on the page is held.
    introPopup().frame = {};
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress, Qt::LeftButton, {20, 20}));
}

TEST(PageGuard, EventsForOtherWindowsPass)
{
    Guarded g;
    g.model.covered = true;
    QWidget guide;
    guide.setObjectName(QStringLiteral("guide"));
    auto *button = new QPushButton(&guide);
    guide.show();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(pageGuardDrops(&g.model, button, &press));
    EXPECT_FALSE(g.reaches(QEvent::MouseButtonPress));
}

} // namespace
} // namespace vellory
