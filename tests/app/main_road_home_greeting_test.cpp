// Home's greeting beside its "New since last time" card after a relaunch: the line that asks
// for a new memo is only drawn when the card lists one.
#include "songwriters_road.h"
#include "model/arrivals/new_memos.h"
#include "model/home/greeting.h"
#include "ui/design/controls/pixel_heading.h"
#include "ui/home/home_view.h"
#include "ui/home/new_since_card.h"

#include <QTest>

namespace vellory::testing {
namespace {

class MainRoadHomeGreeting : public SongwritersRoad
{
protected:
    void TearDown() override
    {
        resetHomeGreetingForTests();
        SongwritersRoad::TearDown();
    }
};

TEST_F(MainRoadHomeGreeting, AfterARelaunchTheGreetingAsksForANewMemoOnlyWhenOneIsListed)
{
    ASSERT_TRUE(memos.buildSongwriters(false)) << memos.folder.error().toStdString();
    launch();
    ASSERT_NO_FATAL_FAILURE(goInsideAsUser(memos.folder.path()));
    expectInsideOn(QStringLiteral("HomeView"));
    ASSERT_TRUE(Defaults::shared().boolValue(QStringLiteral("homeSeen")));

    // With no line kept from before, the sixth candidate of any hour is "Got a new one?".
    const auto sixth = [](int) { return 5; };
    const struct
    {
        bool oneNew;
        QString summary;
        bool asks;
    } cases[] = {
        {false, QStringLiteral("Nothing new since last time."), false},
        {true, QStringLiteral("1 new memo."), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary.toStdString());
        if (c.oneNew)
            app->newMemos().markArrived({app->songs().allMemos().constFirst().id}, clock.now());
        Defaults::shared().remove(QStringLiteral("lastGreeting"));
        resetHomeGreetingForTests(sixth);
        launch();
        QTest::keyClick(window(), Qt::Key_1, Qt::ControlModifier);
        expectInsideOn(QStringLiteral("HomeView"));
        auto *home = qobject_cast<HomeView *>(root()->currentPage());
        ASSERT_TRUE(home);
        ASSERT_TRUE(test::eventually([&] { return home->greetingHeading() && home->greetingHeading()->isVisible(); }));
        ASSERT_TRUE(test::eventually([&] { return home->newSinceCard()->summary() == c.summary; }))
            << home->newSinceCard()->summary().toStdString();
        EXPECT_EQ(home->greetingHeading()->text() == QStringLiteral("Got a new one?"), c.asks)
            << home->greetingHeading()->text().toStdString();
    }
}

} // namespace
} // namespace vellory::testing
