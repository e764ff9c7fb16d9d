// The songs grid's This week card over the real app model: seen once, it stays away for the
// rest of that ISO week's launches, closed or not.
#include "app/root_view.h"
#include "app_under_test.h"
#include "model/finish/finish_model.h"
#include "study/finish_calendar.h"
#include "support/eventually.h"
#include "ui/finish/finish_card.h"

#include <QLabel>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

// Launches the app twice within one ISO week, on separate clock times, to see whether what the
// first run recorded keeps the card away in the second.
class ThisWeekCard : public AppUnderTest
{
protected:
    // Goes past AppUnderTest::SetUp on purpose of order: launchOn has to set the clock before it
    // makes the app.
    void SetUp() override { ModelTest::SetUp(); }
    AppModel &launchOn(const QDateTime &now)
    {
        clock.setNow(now);
        QList<Memo> memos{memo("new1", "Chorus idea"), memo("new2", "Riff")};
        memos[0].date = now.addDays(-1);
        memos[1].date = now.addDays(-2);
        // The kept root views were built on the current app, so they go before make replaces it.
        views.clear();
        return make(memos, sortOf({song("Blue Sky", {"new1"})}, {"new2"}));
    }
    FinishCard *shownWeekCard(RootView &root) const
    {
        // Other finish cards may be up too, so this one is known by its wording.
        for (FinishCard *card : root.findChildren<FinishCard *>())
            for (QLabel *line : card->findChildren<QLabel *>())
                if (card->isVisible() && line->text().contains(QStringLiteral("new ideas this week")))
                    return card;
        return nullptr;
    }
};

TEST_F(ThisWeekCard, ACardSeenAndLeftStaysAwayForTheRestOfItsWeek)
{
    const QDateTime monday(QDate(2026, 6, 8), QTime(10, 0));
    launchOn(monday);
    ASSERT_TRUE(app->weekCardDue());
    RootView &root = keep(new RootView(app.get()));
    root.resize(1280, 820);
    onPage(AppTab::songs);
    root.show();
    ASSERT_TRUE(test::eventually([&] { return shownWeekCard(root); }));
    EXPECT_EQ(app->progress().weekShown, isoWeekKey(monday)) << "recorded as it came on screen";
    EXPECT_TRUE(shownWeekCard(root)) << "it stays in this run until closed";

    // Wednesday 10 June shares ISO week 24 with Monday the 8th. The memos are redated to the 9th
    // and 8th, so they are still recent and only the recorded week differs.
    launchOn(monday.addDays(2));
    EXPECT_FALSE(app->weekCardDue());
    EXPECT_FALSE(app->finish().thisWeekLine());
}

} // namespace
} // namespace vellory::testing
