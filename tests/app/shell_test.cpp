// The root view, launch hooks, page guard and Settings window working together.
#include "app/app_wiring.h"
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
#include "app_under_test.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/windows/windows_model.h"

#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <memory>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using RootViewShown = AppUnderTest;
using PageGuardClicks = AppUnderTest;
using LaunchHooksTest = AppUnderTest;
using SettingsTest = AppUnderTest;

// One RootView is built before the loops, and each expectation reads it right after the model
// changes, with no event loop turn between. The view therefore has to follow the model within the
// setter call itself.
TEST_F(RootViewShown, ShowsTheScreenAndPageTheModelNames)
{
    // Never shown here: a showing runs the launch, which would move the screen on its own while
    // the table sets it by hand.
    RootView root(app.get());
    root.resize(1280, 820);
    const struct
    {
        Screen screen;
        const char *name;
    } screens[] = {{Screen::starting, "LoadingView"},
                   {Screen::welcome, "WelcomeView"},
                   {Screen::greeting, "GreetingView"},
                   {Screen::sorting, "BuildingView"},
                   {Screen::songs, "SongsScreen"}};
    for (const auto &s : screens) {
        app->setScreen(s.screen);
        EXPECT_EQ(root.currentScreen()->objectName(), QString::fromUtf8(s.name));
    }
    const struct
    {
        AppTab tab;
        const char *name;
    } pages[] = {{AppTab::songs, "SongsPage"},
                 {AppTab::connections, "ConnectionsPage"},
                 {AppTab::heard, "SoundsPage"},
                 {AppTab::all, "AllPage"},
                 {AppTab::home, "HomeView"}};
    // The first table ends on Screen::songs, so the app stands on that screen while the tabs are
    // stepped through.
    for (const auto &p : pages) {
        app->storeTab(p.tab);
        EXPECT_EQ(root.currentPage()->objectName(), QString::fromUtf8(p.name));
    }
}

TEST_F(RootViewShown, LaunchesOnceAndTabClicksSwitchThePage)
{
    RootView root(app.get());
    root.resize(1280, 820);
    root.show();
    // Gives the launch a turn of the event loop before the screen is read. The same turn follows
    // the second showing below, so a second launch would have had its chance to move the screen
    // off starting.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->screen(), Screen::welcome) << "the first showing launched: no folder chosen yet";
    // Back to the start by hand: showing again launches nothing.
    app->setScreen(Screen::starting);
    root.hide();
    root.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(app->screen(), Screen::starting);
    onPage(AppTab::home);
    // The click goes to the real tab button, so this covers the way from the top bar to the model
    // and from there back to the page.
    QTest::mouseClick(root.topBar()->tabs()->button(AppTab::all), Qt::LeftButton);
    EXPECT_EQ(app->tab(), AppTab::all);
    EXPECT_EQ(root.currentPage()->objectName(), QStringLiteral("AllPage"));
}

// Covers both directions: a flag raised in the model brings the sheet up, and a sheet closed by
// the user lowers the flag. Sheets are looked up straight after each change, so they must come and
// go without waiting for the event loop.
TEST_F(RootViewShown, SheetsFollowTheirFlagsAndClosingClearsTheFlag)
{
    RootView root(app.get());
    root.show();
    // Raised through the windows model but read back below through the navigation model: both must
    // speak of the same flag.
    app->windows().setSheetShowing(AppSheet::feedback, true);
    QDialog *sheet = root.sheet(AppSheet::feedback);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->objectName(), QStringLiteral("FeedbackSheet"));
    EXPECT_TRUE(sheet->isVisible());
    sheet->reject();
    EXPECT_FALSE(app->navigation().showingFeedback());
    app->navigation().setShowingTidy(true);
    ASSERT_TRUE(root.sheet(AppSheet::tidy));
    app->navigation().setShowingTidy(false);
    EXPECT_FALSE(root.sheet(AppSheet::tidy));
    // The deleted-memo warning closes only through its own buttons.
    app->recentlyDeleted().setShowingDeletedWarning(true);
    // reject() is what Escape does to a dialog. For this sheet the flag must survive it, and only
    // lowering the flag in the model takes the sheet away.
    root.sheet(AppSheet::deletedWarning)->reject();
    EXPECT_TRUE(app->recentlyDeleted().showingDeletedWarning());
    app->recentlyDeleted().setShowingDeletedWarning(false);
    EXPECT_FALSE(root.sheet(AppSheet::deletedWarning));
}

TEST_F(PageGuardClicks, DropsClicksOnTheCoveredMainWindowOnly)
{
    QWidget main;
    // Apart from its place in the order of showing, the object name is all that sets this window
    // apart from the other one, which is left unnamed.
    main.setObjectName(QStringLiteral("main"));
    auto *button = new QPushButton(QStringLiteral("press"), &main);
    QWidget other;
    auto *otherButton = new QPushButton(QStringLiteral("press"), &other);
    int mainClicks = 0, otherClicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++mainClicks; });
    QObject::connect(otherButton, &QPushButton::clicked, [&] { ++otherClicks; });
    main.show();
    other.show();
    installPageGuard(app.get());
    // The counts are running totals. Uncovered, both clicks land (1, 1); covered, the main
    // window's click is dropped while the other's lands (1, 2); uncovered again, both land (2, 3).
    const struct
    {
        bool covered;
        int main, other;
    } cases[] = {{false, 1, 1}, {true, 1, 2}, {false, 2, 3}};
    for (const auto &c : cases) {
        // Only the flag is raised. There is no root view here and so no sheet, which means the
        // guard has to go by the model and not by a dialog on screen.
        app->navigation().setShowingFeedback(c.covered);
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(otherButton, Qt::LeftButton);
        EXPECT_EQ(mainClicks, c.main) << c.covered;
        EXPECT_EQ(otherClicks, c.other) << c.covered;
    }
    app->navigation().setMenuOpen(true);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(mainClicks, 3) << "an open app menu blocks commands, not the pointer";
    // The guard was handed this test's model, so it is given null before the test ends.
    installPageGuard(nullptr);
}

TEST_F(LaunchHooksTest, ShowingTheRootViewTwiceInstallsEveryMonitorOnce)
{
    RootView root(app.get());
    root.show();
    // Taken after the first showing, so it holds what that showing installed, and before the test
    // adds a handler of its own.
    const QStringList first = EventHub::shared().ids();
    int seen = 0;
    // The comparison adds 1 for a key press and 0 for any other event, the key's release included.
    EventHub::shared().install(QStringLiteral("test:count"), [&](QObject *, QEvent *e) {
        seen += e->type() == QEvent::KeyPress;
        return false;
    });
    root.hide();
    root.show();
    root.hide();
    root.show();
    // The one extra id is test:count; the later showings must add none.
    EXPECT_EQ(EventHub::shared().ids().size(), first.size() + 1);
    // removeDuplicates() returns how many entries it took out, so 0 means that no id is listed
    // twice.
    EXPECT_EQ(EventHub::shared().ids().removeDuplicates(), 0);
    for (const char *id : {"pageGuard", "giveWay", "keyboardMode"})
        EXPECT_TRUE(EventHub::shared().installed(QString::fromUtf8(id))) << id;
    // One key click is a press and a release. A count of 2 would mean the press was handed to the
    // handler twice.
    QTest::keyClick(&root, Qt::Key_A);
    EXPECT_EQ(seen, 1);
}

TEST_F(LaunchHooksTest, EveryShowingCallsTheStartersInOrderWithTheModel)
{
    // Starters stay for the life of the process: they hold nothing of this test's, and the
    // model is only compared.
    auto heard = std::make_shared<QStringList>();
    const AppModel *ours = app.get();
    // Adds two entries per call where the second starter adds one, so a showing leaves three
    // entries and the two showings below six. Unlike the monitors, the starters run again each
    // time the view is shown.
    addLaunchStarter(QStringLiteral("test:first"), [heard, ours](AppModel *m) {
        *heard << QStringLiteral("first") << (m == ours ? "ours" : "other");
    });
    addLaunchStarter(QStringLiteral("test:second"), [heard](AppModel *) { *heard << QStringLiteral("second"); });
    RootView root(app.get());
    root.show();
    root.hide();
    root.show();
    EXPECT_EQ(*heard, (QStringList{QStringLiteral("first"), QStringLiteral("ours"), QStringLiteral("second"),
                                   QStringLiteral("first"), QStringLiteral("ours"), QStringLiteral("second")}));
    // Only the relative order is compared, since starters outlive the test that added them and
    // others may be in the list.
    const QStringList names = launchStarterNames();
    EXPECT_LT(names.indexOf(QStringLiteral("test:first")), names.indexOf(QStringLiteral("test:second")));
}

TEST_F(SettingsTest, OpensOnceCentredOverTheMainWindowAndCtrlWClosesIt)
{
    // The registry and the opener are shared by the whole process, so the test starts by clearing
    // both, and it resets the registry again at its end.
    WindowRegistry::shared().reset();
    setWindowOpener({});
    WindowRegistry::shared().declare(QStringLiteral("settings"), [] { return new SettingsWindow; });
    showSettingsWindow();
    EXPECT_FALSE(settingsWindow()) << "nothing opens before the root view appeared";

    RootView root(app.get());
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
    // QRect::center() works in whole pixels, so an odd difference in width can put the two centres
    // one pixel apart. Without side borders, the main window spans 116 to 1395 and a 720 wide one
    // at 396 ends at 1115: both centres are 755.
    EXPECT_LE(std::abs(settings->frameGeometry().center().x() - main.center().x()), 1);
    // Compared as a difference, because the count may already include earlier showings. The second
    // call must bring up the same window again, not build another.
    const qint64 shown = settingsShowCount();
    showSettingsWindow();
    EXPECT_EQ(settingsWindow(), settings);
    EXPECT_EQ(settingsShowCount(), shown + 1);

    settings->activateWindow();
    // Keys act on the active window, and activation comes from the window system some time after
    // it is asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    // The chords that must not close the window come first, while it is still open to be checked:
    // Ctrl+Shift+W, Ctrl+Alt+W and a plain W.
    for (auto modifiers : {Qt::ControlModifier | Qt::ShiftModifier, Qt::ControlModifier | Qt::AltModifier,
                           Qt::KeyboardModifiers(Qt::NoModifier)}) {
        QTest::keyClick(settings, Qt::Key_W, modifiers);
        EXPECT_TRUE(settings->isVisible()) << int(modifiers);
    }
    QTest::keyClick(settings, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(settings->isVisible());
    WindowRegistry::shared().reset();
}

// The windows belong to the desktop entry named by the bundle identifier and carry the app's
// own icon, built into the program, in every size the icon theme gets, each drawn for itself.
TEST(AppNaming, WindowsBelongToTheDesktopEntryAndCarryTheAppsIcon)
{
    // The names and the icon belong to the whole process. They are kept here and put back at the
    // end, so that later tests find them unchanged.
    const QString name = QGuiApplication::applicationName(), shown = QGuiApplication::applicationDisplayName();
    const QString entry = QGuiApplication::desktopFileName();
    const QIcon icon = QGuiApplication::windowIcon();
    AppWiring::nameApplication();
    EXPECT_EQ(QGuiApplication::desktopFileName().toStdString(), "local.vellory.Vellory");
    const QIcon named = QGuiApplication::windowIcon();
    EXPECT_FALSE(named.isNull());
    const QList<QSize> carried = named.availableSizes();
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        EXPECT_TRUE(carried.contains(QSize(size, size))) << size;
        // The size's own drawing, not the next one scaled to it.
        const QImage drawn = named.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // Both images are brought to one pixel format, so that the comparison is of their pixels.
        // Each %1 takes the same number, giving 16x16.png for 16, and a drawing absent from the
        // resources loads as a null image, which fails the check below.
        const QImage own = QImage(QStringLiteral(":/icons/%1x%1.png").arg(size)).convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(!own.isNull() && drawn == own) << size << " is not its own drawing";
    }
    QGuiApplication::setApplicationName(name);
    QGuiApplication::setApplicationDisplayName(shown);
    QGuiApplication::setDesktopFileName(entry);
    QGuiApplication::setWindowIcon(icon);
}

TEST(NotAvailableHere, NamesTheBehaviourAndWhy)
{
    const QString line = notAvailableHere(QStringLiteral("First click"));
    // Only the start is fixed: the behaviour's name, a colon and the set phrase. What follows is
    // left free.
    EXPECT_TRUE(line.startsWith(QStringLiteral("First click: not available here")));
}

} // namespace
} // namespace vellory::testing
