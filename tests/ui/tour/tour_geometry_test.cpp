// The tour overlay's geometry on the fixed cases: where rings may go, whether a spot is in
// view, the ring clipped to the area, and the card's place.
#include "ui/tour/tour_geometry.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Compares an optional rectangle part by part, so a failure names the coordinate that differs.
void expectRect(const std::optional<QRectF> &got, const QRectF &want)
{
    // An empty result returns from this helper here, before the lines below dereference it; the
    // calling test carries on.
    ASSERT_TRUE(got.has_value());
    EXPECT_DOUBLE_EQ(got->x(), want.x());
    EXPECT_DOUBLE_EQ(got->y(), want.y());
    EXPECT_DOUBLE_EQ(got->width(), want.width());
    EXPECT_DOUBLE_EQ(got->height(), want.height());
}

TEST(TourGeometry, SpotArea)
{
    const QSizeF size(1000, 800);
    // The two flags act separately: the first moves the area's top from 80 up to 4, the second its
    // bottom from 796 up to 712.
    expectRect(tourSpotArea(false, false, size, 1), QRectF(4, 80, 992, 716));
    expectRect(tourSpotArea(false, true, size, 1), QRectF(4, 80, 992, 632));
    expectRect(tourSpotArea(true, false, size, 1), QRectF(4, 4, 992, 792));
    expectRect(tourSpotArea(true, true, size, 1), QRectF(4, 4, 992, 708));
}

TEST(TourGeometry, SpotVisibility)
{
    struct Case
    {
        QRectF spot;
        QSizeF size;
        bool visible;
    };
    // Sideways, 900 to 1300 leaves 100 inside a window 1000 wide and counts as in view, while 960
    // to 1360 leaves 40 and does not.
    const QList<Case> cases{
        {{100, -300, 300, 200}, {1200, 800}, false}, {{100, 900, 300, 200}, {1200, 800}, false},
        {{100, 300, 300, 200}, {1200, 800}, true},   {{0, -4, 400, 100}, {1000, 800}, false},
        {{0, 1, 400, 100}, {1000, 800}, true},       {{900, 100, 400, 100}, {1000, 800}, true},
        {{960, 100, 400, 100}, {1000, 800}, false},  {{0, 0, 1000, 60}, {1000, 800}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tourSpotIsVisible(c.spot, c.size, 1), c.visible) << c.spot.x() << "," << c.spot.y();
}

TEST(TourGeometry, RingClip)
{
    const QRectF area(4, 80, 1000, 600);
    // The ring stays 16 inside the area: left goes from 10 to 4 + 16 = 20 and top from 90 to 80 +
    // 16 = 96, while right 60 and bottom 140 already fit.
    expectRect(tourRingClip(QRectF(10, 90, 50, 50), 0, area, 1), QRectF(20, 96, 40, 44));
    // A negative inset grows the spot before the clip, so right and bottom reach 66 and 146.
    expectRect(tourRingClip(QRectF(10, 90, 50, 50), -6, area, 1), QRectF(20, 96, 46, 50));
    expectRect(tourRingClip(QRectF(0, 110, 1008, 78), 16, area, 1), QRectF(20, 126, 968, 46));
    // The 16 margin scales to 20, giving left 24 and right 984, but the inset of 16 does not: top
    // is still 110 + 16.
    expectRect(tourRingClip(QRectF(0, 110, 1008, 78), 16, area, 1.25), QRectF(24, 126, 960, 46));
    // A sliver under 8 points gives no ring.
    EXPECT_FALSE(tourRingClip(QRectF(10, 90, 50, 12), 0, area, 1).has_value());
    EXPECT_TRUE(tourRingClipExamples(1));
    EXPECT_TRUE(tourRingClipExamples(1.25));
}

TEST(TourGeometry, CardCentre)
{
    struct Case
    {
        const char *name;
        std::optional<QRectF> spot;
        bool centred;
        QSizeF size;
        double ch;
        QPointF want;
    };
    // Wants are card centres for a card 360 wide, with a gap of 14 to the spot. Below: 200 + 14 +
    // 176 / 2 = 302. Right: 250 + 14 + 180 = 444. Inside a tall spot the card's bottom is 24 above
    // the spot's. In the small overlay the middle would be 150, 100, but a margin of 16 at left
    // and top wins: 180 + 16 and 88 + 16.
    const QList<Case> cases{
        {"no spot", std::nullopt, false, {1000, 800}, 176, {500, 672}},
        {"below", QRectF(100, 100, 200, 100), false, {1000, 800}, 176, {200, 302}},
        {"above", QRectF(100, 600, 200, 150), false, {1000, 800}, 176, {200, 498}},
        {"inside a tall spot", QRectF(0, 50, 400, 700), false, {1000, 800}, 176, {200, 638}},
        {"centred", std::nullopt, true, {1000, 800}, 176, {500, 400}},
        {"right", QRectF(50, 250, 200, 300), false, {1000, 800}, 400, {444, 400}},
        {"left", QRectF(700, 250, 250, 300), false, {1000, 800}, 400, {506, 400}},
        {"small overlay", std::nullopt, true, {300, 200}, 176, {196, 104}},
        {"guide-sized, centred", std::nullopt, true, {980, 608}, 200, {490, 304}},
        {"guide-sized, above", QRectF(300, 420, 300, 170), false, {980, 608}, 180, {450, 316}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF got = tourCardCentre(c.spot, c.centred, c.size, c.ch, 1);
        EXPECT_DOUBLE_EQ(got.x(), c.want.x());
        EXPECT_DOUBLE_EQ(got.y(), c.want.y());
    }
    // The spot's middle is x 60, which would push the card off the left edge, so it is held at 16
    // + 180.
    EXPECT_DOUBLE_EQ(tourCardCentre(QRectF(0, 90, 120, 60), false, {980, 608}, 180, 1).x(), 196);
}

} // namespace
} // namespace vellory
