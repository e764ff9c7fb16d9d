// The loading, welcome and greeting screens.
#include "app/first_run/first_run_heading.h"
#include "app/first_run/greeting_view.h"
#include "app/first_run/ink_text.h"
#include "app/first_run/welcome_view.h"
#include "app/root_view.h"
#include "fake_shell_model.h"
#include "ui/design/controls/quiet_link.h"
#include "ui/design/motion/whole_fade.h"
#include "ui/design/tokens/interface_scale.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

struct Greeting
{
    FakeShellModel model;
    GreetingView view{&model};

    Greeting()
    {
        model.screenValue = ShellModel::Screen::greeting;
        view.resize(1280, 760);
        view.show();
        view.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view));
        view.sortButton()->setFocus();
    }
};

TEST(GreetingView, HeadingCountsTheMemosFound)
{
    Greeting g;
    const struct
    {
        qint64 count;
        bool plain;
        const char *text;
    } cases[] = {{1, false, "Found 1 voice memo."}, {32, false, "Found 32 voice memos."}, {12, true, "Found 12 memos."},
                 {0, false, "Found 0 voice memos."}};
    for (const auto &c : cases) {
        g.model.found = c.count;
        g.model.fromImportOnly = c.plain;
        g.model.touch();
        EXPECT_EQ(g.view.heading()->text(), QString::fromUtf8(c.text));
    }
}

TEST(GreetingView, ReturnSortsEscapeWaitsAndNeitherWhileTheLaterLineShows)
{
    Greeting g;
    QTest::keyClick(&g.view, Qt::Key_Return);
    QTest::keyClick(&g.view, Qt::Key_Escape);
    EXPECT_EQ(g.model.calls, (QStringList{QStringLiteral("sortFromGreeting"), QStringLiteral("greetingNotNow")}));
    EXPECT_FALSE(g.view.laterLine()->isVisible());

    g.model.calls.clear();
    g.model.laterText = QStringLiteral("Later, then.");
    g.model.touch();
    EXPECT_TRUE(g.view.laterLine()->isVisible());
    EXPECT_FALSE(g.view.sortButton()->isEnabled());
    EXPECT_FALSE(g.view.notNowButton()->isEnabled());
    QTest::keyClick(&g.view, Qt::Key_Return);
    QTest::keyClick(&g.view, Qt::Key_Escape);
    QTest::mouseClick(g.view.sortButton(), Qt::LeftButton);
    EXPECT_TRUE(g.model.calls.isEmpty()) << g.model.calls.join(',').toStdString();
    // The link still shows and still asks; the model decides.
    EXPECT_TRUE(g.view.differentFolderLink()->isVisible());
    QTest::mouseClick(g.view.differentFolderLink(), Qt::LeftButton);
    EXPECT_EQ(g.model.calls, QStringList{QStringLiteral("greetingChooseDifferentFolder")});
    EXPECT_EQ(g.view.differentFolderLink()->toolTip(), QStringLiteral("Go back and pick somewhere else"));
}

TEST(GreetingView, TheLaterLineFadesInAndOutAsAWhole)
{
    Greeting g;
    g.model.laterText = QStringLiteral("Later, then.");
    g.model.touch();
    InkText *line = g.view.laterLine();
    EXPECT_TRUE(line->isVisible());
    EXPECT_LT(wholeFade(line), 1) << "it comes in from clear";
    g.view.finishMotion();
    EXPECT_DOUBLE_EQ(wholeFade(line), 1);
    g.model.laterText.reset();
    g.model.touch();
    EXPECT_TRUE(line->isVisible()) << "it fades before it goes";
    EXPECT_TRUE(g.view.sortButton()->isEnabled());
    g.view.finishMotion();
    EXPECT_FALSE(line->isVisible());
}

TEST(WelcomeView, TheProblemLineFollowsTheModelAndACancelledChoiceDoesNothing)
{
    FakeShellModel model;
    model.screenValue = ShellModel::Screen::welcome;
    WelcomeView view(&model);
    view.resize(1280, 760);
    view.show();
    EXPECT_FALSE(view.messageLine()->isVisible());
    model.messageText = QStringLiteral("I couldn't keep access to that folder. Please try again.");
    model.touch();
    EXPECT_TRUE(view.messageLine()->isVisible());
    EXPECT_EQ(view.messageLine()->text(), *model.messageText);
    model.messageText.reset();
    model.touch();
    EXPECT_FALSE(view.messageLine()->isVisible());

    std::optional<QString> answer;
    WelcomeView::setFolderChooser([&](QWidget *) { return answer; });
    QTest::mouseClick(view.accessButton(), Qt::LeftButton);
    EXPECT_TRUE(model.calls.isEmpty());
    answer = QStringLiteral("/home/someone/Recordings");
    QTest::mouseClick(view.accessButton(), Qt::LeftButton);
    EXPECT_EQ(model.calls, QStringList{QStringLiteral("useChosenFolder /home/someone/Recordings")});
    WelcomeView::setFolderChooser({});
}

TEST(FirstRunScreens, ColumnsKeepTheirWidthAtEveryScale)
{
    FakeShellModel model;
    for (double width : {1280.0, 2560.0}) {
        InterfaceScale::shared().setWidthForTest(width);
        InterfaceScale::shared().settle();
        const double s = interfaceScale();
        WelcomeView welcome(&model);
        GreetingView greeting(&model);
        EXPECT_EQ(welcome.findChild<QWidget *>(QStringLiteral("column"))->minimumWidth(), int(std::lround(440 * s))) << s;
        EXPECT_EQ(greeting.findChild<QWidget *>(QStringLiteral("column"))->minimumWidth(), int(std::lround(480 * s))) << s;
        EXPECT_EQ(welcome.findChild<QWidget *>(QStringLiteral("Robot"))->sizeHint().width(), int(std::lround(408 * s)));
    }
    InterfaceScale::shared().setWidthForTest(1280);
    InterfaceScale::shared().settle();
}

TEST(FirstRunScreens, TheWelcomeBodyLeavesFiveScaledPointsBetweenItsLines)
{
    FakeShellModel model;
    for (double width : {1280.0, 2560.0}) {
        InterfaceScale::shared().setWidthForTest(width);
        InterfaceScale::shared().settle();
        const double s = interfaceScale();
        WelcomeView welcome(&model);
        auto *body = welcome.findChild<InkText *>(QStringLiteral("body"));
        ASSERT_TRUE(body);
        const int column = int(std::lround(440 * s));
        const QList<double> tops = body->lineTops(column);
        ASSERT_GE(tops.size(), 2) << "the body wraps in its column";
        const double line = QFontMetricsF(body->font()).height();
        EXPECT_NEAR(tops[1] - tops[0], line + 5 * s, 0.5) << s;
        EXPECT_NEAR(body->heightForWidth(column), tops.size() * line + (tops.size() - 1) * 5 * s, 1.0) << s;
    }
    InterfaceScale::shared().setWidthForTest(1280);
    InterfaceScale::shared().settle();
    // A plain ink line keeps its lines touching.
    InkText plain(QStringLiteral("one two three four five six seven eight nine ten"), Face::instrumentSansRegular, 18);
    const QList<double> tops = plain.lineTops(80);
    ASSERT_GE(tops.size(), 2);
    EXPECT_NEAR(tops[1] - tops[0], QFontMetricsF(plain.font()).height(), 0.5);
}

TEST(FirstRunScreens, TheLongHeadingWrapsInsteadOfRunningOut)
{
    FirstRunHeading heading(QStringLiteral("Let's find your voice memos."));
    const QStringList lines = heading.lines(440);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QLatin1Char(' ')), heading.text());
    EXPECT_EQ(heading.lines(100000).size(), 1);
}

} // namespace
} // namespace vellory
