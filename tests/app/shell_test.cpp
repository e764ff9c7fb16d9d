// The root view, launch hooks, page guard and Settings window working together.
#include "app/event_hub.h"
#include "app/launch_hooks.h"
#include "app/not_available.h"
#include "app/page_guard.h"
#include "app/root_view.h"
#include "app/settings_window.h"
#include "app/top_bar/tab_picker.h"
#include "app/top_bar/top_bar.h"
#include "app/window_frame.h"
#include "app/window_registry.h"
#include "fake_shell_model.h"

#include <QDialog>
#include <memory>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

TEST(RootView, ShowsTheScreenAndPageTheModelNames)
{
    FakeShellModel model;
    model.screenValue = ShellModel::Screen::starting;
    RootView root(&model);
    root.resize(1280, 820);
    const struct
    {
        ShellModel::Screen screen;
        const char *name;
    } screens[] = {{ShellModel::Screen::starting, "LoadingView"},
                   {ShellModel::Screen::welcome, "WelcomeView"},
                   {ShellModel::Screen::greeting, "GreetingView"},
                   {ShellModel::Screen::sorting, "BuildingView"},
                   {ShellModel::Screen::songs, "SongsScreen"}};
    for (const auto &s : screens) {
        model.screenValue = s.screen;
        model.touch();
        EXPECT_EQ(root.currentScreen()->objectName(), QString::fromUtf8(s.name));
    }
    const struct
    {
        ShellModel::Tab tab;
        const char *name;
    } pages[] = {{ShellModel::Tab::home, "HomeView"},
                 {ShellModel::Tab::songs, "SongsPage"},
                 {ShellModel::Tab::connections, "ConnectionsPage"},
                 {ShellModel::Tab::heard, "SoundsPage"},
                 {ShellModel::Tab::all, "AllPage"}};
    for (const auto &p : pages) {
        model.tabValue = p.tab;
        model.touch();
        EXPECT_EQ(root.currentPage()->objectName(), QString::fromUtf8(p.name));
    }
}

TEST(RootView, LaunchesOnceAndTabClicksSwitchThePage)
{
    FakeShellModel model;
    RootView root(&model);
    root.resize(1280, 820);
    root.show();
    QCoreApplication::processEvents();
    root.hide();
    root.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(model.launches, 1);
    QTest::mouseClick(root.topBar()->tabs()->button(ShellModel::Tab::all), Qt::LeftButton);
    EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("AllPage"));
}

TEST(RootView, SheetsFollowTheirFlagsAndClosingClearsTheFlag)
{
    FakeShellModel model;
    RootView root(&model);
    root.show();
    model.setSheetShowing(ShellModel::Sheet::feedback, true);
    QDialog *sheet = root.sheet(ShellModel::Sheet::feedback);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("FeedbackSheet"));
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    EXPECT_FALSE(model.sheetShowing(ShellModel::Sheet::feedback));
    model.setSheetShowing(ShellModel::Sheet::tidy, true);
    ASSERT_TRUE(root.sheet(ShellModel::Sheet::tidy));
    model.setSheetShowing(ShellModel::Sheet::tidy, false);
    EXPECT_FALSE(root.sheet(ShellModel::Sheet::tidy));
    // The deleted-memo warning closes only through its own buttons.
    model.setSheetShowing(ShellModel::Sheet::deletedWarning, true);
    root.sheet(ShellModel::Sheet::deletedWarning)->reject();
    EXPECT_TRUE(model.sheetShowing(ShellModel::Sheet::deletedWarning));
    model.setSheetShowing(ShellModel::Sheet::deletedWarning, false);
}

TEST(PageGuard, DropsClicksOnTheCoveredMainWindowOnly)
{
    FakeShellModel model;
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    auto *button = new QPushButton(QStringLiteral("press"), &main);
    QWidget other;
    auto *otherButton = new QPushButton(QStringLiteral("press"), &other);
    int mainClicks = 0, otherClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++mainClicks; });
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    main.show();
    other.show();
    installPageGuard(&model);
    const struct
    {
        bool covered;
        int main, other;
    } cases[] = {{false, 1, 1}, {true, 1, 2}, {false, 2, 3}};
    for (const auto &c : cases) {
        model.covered = c.covered;
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(otherButton, Qt::LeftButton);
        EXPECT_EQ(mainClicks, c.main) << c.covered;
        EXPECT_EQ(otherClicks, c.other) << c.covered;
    }
    model.blocked = true;
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(mainClicks, 3) << "an open app menu blocks commands, not the pointer";
    installPageGuard(nullptr);
}

TEST(LaunchHooks, ShowingTheRootViewTwiceInstallsEveryMonitorOnce)
{
    FakeShellModel model;
    RootView root(&model);
    root.show();
    const QStringList first = EventHub::shared().ids();
    int seen = 0;
    EventHub::shared().install(QStringLiteral("test:count"), [&](QObject *, QEvent *e) {
        seen += e->type() == QEvent::KeyPress;
        return false;
    });
    root.hide();
    root.show();
    root.hide();
    root.show();
    EXPECT_EQ(EventHub::shared().ids().size(), first.size() + 1);
    EXPECT_EQ(EventHub::shared().ids().removeDuplicates(), 0);
    for (const char *id : {"pageGuard", "giveWay", "keyboardMode"})
        EXPECT_TRUE(EventHub::shared().installed(QString::fromUtf8(id))) << id;
    QTest::keyClick(&root, Qt::Key_A);
    EXPECT_EQ(seen, 1);
}

TEST(LaunchHooks, EveryShowingChecksForUpdatesAndCallsTheStartersInOrder)
{
    FakeShellModel model;
    // Starters stay for the life of the process: they hold nothing of this test's.
    auto heard = std::make_shared<QStringList>();
    addLaunchStarter(QStringLiteral("test:first"), [heard](ShellModel *m) {
        *heard << QStringLiteral("first") << (qobject_cast<FakeShellModel *>(m) ? "fake" : "other");
    });
    addLaunchStarter(QStringLiteral("test:second"), [heard](ShellModel *) { *heard << QStringLiteral("second"); });
    RootView root(&model);
    root.show();
    root.hide();
    root.show();
    EXPECT_EQ(*heard, (QStringList{QStringLiteral("first"), QStringLiteral("fake"), QStringLiteral("second"),
                                   QStringLiteral("first"), QStringLiteral("fake"), QStringLiteral("second")}));
    EXPECT_EQ(model.calls.count(QStringLiteral("checkForUpdatesIfDue")), 2);
    const QStringList names = launchStarterNames();
    EXPECT_LT(names.indexOf(QStringLiteral("test:first")), names.indexOf(QStringLiteral("test:second")));
}

TEST(Settings, OpensOnceCentredOverTheMainWindowAndCtrlWClosesIt)
{
    WindowRegistry::shared().reset();
    setWindowOpener({});
    WindowRegistry::shared().declare(QStringLiteral("settings"), [] { return new SettingsWindow; });
    showSettingsWindow();
    EXPECT_FALSE(settingsWindow()) << "nothing opens before the root view appeared";

    FakeShellModel model;
    RootView root(&model);
    root.setObjectName(QStringLiteral("main"));
    root.setGeometry(116, 88, 1280, 820);
    root.show();
    showSettingsWindow();
    QWidget *settings = settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->size(), QSize(720, 520));
    // Centred by its frame (title bar included) over the main window.
    const QRect main = root.frameGeometry();
    EXPECT_EQ(settings->frameGeometry().topLeft(),
              settingsOrigin(settings->frameGeometry().size(), main, root.screen()->availableGeometry()));
    EXPECT_LE(std::abs(settings->frameGeometry().center().x() - main.center().x()), 1);
    const qint64 shown = settingsShowCount();
    showSettingsWindow();
    EXPECT_EQ(settingsWindow(), settings);
    EXPECT_EQ(settingsShowCount(), shown + 1);

    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    for (auto modifiers : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier,
                           Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QTest::keyClick(settings, Qt::Key_W, modifiers);
        EXPECT_TRUE(settings->isVisible()) << int(modifiers);
    }
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings->isVisible());
    WindowRegistry::shared().reset();
}

TEST(NotAvailableHere, NamesTheBehaviourAndWhy)
{
    const QString line = notAvailableHere(QStringLiteral("First click"));
    EXPECT_TRUE(line.startsWith(QStringLiteral("First click: not available here")));
}

} // namespace
} // namespace vellory
