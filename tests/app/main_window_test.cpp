/*
 * Opens real main windows over the fixture's app model and checks where they stand, what they save
 * and how they react. A window takes its frame from the "mainWindowFrame" key of the shared
 * Defaults when it opens, and writes moves back there only after its frame has settled. Those
 * keys, the framesUnconstrained() flag and the double-click override outlive a single window, so
 * tests set or clear them before a window is built and put them back afterwards. Events are
 * processed between a change and its check because moves and saves may arrive through the event
 * loop.
 */
#include "app/main_window.h"
#include "model/cornercards/corner_cards_model.h"
#include "app/main_commands.h"
#include "app/root_view.h"
#include "app/top_bar/bar_buttons.h"
#include "app/corner_stack.h"
#include "app/top_bar/top_bar.h"
#include "app/window_frame.h"
#include "app_under_test.h"
#include "platform/defaults.h"
#include "ui/home/corner_card_frame.h"
#include "ui/home/corner_card_host.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using MainWindowTest = AppUnderTest;

TEST_F(MainWindowTest, OpensCentredOnAFirstLaunchWithTheAppTitle)
{
    // With no saved frame the window has to work out its own placement; a key left behind by
    // another test would be restored instead.
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    ASSERT_GE(QGuiApplication::primaryScreen()->availableGeometry().width(), 1280) << "tests need the large screen";
    MainWindow window(app.get());
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Vellory"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.frameGeometry().size(), QSize(2048, 1280)) << "80% of the 2560 by 1600 screen";
    EXPECT_TRUE(window.frameless());
}

TEST_F(MainWindowTest, ABadSavedFrameFallsBackToTheDefaultPlacement)
{
    // Three ways to be unusable: text that is no frame at all, a normal size at a place far off
    // the screen, and a size no screen can hold.
    for (const char *saved : {"garbage", "{{99999, 99999}, {1100, 700}}", "{{0, 0}, {90000, 90000}}"}) {
        Defaults::shared().setValue(QStringLiteral("mainWindowFrame"), QString::fromUtf8(saved));
        MainWindow window(app.get());
        window.show();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The whole frame has to be on the screen, so correcting only the position or only the
        // size would still fail one of the cases.
        EXPECT_TRUE(screen.contains(window.frameGeometry())) << saved;
    }
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
}

TEST_F(MainWindowTest, FrameIsSavedOnlyOnceSettled)
{
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    MainWindow window(app.get());
    window.show();
    // This move comes before the frame has settled, so it must leave no key behind. Otherwise a
    // placement made during launch could be stored as if it were the user's.
    window.move(100, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Defaults::shared().contains(QStringLiteral("mainWindowFrame")));
    window.settleFrame();
    window.move(120, 140);
    QCoreApplication::processEvents();
    // The place comes from the second move, while the size is still the one the window opened
    // with, since nothing here resized it.
    EXPECT_EQ(Defaults::shared().stringValue(QStringLiteral("mainWindowFrame")), QStringLiteral("{{120, 140}, {2048, 1280}}"));
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    // The floating size is stored under a key of its own, so clearing the frame alone would leave
    // part of the placement for the next test.
    Defaults::shared().remove(QStringLiteral("mainWindowFloatingSize"));
}

// A check that sizes the window past the screen turns the frame rules off for its run: the
// launch's later restore passes and its settle then leave that frame as it is.
TEST_F(MainWindowTest, WhileFramesAreUnconstrainedTheRestoreLeavesTheFrameAlone)
{
    // Larger than the 2560 by 1600 screen in both directions, so the frame rules cannot accept it
    // unchanged.
    const QSize past(3000, 1800);
    // The second pass is the control: with the rules on, the same wait must change the size and
    // write the floating size. That shows the restore and settle really ran in the time given, and
    // that the flag is what held them off in the first pass.
    for (const bool unconstrained : {true, false}) {
        SCOPED_TRACE(unconstrained);
        Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
        Defaults::shared().remove(QStringLiteral("mainWindowFloatingSize"));
        // Set before the window is built, so that every restore pass of this window sees it.
        framesUnconstrained() = unconstrained;
        MainWindow window(app.get());
        window.show();
        window.resize(past);
        QTest::qWait(1500); // past the first launch's last restore pass and its settle
        EXPECT_EQ(window.frameGeometry().size() == past, unconstrained);
        EXPECT_EQ(Defaults::shared().contains(QStringLiteral("mainWindowFloatingSize")), !unconstrained);
    }
    // The flag is shared by all windows of the process; left on, it would switch the frame rules
    // off for later tests.
    framesUnconstrained() = false;
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    Defaults::shared().remove(QStringLiteral("mainWindowFloatingSize"));
}

// A desktop that maximises windows as they open: the launch's restore passes leave the window
// maximised, whatever frame was saved.
TEST_F(MainWindowTest, AWindowMaximisedAsItOpensStaysMaximised)
{
    // A valid frame that differs from the maximised one gives the restore passes something they
    // could wrongly apply; without the key the test would prove little.
    Defaults::shared().setValue(QStringLiteral("mainWindowFrame"), QStringLiteral("{{100, 100}, {1100, 700}}"));
    MainWindow window(app.get());
    window.showMaximized();
    // Checking straight after showMaximized() would pass before the later restore passes had a
    // chance to undo it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.frameSettled(); }, 5000)) << "the restore passes end";
    EXPECT_TRUE(window.isMaximized());
    // The maximised state alone does not prove the geometry was left alone, so the size is
    // compared with the saved one too.
    EXPECT_NE(window.frameGeometry().size(), QSize(1100, 700));
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    Defaults::shared().remove(QStringLiteral("mainWindowFloatingSize"));
}

// Tests the reader by itself, with no window. A width of 0 or a height of 0.5 is refused, but a
// frame far off the screen comes back as stored: fitting it to the screen belongs to the
// placement, not to the reading.
TEST_F(MainWindowTest, TheSavedFrameIsReadBackOnlyWhenItIsAFrame)
{
    struct Case
    {
        const char *stored; // nullptr: no key
        std::optional<QRect> read;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"{{120, 140}, {1107, 713}}", QRect(120, 140, 1107, 713)},
        {"junk", std::nullopt},
        {"{{0, 0}, {0, 700}}", std::nullopt},
        {"{{0, 0}, {1100, 0.5}}", std::nullopt},
        {"{{-40000, 90000}, {1100, 700}}", QRect(-40000, 90000, 1100, 700)},
    };
    for (const Case &c : cases) {
        // A null entry removes the key rather than storing empty text, so a missing key is tested
        // as its own case.
        if (c.stored)
            Defaults::shared().setValue(QStringLiteral("mainWindowFrame"), QString::fromUtf8(c.stored));
        else
            Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
        EXPECT_EQ(savedMainWindowFrame(), c.read) << (c.stored ? c.stored : "no key");
    }
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
}

TEST_F(MainWindowTest, DoubleClickActionFollowsTheSetting)
{
    MainWindow window(app.get());
    window.show();
    // Settled first, so no restore pass moves the window while its geometry is being compared.
    window.settleFrame();
    // The window is frameless, so the geometry set here is also its frameGeometry() and the two
    // can be compared directly.
    const QRect floating(200, 150, 1300, 800);
    window.setGeometry(floating);
    QCoreApplication::processEvents();
    const QRect visible = QGuiApplication::primaryScreen()->availableGeometry();

    // The override stands in for the desktop's own setting, which would otherwise make the result
    // depend on the machine.
    MainWindow::setDoubleClickActionOverride(QStringLiteral("None"));
    window.performDoubleClickAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), floating);

    MainWindow::setDoubleClickActionOverride(QStringLiteral("Maximize"));
    window.performDoubleClickAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), visible);
    // The same action a second time goes back to the floating frame, so that frame must have been
    // remembered when the window grew.
    window.performDoubleClickAction();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.frameGeometry(), floating);
    // The double click that did nothing under "None" is counted too: one there and two under
    // "Maximize" make 3.
    EXPECT_EQ(window.doubleClickCount(), 3);
    MainWindow::setDoubleClickActionOverride(std::nullopt);
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    Defaults::shared().remove(QStringLiteral("mainWindowFloatingSize"));
}

TEST_F(MainWindowTest, TheAppMenuButtonListsTheCommands)
{
    MainWindow window(app.get());
    // Comparing the whole lists catches a command that is in one place but not in the other.
    EXPECT_EQ(window.rootView()->topBar()->appMenu()->commands(), window.commands()->actions());
    EXPECT_TRUE(window.commands()->action(QStringLiteral("Settings…")));
}

TEST_F(MainWindowTest, CornerCardsStandWhollyInsideTheWindowAtItsDefaultAndSmallestSizes)
{
    Defaults::shared().remove(QStringLiteral("mainWindowFrame"));
    withMemos({QStringLiteral("m1")});
    onPage(AppTab::home);
    MainWindow window(app.get());
    window.show();
    QCoreApplication::processEvents();
    // With the key removed above, this is the default opening size. It is noted before the loop
    // because the loop resizes the window.
    const QSize opened = window.size();
    const struct
    {
        CornerCard card;
        // The object name under which the card's widget is looked up in the window.
        const char *view;
    } cards[] = {{{CornerCard::Kind::connections, 1}, "ConnectionsNudgeCard"}, {{CornerCard::Kind::done, 24}, "DoneCard"}};
    for (const QSize size : {opened, window.minimumSize()}) {
        window.resize(size);
        for (const auto &c : cards) {
            app->cornerCards().setCornerCard(c.card);
            QCoreApplication::processEvents();
            CornerCardHost *host = window.rootView()->cornerStack()->cornerCardHost();
            ASSERT_TRUE(host);
            // Jumps to the end of the card's motion; measured halfway, the card could still be
            // outside its final place.
            host->finishMotion();
            QCoreApplication::processEvents();
            const auto *card = window.findChild<CornerCardFrame *>(QString::fromUtf8(c.view));
            ASSERT_TRUE(card && card->isVisible()) << c.view;
            // The card sits several widgets deep, so its corner is mapped into the window's
            // coordinates before it is compared with the window's own rectangle.
            const QRect onWindow(card->mapTo(&window, QPoint(0, 0)), card->size());
            EXPECT_TRUE(window.rect().contains(onWindow))
                << c.view << " at " << size.width() << "x" << size.height() << ": card at " << onWindow.x() << ","
                << onWindow.y() << " " << onWindow.width() << "x" << onWindow.height();
            // Taken away again so the next card, or the same card at the next size, is shown
            // afresh.
            app->cornerCards().setCornerCard(std::nullopt);
            QCoreApplication::processEvents();
        }
    }
}

TEST_F(MainWindowTest, EdgeBandResizesOnlyAtTheEdges)
{
    MainWindow window(app.get());
    window.resize(1280, 820);
    // The points trace the band's width: 5 pixels in from the left and top still counts and 6 does
    // not. At 1280 by 820, the point (1277, 817) lies 3 pixels from the right and bottom, so it
    // gives both edges, as a corner does.
    EXPECT_EQ(window.edgesAt({2, 400}), Qt::LeftEdge);
    EXPECT_EQ(window.edgesAt({1277, 817}), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(window.edgesAt({5, 5}), Qt::LeftEdge | Qt::TopEdge);
    EXPECT_EQ(window.edgesAt({6, 6}), Qt::Edges());
    EXPECT_EQ(window.edgesAt({640, 400}), Qt::Edges());
}

} // namespace
} // namespace vellory::testing
