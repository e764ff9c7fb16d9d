// The tour overlay over a stand-in main window: it rings the marked spot with a clear hole
// in the dimming, dims everything without a spot, places the card, and the card's buttons
// step and end the tour.
#include "app/app_under_test.h"
#include "platform/desktop_settings.h"
#include "support/memos.h"
#include "ui/design/controls/brand_button.h"
#include "ui/design_test_support.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"
#include "ui/settings/brand_toggle.h"
#include "ui/tour/tour_card.h"
#include "ui/tour/tour_overlay.h"
#include "ui/tour/tour_spots.h"
#include "model/tour/tour_state.h"

#include <QLabel>
#include <cmath>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

using vellory::test::memo;

// Builds a white 1000 by 800 window with one marked widget and the overlay over it, on a library
// of one song with three memos. Time moves only through the test clock, so each test advances it
// by the lengths of the fades and waits, then calls relayout before reading geometry or pixels.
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
        // The app made by the base set-up goes first; model() below then means the one built from
        // these memos.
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
        // White whatever the app's own style sheet asks of windows.
        main->setStyleSheet(QStringLiteral("QWidget#main { background: white; }"));
        spot = new QWidget(main);
        // The spot covers x 300 to 600 and y 200 to 400. The pixel checks rely on this: 450, 300
        // is its middle and 50, 700 is well outside it.
        spot->setGeometry(300, 200, 300, 200);
        TourSpotMark::mark(spot, QStringLiteral("song:page"), 8, 0);
        overlay = new TourOverlay(model(), main);
        main->show();
    }
    void TearDown() override
    {
        // The tour ends while its model still exists. The settings below are shared by the whole
        // process, so they are put back even when an assertion stopped the test early.
        model().tour().end(false);
        DesktopSettings::shared().setReader(nullptr);
        // A test that stopped midway must not leave its size or dark pages to the next one.
        AppAppearance::shared().apply(false);
        useScale(1.0);
        AppUnderTest::TearDown();
    }
    // Replaces the shared settings reader, so the choice holds until the next call or TearDown and
    // the desktop's own setting has no say.
    void reduceMotion(bool on)
    {
        auto reader = std::make_unique<FixedSettingsReader>();
        reader->setReducedMotion(on);
        DesktopSettings::shared().setReader(std::move(reader));
    }
    // Takes 1.0 or 1.2 only: anything but 1.0 stores the large size, and the assertion at the end
    // fails if that is not the scale asked for.
    static void useScale(double scale)
    {
        Defaults::shared().setValue(QStringLiteral("interfaceSize"), scale == 1.0 ? QStringLiteral("default") : QStringLiteral("large"));
        InterfaceScale::shared().settle();
        ASSERT_DOUBLE_EQ(interfaceScale(), scale);
    }
    // The tour at the drag stop with its card shown, a memo row ringed from now on.
    QWidget *atTheDragStop()
    {
        auto *row = new QLabel(QStringLiteral("Take 1"), main);
        row->setAutoFillBackground(true);
        QPalette pal = row->palette();
        pal.setColor(QPalette::Window, QColor(0xE0, 0x40, 0x40));
        row->setPalette(pal);
        // Covers x 200 to 600 and y 300 to 360; its red is what tells a sliding copy from the
        // white window in the drag test.
        row->setGeometry(200, 300, 400, 60);
        row->show();
        TourState &tour = model().tour();
        tour.start(model());
        // The index is looked up because the stops in a run depend on the library.
        const int drag = int(tour.stops().indexOf(TourState::Stop::drag));
        tour.go(drag);
        // The card shows after its wait without a spot; the row marked then is ringed now.
        clock.advance(120 + 25 * 20 + 180);
        // Marked only after the card is up, so the ring, and with it the 0.3 s wait for the copy,
        // begins at the relayout below and not at some point inside the long advance.
        TourSpotMark::mark(row, QStringLiteral("memo:row"), 8);
        overlay->relayout();
        // The row is a child of the window. A caller that runs this twice must delete it in
        // between, or two rows carry the same mark.
        return row;
    }
    QWidget *main = nullptr;
    QWidget *spot = nullptr;
    TourOverlay *overlay = nullptr;
};

TEST_F(TourOverlayTest, RingsTheSpotAndDimsTheRest)
{
    TourState &tour = model().tour();
    tour.start(model());
    // With a single song there is no stop for the list of songs, so the run opens at the song
    // itself and start has already shown its page.
    ASSERT_EQ(tour.currentStop(), TourState::Stop::song);
    ASSERT_TRUE(model().showingSongPage());
    overlay->relayout();
    ASSERT_TRUE(overlay->ringHere().has_value()) << "the marked view is ringed";
    EXPECT_EQ(*overlay->ringHere(), QRectF(300, 200, 300, 200));
    EXPECT_EQ(tour.ring, QRectF(300, 200, 300, 200));
    EXPECT_TRUE(tour.sawSpot);
    // The tour looks for the spot every 20 ms; it is already marked, so the first look is enough.
    clock.advance(20);
    ASSERT_TRUE(tour.shown()) << "the card shows once its spot is found";
    clock.advance(180); // its fade-in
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
    // Both points are white in the undimmed window, so their grey level alone tells clear from
    // dimmed. The card spans x 270 to 630 below the spot and covers neither.
    const QColor inside = picture.pixelColor(450, 300);
    const QColor outside = picture.pixelColor(50, 700);
    EXPECT_GT(qGray(inside.rgb()), 240) << "the spot stays clear";
    EXPECT_LT(qGray(outside.rgb()), 200) << "the rest is dimmed";

    // Next from the card: the step fades out, then lands on the memo screen stop.
    QTest::mouseClick(card->forwardButton(), Qt::LeftButton);
    EXPECT_FALSE(tour.shown());
    clock.advance(120);
    EXPECT_EQ(tour.currentStop(), TourState::Stop::memo);
    // More than enough for the wait without a spot, 25 looks of 20 ms, and the card's fade of 180
    // ms.
    clock.advance(1000);
    overlay->relayout();
    EXPECT_FALSE(overlay->ringHere().has_value()) << "no wave is published here";
    ASSERT_TRUE(card->isVisible());
    EXPECT_TRUE(card->backButton()->isVisible());
    // The same pixel that was clear at the first stop must now be dark, which shows the hole
    // closed with the ring.
    const QImage dimmed = main->grab().toImage();
    EXPECT_LT(qGray(dimmed.pixelColor(450, 300).rgb()), 200) << "without a ring the whole window is dimmed";
    // At the bottom centre.
    EXPECT_NEAR(card->geometry().center().x(), 500, 1);

    QTest::mouseClick(card->skipButton(), Qt::LeftButton);
    EXPECT_FALSE(tour.running());
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
    clock.advance(200); // the layer's fade-out
    overlay->relayout();
    EXPECT_FALSE(overlay->isVisible());
}

// Measures the gaps between the card's laid-out parts at both interface sizes, on a stop where
// Back is present so that every gap exists.
TEST_F(TourOverlayTest, TheCardsPartsSitTheirDistancesApartAtEverySize)
{
    TourState &tour = model().tour();
    for (double scale : {1.0, 1.2}) {
        SCOPED_TRACE(scale);
        useScale(scale);
        tour.start(model());
        tour.go(1); // the second stop: Back is there
        clock.advance(2000);
        overlay->relayout();
        TourCard *card = overlay->card();
        ASSERT_TRUE(card->isVisible());
        ASSERT_TRUE(card->backButton()->isVisible());
        const QRect heading = card->headingLabel()->geometry(), line = card->lineLabel()->geometry();
        const QRect back = card->backButton()->geometry(), next = card->forwardButton()->geometry();
        // QRect's bottom and right are the last pixel inside, so the empty pixels between two
        // parts are the difference less one. At 1.2 the gap is 7.2, rounded to 7.
        EXPECT_EQ(line.top() - heading.bottom() - 1, int(std::round(6 * scale))) << "heading to line";
        EXPECT_EQ(next.left() - back.right() - 1, int(std::round(10 * scale))) << "Back to Next";
        // Two lengths made whole separately and then added: 10 + 2 = 12 at size 1.0, and 12 + 2 =
        // 14 at 1.2, where 2.4 rounds down.
        EXPECT_EQ(back.top() - line.bottom() - 1, int(10 * scale) + int(std::round(2 * scale)))
            << "the buttons a little further from the words";
        tour.end(false);
        // Lets the layer's 200 ms fade-out finish before the next size starts a new tour.
        clock.advance(200);
    }
}

TEST_F(TourOverlayTest, TheWholeLayerFadesInAsATourStartsAndOutAsItEnds)
{
    TourState &tour = model().tour();
    const auto dimAt = [&](QPoint where) { return qGray(main->grab().toImage().pixelColor(where).rgb()); };
    tour.start(model());
    // Taken after start, so the times in the table count from the beginning of the fade.
    const qint64 started = clock.elapsedMs();
    struct Case
    {
        qint64 at;
        double low, high;
    };
    // Easing in and out over 0.2 s: slow at both ends, halfway at the middle.
    for (const Case &c : {Case{0, 0.0, 0.0}, Case{40, 0.02, 0.2}, Case{100, 0.45, 0.55}, Case{160, 0.8, 0.98},
                          Case{200, 1.0, 1.0}}) {
        // Advances to a time counted from the start and not by a fixed step: the moves are 0, 40,
        // 60, 60 and 40 ms.
        clock.advance(started + c.at - clock.elapsedMs());
        EXPECT_GE(overlay->presence(), c.low) << "coming in, at " << c.at << " ms";
        EXPECT_LE(overlay->presence(), c.high) << "coming in, at " << c.at << " ms";
    }
    clock.advance(1000);
    overlay->relayout();
    ASSERT_TRUE(overlay->card()->isVisible());
    // The grey of a fully dimmed pixel, kept to compare with the half-faded layer below.
    const int whole = dimAt(QPoint(50, 700));

    tour.end(false);
    const qint64 ended = clock.elapsedMs();
    clock.advance(100);
    overlay->relayout();
    EXPECT_TRUE(overlay->isVisible()) << "the layer fades rather than vanishing";
    EXPECT_TRUE(overlay->card()->isVisible()) << "and the card with it";
    // At 100 of 200 ms the easing is at its middle, so the layer is half there. The pixel must
    // then lie between the full dimming and plain white.
    EXPECT_NEAR(overlay->presence(), 0.5, 0.05);
    EXPECT_GT(dimAt(QPoint(50, 700)), whole) << "half faded, the dimming is lighter";
    EXPECT_LT(dimAt(QPoint(50, 700)), 250);
    // Lands exactly on 200 ms after the end, when layer and card must both be gone.
    clock.advance(ended + 200 - clock.elapsedMs());
    overlay->relayout();
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(overlay->card()->isVisible());

    // Under Reduce Motion the layer comes and goes at once.
    reduceMotion(true);
    tour.start(model());
    EXPECT_DOUBLE_EQ(overlay->presence(), 1.0);
    tour.end(false);
    EXPECT_FALSE(overlay->isVisible());
}

// The end follows from the screen change itself: the clock is not advanced between the two.
TEST_F(TourOverlayTest, LeavingTheMainScreenSkipsTheTour)
{
    TourState &tour = model().tour();
    tour.start(model());
    ASSERT_TRUE(tour.running());
    model().setScreen(Screen::welcome);
    EXPECT_FALSE(tour.running());
    EXPECT_EQ(tour.lastEnd, QStringLiteral("skipped"));
}

// Goes straight to the last index, where the forward button ends the tour instead of stepping and
// the card carries the switch.
TEST_F(TourOverlayTest, TheLastStopOffersTheSortSwitch)
{
    TourState &tour = model().tour();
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
    // A real click on the switch must reach the stored setting, not just the card's own look.
    QTest::mouseClick(card->keepTidy(), Qt::LeftButton);
    EXPECT_TRUE(Defaults::shared().boolValue(QStringLiteral("keepNewMemosTidy")));
    // QRect's centre is a whole pixel: a card 360 wide from x 320 ends at pixel 679 and reports
    // 499, hence the tolerance of 1.
    EXPECT_NEAR(card->geometry().center().x(), 500, 1) << "centred";
    EXPECT_NEAR(card->geometry().center().y(), 400, 1);
}

} // namespace
} // namespace vellory::testing

namespace vellory::testing {
namespace {

// Walks the first stop through every mix of appearance and size, and checks pixels of the ring,
// the card and its text in each.
TEST_F(TourOverlayTest, AStopPictureInLightAndDarkAtTwoSizes)
{
    TourState &tour = model().tour();
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(dark ? "dark" : "light").arg(scale).toStdString());
            useScale(scale);
            AppAppearance::shared().apply(dark);
            tour.start(model());
            overlay->relayout();
            // One look finds the spot and the card fades in for 180 ms; the sum of 200 ms also
            // completes the layer's own fade.
            clock.advance(20 + 180);
            overlay->relayout();
            ASSERT_TRUE(overlay->ringHere().has_value());
            const QImage picture = main->grab().toImage();
            test::savePicture(picture, QStringLiteral("tour-stop-%1-%2.png").arg(dark ? "dark" : "light").arg(scale));
            const QRectF ring = *overlay->ringHere();
            // The window's style sheet keeps it white in the dark appearance too, so one pair of
            // thresholds serves both.
            EXPECT_GT(qGray(picture.pixelColor(ring.center().toPoint()).rgb()), 240) << "the spot stays clear";
            EXPECT_LT(qGray(picture.pixelColor(20, 780).rgb()), 200) << "the rest is dimmed";
            // The ring's edge inside the spot, in the accent.
            const QColor edge = picture.pixelColor(int(ring.left() + 1 * scale), int(ring.center().y()));
            EXPECT_GT(edge.blue() - edge.red(), 20) << "the blue accent on the ring";
            // The card in its own colour, with its ink text.
            TourCard *card = overlay->card();
            ASSERT_TRUE(card->isVisible());
            EXPECT_EQ(card->width(), int(360 * scale));
            const QRect at = card->geometry();
            EXPECT_TRUE(test::near(picture.pixelColor(at.right() - int(8 * scale), at.top() + int(8 * scale)), Theme::raisedCard.resolve(dark), 6));
            // Glyph edges are blended and differ between fonts, so pixels close to the ink colour
            // are counted instead of comparing a picture.
            int ink = 0;
            for (int y = at.top(); y < at.bottom(); ++y)
                for (int x = at.left(); x < at.right(); ++x)
                    ink += test::near(picture.pixelColor(x, y), Theme::ink.resolve(dark), 40) ? 1 : 0;
            EXPECT_GT(ink, 300) << "the heading and line are drawn";
            tour.end(false);
        }
    AppAppearance::shared().apply(false);
    useScale(1.0);
}

TEST_F(TourOverlayTest, TheCardAndTheRingedDimmingFadeAroundAStep)
{
    TourState &tour = model().tour();
    qint64 shownAt = -1;
    // The card's fade starts when it becomes shown, somewhere inside the 20 ms advance below.
    // Noting the clock at the signal lets the later checks aim at exact points of the fade.
    QObject::connect(&tour, &TourState::shownChanged, overlay, [&] {
        if (tour.shown())
            shownAt = clock.elapsedMs();
    });
    const qint64 started = clock.elapsedMs();
    tour.start(model());
    overlay->relayout();
    clock.advance(20);
    ASSERT_TRUE(tour.shown());
    ASSERT_GE(shownAt, 0);
    // Half of the 180 ms must give less than half of the fade, which a straight line would not.
    clock.advance(shownAt + 90 - clock.elapsedMs());
    EXPECT_GT(overlay->fade(), 0.0);
    EXPECT_LT(overlay->fade(), 0.5) << "easing in: slow at first";
    clock.advance(shownAt + 180 - clock.elapsedMs());
    EXPECT_DOUBLE_EQ(overlay->fade(), 1.0);
    // The whole layer's own coming in has ended too.
    clock.advance(std::max<qint64>(0, started + 200 - clock.elapsedMs()));
    overlay->relayout();
    EXPECT_EQ(overlay->card()->graphicsEffect(), nullptr) << "a whole card is drawn without an effect";

    QTest::mouseClick(overlay->card()->forwardButton(), Qt::LeftButton);
    // Halfway through the 120 ms fade-out, before the step lands.
    clock.advance(60);
    overlay->relayout();
    EXPECT_GT(overlay->fade(), 0.0) << "not yet gone";
    EXPECT_LT(overlay->fade(), 0.5) << "easing out: quick at first";
    EXPECT_TRUE(overlay->card()->isVisible()) << "the card fades, it does not vanish";
    EXPECT_TRUE(overlay->card()->testAttribute(Qt::WA_TransparentForMouseEvents)) << "and takes no clicks meanwhile";
    const QImage half = main->grab().toImage();
    // The middle of the spot: the hole closes in step with the card, so halfway it is darker than
    // white and lighter than the pixel outside.
    const int inside = qGray(half.pixelColor(450, 300).rgb());
    EXPECT_LT(inside, 250) << "the hole dims again as the card fades";
    EXPECT_GT(inside, qGray(half.pixelColor(50, 700).rgb())) << "but not yet as deep as the rest";

    // Under Reduce Motion every later step shows at once.
    reduceMotion(true);
    // Pressed while the forward step is still fading. The clock does not move before the checks,
    // so the card must be shown at full strength within this call.
    tour.back();
    EXPECT_TRUE(tour.shown());
    EXPECT_DOUBLE_EQ(overlay->fade(), 1.0);
}

// Follows the copy by the clock: taken 300 ms after the row is ringed, held still at first, then
// slid by 60 and faded to nothing. Under Reduce Motion it fades in place.
TEST_F(TourOverlayTest, TheDragStopCopiesTheRowOnceAndSlidesItAway)
{
    struct Case
    {
        const char *name;
        bool still;
        double shift;
    };
    for (const Case &c : {Case{"moving", false, 60}, Case{"still", true, 0}}) {
        SCOPED_TRACE(c.name);
        reduceMotion(c.still);
        TourState &tour = model().tour();
        // The count runs on across tours, so each pass compares with its own starting value.
        const int runs = tour.ghostRuns;
        // Owned here so the row is deleted at the end of each pass; deleting a child also takes it
        // out of the window, which leaves the next pass a single row to find.
        std::unique_ptr<QWidget> row(atTheDragStop());
        ASSERT_EQ(tour.currentStop(), TourState::Stop::drag);
        ASSERT_TRUE(tour.shown());
        ASSERT_TRUE(overlay->ringHere().has_value());
        // One millisecond short of the wait, so that the next single step pins the moment the copy
        // is taken.
        clock.advance(299);
        EXPECT_TRUE(overlay->ghostCopy().isNull()) << "nothing until 0.3 s have passed";
        clock.advance(1);
        ASSERT_FALSE(overlay->ghostCopy().isNull());
        EXPECT_EQ(overlay->ghostCopy().size(), QSize(400, 60)) << "exactly the ringed row";
        EXPECT_EQ(tour.ghostRuns, runs + 1);
        EXPECT_EQ(tour.ghostSlid, !c.still);
        EXPECT_DOUBLE_EQ(overlay->ghostOpacity(), 0.6);
        EXPECT_DOUBLE_EQ(overlay->ghostShift(), 0.0);
        clock.advance(30);
        EXPECT_DOUBLE_EQ(overlay->ghostShift(), 0.0) << "the slide starts from the row";
        clock.advance(150);
        const QImage sliding = main->grab().toImage();
        // The row ends at x 600 and is 330 high at its middle, so this pixel is 14 past its edge.
        // Dimmed white has red and blue about equal; only the red copy sets them apart.
        const QColor beyond = sliding.pixelColor(614, 330); // past the row's right edge and the glow
        EXPECT_EQ(beyond.red() - beyond.blue() > 30, !c.still) << "a moving copy slides out beyond the row";
        // With the steps above this is 930 ms after the copy was taken, when it has faded out and
        // stands at its final shift.
        clock.advance(750);
        EXPECT_DOUBLE_EQ(overlay->ghostOpacity(), 0.0);
        EXPECT_DOUBLE_EQ(overlay->ghostShift(), c.shift);
        overlay->relayout();
        // Neither another layout nor more time on the same stop may take a second copy.
        clock.advance(1000);
        EXPECT_EQ(tour.ghostRuns, runs + 1) << "taken once per visit";
        tour.end(false);
    }
}

TEST_F(TourOverlayTest, ASongBrokenUpMidRunLeavesItsCardWithoutARing)
{
    TourState &tour = model().tour();
    tour.start(model());
    ASSERT_EQ(tour.currentStop(), TourState::Stop::song);
    // Copied out before the edit, since the song is about to go.
    const QUuid id = *tour.songID();
    model().backFromSongPage();
    // The state is edited as a copy and set back whole, so the model changes in one go.
    SortState state = model().songs().state();
    SongsModel::breakUpSongEdit(state, id);
    model().songs().setState(state);
    // Stepping to the current index enters the stop anew: 120 ms of fade-out, then the lookup that
    // finds no song.
    tour.go(tour.index()); // the song stop again, its song gone
    clock.advance(120);
    overlay->relayout();
    EXPECT_FALSE(model().showingSongPage()) << "nothing to open";
    clock.advance(25 * 20 + 180);
    overlay->relayout();
    EXPECT_TRUE(tour.running());
    EXPECT_TRUE(tour.shown()) << "the card shows after its wait";
    // The widget marked as the song page is still in the window, so a mark alone does not bring a
    // ring here.
    EXPECT_FALSE(overlay->ringHere().has_value()) << "without a ring";
    EXPECT_TRUE(overlay->card()->isVisible());
    EXPECT_NEAR(overlay->card()->geometry().center().x(), 500, 1) << "at the bottom centre";
}

TEST_F(TourOverlayTest, TheCardsButtonsAreNamedAndReachedByTab)
{
    TourState &tour = model().tour();
    tour.start(model());
    tour.go(1);
    clock.advance(2000);
    overlay->relayout();
    TourCard *card = overlay->card();
    ASSERT_TRUE(card->isVisible());
    // The casts give the list one element type, so buttons of different classes share the checks.
    for (QAbstractButton *b : {card->skipButton(), static_cast<QAbstractButton *>(card->backButton()),
                               static_cast<QAbstractButton *>(card->forwardButton())}) {
        ASSERT_TRUE(b->isVisible());
        // Either is enough, since Qt reads out a button's text when it has no accessible name.
        EXPECT_FALSE(b->accessibleName().isEmpty() && b->text().isEmpty());
        // Tab focus is one bit of the policy, so a button with strong focus passes as well.
        EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->text().toStdString();
    }
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Tour, stop 2 of %1").arg(tour.stops().size()));
}

TEST_F(TourOverlayTest, AHiddenWindowGetsNoGhostAndTheTourGoesOn)
{
    // The returned row is left to the window, its parent, to delete.
    atTheDragStop();
    TourState &tour = model().tour();
    const int runs = tour.ghostRuns;
    // Hidden during the 300 ms wait, so the moment for the copy comes with no visible row; the
    // stop must go on without it.
    main->hide();
    clock.advance(300);
    EXPECT_TRUE(overlay->ghostCopy().isNull());
    EXPECT_EQ(tour.ghostRuns, runs);
    EXPECT_TRUE(tour.running());
    EXPECT_TRUE(tour.shown());
}

} // namespace
} // namespace vellory::testing
