/*
 * Checks the star button of a take at three levels: its outline as a bare path, the painted widget
 * with its words, and the signal a click sends. The painting check runs through light and dark,
 * picked and starred, and judges a rendered picture by how many pixels lie near an expected
 * colour. Hover and clicks arrive as Qt events, so the widget's own event handling stands between
 * the input and what is checked.
 */
#include "ui/takes/take_star.h"

#include "ui/design_test_support.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/theme.h"

#include <QHoverEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using test::countNear;
using test::render;
using test::savePicture;

class TakeStarTest : public test::DesignTest
{
};

TEST(StarShape, TenPointsFromTheTopInsideTheShorterSide)
{
    // The shorter side, 10, gives the outer radius 5. The centre stands at y 5 + 0.4 = 5.4, so the
    // top point is at 5.4 - 5 = 0.4. The inner points lie at 0.45 of the outer radius: 5 * 0.45 =
    // 2.25.
    const QPainterPath star = starShape(QRectF(0, 0, 20, 10));
    ASSERT_EQ(star.elementCount(), 11); // ten points and the closing line
    const QPointF top = star.elementAt(0);
    EXPECT_NEAR(top.x(), 10, 1e-9);
    EXPECT_NEAR(top.y(), 0.4, 1e-9) << "outer radius 5 around a centre lowered by 0.4";
    const QPointF inner = star.elementAt(1);
    EXPECT_NEAR(std::hypot(inner.x() - 10, inner.y() - 5.4), 2.25, 1e-9);
    EXPECT_GT(inner.x(), 10) << "clockwise from the top";
}

TEST_F(TakeStarTest, PaintsAGoldStarInInkDimmedWhileHoveredWithItsWords)
{
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QColor paper = Theme::paper.resolve(dark);
        for (bool picked : {false, true}) {
            TakeStar star;
            setAppearanceOverride(&star, dark);
            star.setAutoFillBackground(true);
            star.setPicked(picked);
            star.resize(star.sizeHint());
            star.show();
            EXPECT_EQ(star.size(), QSize(24, 24));
            EXPECT_EQ(star.toolTip(), picked ? "Best take. Tuning, timing and noise, all checked. Click to remove the star"
                                             : "Starred. Click to remove the star");
            EXPECT_EQ(star.accessibleName(), picked ? "Best take" : "Starred");
            EXPECT_EQ(star.accessibleDescription(), "Removes the star");

            const QImage still = render(&star);
            savePicture(still, QStringLiteral("take-star-%1-%2.png").arg(dark ? "dark" : "light", picked ? "picked" : "starred"));
            EXPECT_GE(countNear(still, TakeStar::gold(), 8), 20) << "gold fill";
            EXPECT_GE(countNear(still, Theme::ink.resolve(dark), 40), 5) << "ink outline";

            QHoverEvent enter(QEvent::HoverEnter, QPointF(12, 12), star.mapToGlobal(QPointF(12, 12)), QPointF(12, 12));
            // sendEvent delivers before it returns, so hovering() and the next picture already
            // reflect the hover.
            QCoreApplication::sendEvent(&star, &enter);
            ASSERT_TRUE(star.hovering());
            const QImage hovered = render(&star);
            savePicture(hovered, QStringLiteral("take-star-%1-hover.png").arg(dark ? "dark" : "light"));
            QColor dimmed;
            // Gold at 0.75 lets a quarter of the paper through in each channel: a gold channel of
            // 200 over a paper channel of 240 would give 150 + 60 = 210.
            dimmed.setRgbF(0.75 * TakeStar::gold().redF() + 0.25 * paper.redF(),
                           0.75 * TakeStar::gold().greenF() + 0.25 * paper.greenF(),
                           0.75 * TakeStar::gold().blueF() + 0.25 * paper.blueF());
            EXPECT_EQ(countNear(hovered, TakeStar::gold(), 3), 0);
            EXPECT_GE(countNear(hovered, dimmed, 8), 20) << "gold at 0.75";
        }
    }
}

TEST_F(TakeStarTest, AClickAsksToTakeTheStarAway)
{
    TakeStar star;
    star.resize(star.sizeHint());
    star.show();
    QSignalSpy clicked(&star, &QAbstractButton::clicked);
    QTest::mouseClick(&star, Qt::LeftButton, {}, QPoint(12, 12));
    EXPECT_EQ(clicked.size(), 1);
}

} // namespace
} // namespace vellory
