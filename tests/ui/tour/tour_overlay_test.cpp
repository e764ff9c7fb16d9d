// The tour overlay over a stand-in main window: it rings the marked spot with a clear hole
// in the dimming, dims everything without a spot, places the card, and the card's buttons
// step and end the tour.
#include "app/app_under_test.h"
#include "support/memos.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design_test_support.h"
#include "ui/settings/brand_toggle.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_overlay.h"
#include "ui/tour/tour_spots.h"
#include "ui/tour/tour_state.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using vellory::test::memo;

class TourOverlayTest : public AppUnderTest
{
protected:
    void SetUp() override
    {
        AppUnderTest::SetUp();
        QList<Memo> memos;
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            memos.append(memo(QStringLiteral("m%1").arg(i), QStringLiteral("Take %1").arg(i), i, 20.0));
            ids.append(QStringLiteral("m%1").arg(i));
        }
        app.reset();
        make(memos, sortOf({song(QStringLiteral("Only song"), ids)}));
        onPage(AppTab::home);
        main = &keep(new QWidget);
        main->setObjectName(QStringLiteral("main"));
        main->resize(1000, 800);
        main->setAutoFillBackground(true);
        QPalette pal = main->palette();
        pal.setColor(QPalette::Window, Qt::white);
        main->setPalette(pal);
        spot = new QWidget(main);
        spot->setGeometry(300, 200, 300, 200);
        TourSpotMark::mark(spot, QStringLiteral("song:page"), 8, 0);
        overlay = new TourOverlay(model(), main);
        main->show();
    }
    void TearDown() override
    {
        TourState::shared().end(false);
        AppUnderTest::TearDown();
    }
    QWidget *main = nullptr;
    QWidget *spot = nullptr;
    TourOverlay *overlay = nullptr;
};

TEST_F(TourOverlayTest, RingsTheSpotAndDimsTheRest)
{
    TourState &tour = TourState::shared();
    tour.start(model());
    ASSERT_EQ(tour.currentStop(), TourState::Stop::song);
    ASSERT_TRUE(model().showingSongPage());
    overlay->relayout();
    ASSERT_TRUE(overlay->ringHere().has_value()) << "the marked view is ringed";
    EXPECT_EQ(*overlay->ringHere(), QRectF(300, 200, 300, 200));
    EXPECT_EQ(tour.ring, QRectF(300, 200, 300, 200));
    EXPECT_TRUE(tour.sawSpot);
    clock.advance(20);
    ASSERT_TRUE(tour.shown()) << "the card shows once its spot is found";
    overlay->relayout();
    TourCard *card = overlay->card();
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->headingLabel()->text(), QStringLiteral("Inside a song"));
    EXPECT_EQ(card->counter()->text(), QStringLiteral("1 of %1").arg(tour.stops().size()));
    EXPECT_FALSE(card->backButton()->isVisible()) << "no Back on the first stop";
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Tour, stop 1 of %1").arg(tour.stops().size()));
    // Below the spot: its top edge 14 below the spot's bottom.
    EXPECT_EQ(card->geometry().top(), 400 + 14);

    const QImage picture = main->grab().toImage();
    test::savePicture(picture, QStringLiteral("tour-stop-song.png"));
    const QColor inside = picture.pixelColor(450, 300);
    const QColor outside = picture.pixelColor(50, 700);
    EXPECT_GT(qGray(inside.rgb()), 240) << "the spot stays clear";
    EXPECT_LT(qGray(outside.rgb()), 200) << "the rest is dimmed";

    // Next from the card: the step fades out, then lands on the memo screen stop.
    QTest::mouseClick(card->forwardButton(), Qt::LeftButton);
    EXPECT_FALSE(tour.shown());
    clock.advance(120);
    EXPECT_EQ(tour.currentStop(), TourState::Stop::memo);
    clock.advance(1000);
    overlay->relayout();
    EXPECT_FALSE(overlay->ringHere().has_value()) << "no wave is published here";
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(card->backButton()->isVisible());
    const QImage dimmed = main->grab().toImage();
    EXPECT_LT(qGray(dimmed.pixelColor(450, 300).rgb()), 200) << "without a ring the whole window is dimmed";
    // At the bottom centre.
    EXPECT_NEAR(card->geometry().center().x(), 500, 1);

    QTest::mouseClick(card->skipButton(), Qt::LeftButton);
    EXPECT_FALSE(tour.running());
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(TourOverlayTest, LeavingTheMainScreenSkipsTheTour)
{
    TourState &tour = TourState::shared();
    tour.start(model());
    ASSERT_TRUE(tour.running());
    model().setScreen(Screen::welcome);
    EXPECT_FALSE(tour.running());
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
}

TEST_F(TourOverlayTest, TheLastStopOffersTheSortSwitch)
{
    TourState &tour = TourState::shared();
    tour.start(model());
    tour.go(int(tour.stops().size()) - 1);
    clock.advance(2000);
    overlay->relayout();
    TourCard *card = overlay->card();
    ASSERT_EQ(tour.currentStop(), TourState::Stop::sortSwitch);
    EXPECT_EQ(card->forwardButton()->text(), QStringLiteral("Done"));
    EXPECT_EQ(card->forwardButton()->toolTip(), QStringLiteral("End the tour"));
    ASSERT_TRUE(card->keepTidy()->isVisible());
    EXPECT_FALSE(card->keepTidy()->isChecked());
    QTest::mouseClick(card->keepTidy(), Qt::LeftButton);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy")));
    EXPECT_NEAR(card->geometry().center().x(), 500, 1) << "centred";
    EXPECT_NEAR(card->geometry().center().y(), 400, 1);
}

} // namespace
} // namespace vellory::testing
