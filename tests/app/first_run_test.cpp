// The loading, welcome and greeting screens.
#include "app/first_run/first_run_heading.h"
#include "model/arrivals/arrivals_model.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/ink_text.h"
#include "app/first_run/welcome_view.h"
#include "app/root_view.h"
#include "app_under_test.h"
#include "platform/desktop_settings.h"
#include "support/eventually.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// The greeting over the real model, its sort button focused.
class GreetingTest : public AppUnderTest
{
protected:
    // The window has to be active before the button is given focus, since key presses are meant to
    // reach a focused button as they would for a user. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override
    {
        AppUnderTest::SetUp();
        app->setScreen(Screen::greeting);
        view = &keep(new GreetingView(app.get()));
        view->resize(1280, 760);
        view->show();
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        view->sortButton()->setFocus();
    }
    GreetingView *view = nullptr;
};

using WelcomeTest = AppUnderTest;
using FirstRunScreens = AppUnderTest;

TEST_F(GreetingTest, HeadingCountsTheMemosFound)
{
    // One memo takes the singular, nought and the rest the plural, and import-only drops the word
    // "voice". Both values are set for each case, so the flag from the third does not carry into
    // the fourth.
    const struct
    {
        int count;
        bool plain;
        const char *text;
    } cases[] = {{1, false, "Found 1 voice memo."}, {32, false, "Found 32 voice memos."}, {12, true, "Found 12 memos."},
                 {0, false, "Found 0 voice memos."}};
    for (const auto &c : cases) {
        app->setCount(c.count);
        app->setImportOnly(c.plain);
        EXPECT_EQ(view->heading()->text(), QString::fromUtf8(c.text));
    }
}

TEST_F(GreetingTest, EscapeWaitsAndNoButtonWorksWhileTheLaterLineShows)
{
    // Starts from the songs tab so that ending on home shows Escape really moved it.
    app->storeTab(AppTab::songs);
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(app->screen(), Screen::songs) << "\"Not now\" opens the main pages";
    EXPECT_EQ(app->tab(), AppTab::home);
    EXPECT_TRUE(app->arrivals().sortWaiting()) << "the sort waits for later";
    EXPECT_FALSE(view->laterLine()->isVisible());

    // Puts back the three things "Not now" changes: screen, waiting sort and tab. If a key got
    // through below, the screen would turn to songs, the tab to home and the waiting sort to true.
    app->setScreen(Screen::greeting);
    app->arrivals().setSortWaiting(false);
    app->storeTab(AppTab::songs);
    app->setLaterMessage(QStringLiteral("Later, then."));
    EXPECT_TRUE(view->laterLine()->isVisible());
    EXPECT_FALSE(view->sortButton()->isEnabled());
    EXPECT_FALSE(view->notNowButton()->isEnabled());
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_Escape);
    QTest::mouseClick(view->sortButton(), Qt::LeftButton);
    // Lets queued work run first; without it a sort that was started but still queued would pass
    // unseen.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->screen(), Screen::greeting);
    EXPECT_EQ(app->tab(), AppTab::songs);
    EXPECT_FALSE(app->arrivals().sortWaiting());
    EXPECT_FALSE(app->isLoadingSongs()) << "no sort started";
    // No read of the library is a second sign, besides the loading flag, that the sort button did
    // nothing.
    EXPECT_EQ(library.reads, 0);
    // The link still shows and still asks; the model decides: not while the later line shows.
    EXPECT_TRUE(view->differentFolderLink()->isVisible());
    EXPECT_EQ(view->differentFolderLink()->toolTip(), QStringLiteral("Go back and pick somewhere else"));
    QTest::mouseClick(view->differentFolderLink(), Qt::LeftButton);
    EXPECT_EQ(app->screen(), Screen::greeting);
    // The same click now works, which shows that the later line was what held it back.
    app->setLaterMessage(std::nullopt);
    QTest::mouseClick(view->differentFolderLink(), Qt::LeftButton);
    EXPECT_EQ(app->screen(), Screen::welcome) << "back to choose another folder";
}

// Follows the fade through its two ends. Visibility and opacity are separate: on the way out the
// line stays visible until the fade has finished, then hides.
TEST_F(GreetingTest, TheLaterLineFadesInAndOutAsAWhole)
{
    app->setLaterMessage(QStringLiteral("Later, then."));
    InkText *line = view->laterLine();
    EXPECT_TRUE(line->isVisible());
    EXPECT_LT(wholeFade(line), 1) << "it comes in from clear";
    // Brings the fade to its end at once, so the test does not depend on real time.
    view->finishMotion();
    EXPECT_DOUBLE_EQ(wholeFade(line), 1);
    app->setLaterMessage(std::nullopt);
    EXPECT_TRUE(line->isVisible()) << "it fades before it goes";
    // The buttons follow the message and not the fade: they work again while the line is still
    // going.
    EXPECT_TRUE(view->sortButton()->isEnabled());
    view->finishMotion();
    EXPECT_FALSE(line->isVisible());

    // With less motion asked for by the desktop it comes and goes at once, whole.
    auto reader = std::make_unique<FixedSettingsReader>();
    // Set before the reader is handed over, because the move below leaves this pointer empty.
    reader->setReducedMotion(true);
    DesktopSettings::shared().setReader(std::move(reader));
    app->setLaterMessage(QStringLiteral("Later, then."));
    EXPECT_TRUE(line->isVisible());
    EXPECT_DOUBLE_EQ(wholeFade(line), 1) << "whole at once";
    app->setLaterMessage(std::nullopt);
    EXPECT_FALSE(line->isVisible()) << "gone at once";
    // The settings are shared by the whole process, so the reader is taken out again or later
    // tests would run with reduced motion.
    DesktopSettings::shared().setReader(nullptr);
}

TEST_F(WelcomeTest, TheProblemLineFollowsTheModelAndAChosenFolderIsScanned)
{
    app->setScreen(Screen::welcome);
    WelcomeView view(app.get());
    view.resize(1280, 760);
    view.show();
    EXPECT_FALSE(view.messageLine()->isVisible());
    const QString problem = QStringLiteral("I couldn't keep access to that folder. Please try again.");
    app->setMessage(problem);
    EXPECT_TRUE(view.messageLine()->isVisible());
    EXPECT_EQ(view.messageLine()->text(), problem);
    app->setMessage(std::nullopt);
    EXPECT_FALSE(view.messageLine()->isVisible());

    std::optional<QString> answer;
    // The chooser is static, so it serves every WelcomeView. It reads `answer` at each click:
    // empty now, which counts as cancelled, and a folder further down.
    WelcomeView::setFolderChooser([&](QWidget *) { return answer; });
    QTest::mouseClick(view.accessButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->folder()) << "a cancelled choice does nothing";
    EXPECT_EQ(app->screen(), Screen::welcome);

    QTemporaryDir recordings;
    // Set before the click, because the scan that the click starts reports this number as the
    // count.
    library.audioFiles = 3;
    answer = recordings.path();
    QTest::mouseClick(view.accessButton(), Qt::LeftButton);
    EXPECT_EQ(app->folder(), recordings.path());
    // The folder is taken within the click, but the scan ends later, so the screen is waited for.
    // The count is read only after that.
    EXPECT_TRUE(test::eventually([&] { return app->screen() == Screen::greeting; })) << "the folder was scanned";
    EXPECT_EQ(app->count(), 3);
    // Cleared because the chooser holds a reference to a local of this test.
    WelcomeView::setFolderChooser({});
}

// Widths are design points times the scale, rounded: at a scale of 1.25 the columns would be 550
// and 600 wide and the robot 510.
TEST_F(FirstRunScreens, ColumnsKeepTheirWidthAtEveryScale)
{
    for (double width : {1280.0, 2560.0}) {
        InterfaceScale::shared().setWidthForTest(width);
        // The scale is settled before it is read and before the views are built, so that both
        // sides of each comparison use the same one.
        InterfaceScale::shared().settle();
        const double s = interfaceScale();
        WelcomeView welcome(app.get());
        GreetingView greeting(app.get());
        EXPECT_EQ(welcome.findChild<QWidget *>(QStringLiteral("column"))->minimumWidth(), int(std::lround(440 * s))) << s;
        EXPECT_EQ(greeting.findChild<QWidget *>(QStringLiteral("column"))->minimumWidth(), int(std::lround(480 * s))) << s;
        EXPECT_EQ(welcome.findChild<QWidget *>(QStringLiteral("Robot"))->sizeHint().width(), int(std::lround(408 * s)));
    }
    // The scale is shared between tests, so the usual width is put back.
    InterfaceScale::shared().setWidthForTest(1280);
    InterfaceScale::shared().settle();
}

TEST_F(FirstRunScreens, TheWelcomeBodyLeavesFiveScaledPointsBetweenItsLines)
{
    for (double width : {1280.0, 2560.0}) {
        InterfaceScale::shared().setWidthForTest(width);
        InterfaceScale::shared().settle();
        const double s = interfaceScale();
        WelcomeView welcome(app.get());
        auto *body = welcome.findChild<InkText *>(QStringLiteral("body"));
        ASSERT_TRUE(body);
        const int column = int(std::lround(440 * s));
        const QList<double> tops = body->lineTops(column);
        // Stops here if the text did not wrap, as the second top is read below.
        ASSERT_GE(tops.size(), 2) << "the body wraps in its column";
        const double line = QFontMetricsF(body->font()).height();
        EXPECT_NEAR(tops[1] - tops[0], line + 5 * s, 0.5) << s;
        EXPECT_NEAR(body->heightForWidth(column), tops.size() * line + (tops.size() - 1) * 5 * s, 1.0) << s;
    }
    InterfaceScale::shared().setWidthForTest(1280);
    InterfaceScale::shared().settle();
    // A plain ink line keeps its lines touching.
    InkText plain(QStringLiteral("one two three four five six seven eight nine ten"), Face::instrumentSansRegular, 18);
    // 80 is narrow enough to make ten words wrap; the gap between tops is then one line height
    // with nothing added.
    const QList<double> tops = plain.lineTops(80);
    ASSERT_GE(tops.size(), 2);
    EXPECT_NEAR(tops[1] - tops[0], QFontMetricsF(plain.font()).height(), 0.5);
}

TEST(FirstRunHeading, TheLongHeadingWrapsInsteadOfRunningOut)
{
    FirstRunHeading heading(QStringLiteral("Let's find your voice memos."));
    const QStringList lines = heading.lines(440);
    EXPECT_GT(lines.size(), 1);
    // Joining with single spaces gives back the text, so the wrap breaks at spaces and loses or
    // repeats no word.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), heading.text());
    EXPECT_EQ(heading.lines(100000).size(), 1);
}

} // namespace
} // namespace vellory::testing
