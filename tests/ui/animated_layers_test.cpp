// The breathing dots and the pulse layers: when they move, what they draw still, and
// that they follow the accent and the scale.
#include "design_test_support.h"

#include "platform/defaults.h"
#include "ui/design/motion/breathing_dots.h"
#include "ui/design/motion/motion.h"
#include "ui/design/motion/pulse_layers.h"
#include "ui/design/tokens/app_appearance.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/theme.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <QTest>
#include <functional>

namespace vellory {
namespace {

using test::DesignTest;
using test::near;
using test::render;

class AnimatedLayersTest : public DesignTest
{
protected:
    void showActive(QWidget *window)
    {
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        QCoreApplication::processEvents();
    }
};

TEST_F(AnimatedLayersTest, TheBandIsAThirdOfEachSpacing)
{
    EXPECT_TRUE(BreathingDotsView::breathingThirdHolds());
}

TEST_F(AnimatedLayersTest, BandGeometryFollowsTheViewAndTheScale)
{
    BreathingDotsView view;
    view.resize(400, 300);
    EXPECT_DOUBLE_EQ(view.period(), 480);
    EXPECT_EQ(view.bandSize(), QSizeF(1920, 1460));
    EXPECT_EQ(view.gradientStopCount(), 129);
    // Without a window the patterns are made for a backing scale of 2: a 40-pixel tile.
    EXPECT_DOUBLE_EQ(view.backingScale(), 2.0);
    EXPECT_EQ(view.dotPattern(1.4, 0.16, view.backingScale()).width(), 40);
    useScale(1.3);
    EXPECT_DOUBLE_EQ(view.period(), 480); // the view does not watch the scale itself
    view.show();
    view.resize(401, 300); // picked up at the next layout
    EXPECT_DOUBLE_EQ(view.period(), 480 * 1.3);
}

TEST_F(AnimatedLayersTest, DotsBreatheOnlyWhenSeenAndWelcome)
{
    QWidget window;
    window.resize(300, 200);
    auto *dots = new BreathingDotsView(&window);
    dots->resize(300, 200);
    EXPECT_TRUE(BreathingDotsView::live().contains(dots));
    EXPECT_FALSE(dots->isBreathing()); // not in a shown window
    showActive(&window);
    EXPECT_TRUE(dots->isBreathing());
    EXPECT_DOUBLE_EQ(dots->smallDotOpacity(), 0.55 * 0.16);

    desktop->setReducedMotion(true);
    EXPECT_FALSE(dots->isBreathing());
    EXPECT_DOUBLE_EQ(dots->smallDotOpacity(), 0.16);
    desktop->setReducedMotion(false);
    EXPECT_TRUE(dots->isBreathing());

    Defaults::shared().setValue(QStringLiteral("devTools"), true);
    Defaults::shared().setValue(QStringLiteral("devShots"), QStringLiteral("all"));
    dots->recheck();
    EXPECT_FALSE(dots->isBreathing());
    Defaults::shared().remove(QStringLiteral("devShots"));
    dots->recheck();
    EXPECT_TRUE(dots->isBreathing());

    window.hide();
    EXPECT_FALSE(dots->isBreathing());
    delete dots;
    EXPECT_TRUE(BreathingDotsView::live().isEmpty() || !BreathingDotsView::live().contains(dots));
}

TEST_F(AnimatedLayersTest, AZeroWidthViewNeverStartsTheBand)
{
    QWidget window;
    window.resize(300, 200);
    auto *dots = new BreathingDotsView(&window);
    dots->resize(0, 200);
    showActive(&window);
    EXPECT_FALSE(dots->isBreathing());
    // Given room, the next layout starts the band with the small dots already faint.
    dots->resize(300, 200);
    EXPECT_TRUE(dots->isBreathing());
    EXPECT_DOUBLE_EQ(dots->smallDotOpacity(), 0.55 * 0.16);
}

TEST_F(AnimatedLayersTest, StillDotsAreFaintInkOnAGrid)
{
    for (bool dark : {false, true}) {
        QWidget page;
        setAppearanceOverride(&page, dark);
        page.resize(60, 60);
        auto *dots = new BreathingDotsView(&page);
        dots->resize(60, 60);
        const QImage image = render(&page);
        // A dot in the middle of each 20-point cell, the page between them.
        const QColor expected = mixColours(Theme::paper.resolve(dark), Theme::ink.resolve(dark), 0.16);
        EXPECT_TRUE(near(image.pixelColor(10, 10), expected, 4)) << image.pixelColor(10, 10).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(30, 50), expected, 4));
        EXPECT_TRUE(near(image.pixelColor(0, 0), Theme::paper.resolve(dark)));
    }
}

TEST_F(AnimatedLayersTest, TheRingShowsItsFirstFractionAtOnceAndSlidesLater)
{
    RingLayer ring;
    ring.setFraction(0.6, true);
    EXPECT_TRUE(RingLayer::placedWithoutFill());
    EXPECT_DOUBLE_EQ(ring.drawn(), 0.6);
    EXPECT_FALSE(ring.sliding());
    ring.setFraction(0.7, true);
    EXPECT_TRUE(ring.sliding());
    EXPECT_DOUBLE_EQ(ring.shown(), 0.7);
    ring.setFraction(0.7, true); // again: nothing
    ring.setFraction(0, false);
    EXPECT_DOUBLE_EQ(ring.drawn(), 0.004);
    ring.setFraction(3, false);
    EXPECT_DOUBLE_EQ(ring.drawn(), 1.0);
    desktop->setReducedMotion(true);
    ring.setFraction(0.5, true);
    EXPECT_FALSE(ring.sliding());
    EXPECT_DOUBLE_EQ(ring.drawn(), 0.5);
}

TEST_F(AnimatedLayersTest, TheRingFillsClockwiseFromTwelveInTheAccent)
{
    QWidget page;
    setAppearanceOverride(&page, false);
    page.resize(100, 100);
    auto *ring = new RingLayer(&page);
    ring->resize(100, 100);
    ring->setFraction(0.25, false);
    QImage image = render(&page);
    const QColor accent = accentColour(false, AccentChoice::blue);
    // The stroke runs 5 points in from the edge: the top and the right are filled,
    // the bottom and the left are track.
    EXPECT_TRUE(near(image.pixelColor(60, 5), accent, 20));
    EXPECT_TRUE(near(image.pixelColor(95, 45), accent, 20));
    EXPECT_FALSE(near(image.pixelColor(50, 95), accent, 40));
    EXPECT_FALSE(near(image.pixelColor(5, 50), accent, 40));
    // A change of accent recolours the ring at once.
    Tint::shared().change(AccentChoice::orange, 0);
    image = render(&page);
    EXPECT_TRUE(near(image.pixelColor(60, 5), accentColour(false, AccentChoice::orange), 20));
}

TEST_F(AnimatedLayersTest, SquaresSitOnAThirteenPointGridAndPulseUnlessMotionIsReduced)
{
    PulsingSquares squares;
    squares.setSquares({0, 5, 7}, 4);
    const QList<QRectF> cells = [&] {
        QList<QRectF> out;
        for (const QPolygonF &polygon : squares.path().toSubpathPolygons())
            out.append(polygon.boundingRect());
        return out;
    }();
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0], QRectF(0, 0, 10, 10));
    EXPECT_EQ(cells[1], QRectF(13, 13, 10, 10));
    EXPECT_EQ(cells[2], QRectF(39, 13, 10, 10));
    EXPECT_TRUE(squares.pulsing());
    EXPECT_DOUBLE_EQ(PulsingSquares::pulseOpacity(0), 1.0);
    EXPECT_NEAR(PulsingSquares::pulseOpacity(0.6), 0.4, 1e-9);
    EXPECT_NEAR(PulsingSquares::pulseOpacity(1.2), 1.0, 1e-9);

    const int builds = squares.pathBuilds();
    squares.setSquares({0, 5, 7}, 4);
    EXPECT_EQ(squares.pathBuilds(), builds); // nothing changed, path kept
    useScale(1.3);
    EXPECT_EQ(squares.pathBuilds(), builds + 1);

    squares.setSquares({3}, 0); // no columns counts as one
    EXPECT_EQ(squares.path().boundingRect().topLeft(), QPointF(0, 13 * 1.3 * 3));
    desktop->setReducedMotion(true);
    EXPECT_FALSE(squares.pulsing());
}

TEST_F(AnimatedLayersTest, LayersMoveOnTheStandardTimingCurves)
{
    // Ease-in-ease-out is the cubic Bézier (0.42, 0, 0.58, 1), ease-out (0, 0, 0.58, 1).
    struct Case
    {
        double progress, inOut, out;
    };
    const Case cases[] = {{0, 0, 0},
                          {0.1, 0.019722, 0.160572},
                          {0.25, 0.129162, 0.378138},
                          {0.5, 0.5, 0.684643},
                          {0.75, 0.870838, 0.906535},
                          {1, 1, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.progress);
        EXPECT_NEAR(easeInEaseOut().valueForProgress(c.progress), c.inOut, 1e-3);
        EXPECT_NEAR(easeOut().valueForProgress(c.progress), c.out, 1e-3);
    }
    // A quarter of the way into the pulse's fade and the bars' rise.
    EXPECT_NEAR(PulsingSquares::pulseOpacity(0.15), 1 - 0.6 * 0.129162, 1e-3);
    EXPECT_NEAR(BarsLayer::barScale(0, 0.105, true), 0.36 + 0.64 * 0.129162, 1e-3);
}

TEST_F(AnimatedLayersTest, BarsRiseOutOfStepAndStandStillUnderReduceMotion)
{
    EXPECT_DOUBLE_EQ(BarsLayer::barScale(0, 0, true), 0.36);
    EXPECT_NEAR(BarsLayer::barScale(0, 0.42, true), 1.0, 1e-9);
    EXPECT_NEAR(BarsLayer::barScale(0, 0.84, true), 0.36, 1e-9);
    // Each bar a third of the cycle further along than the one before.
    EXPECT_NEAR(BarsLayer::barScale(1, 0.0, true), BarsLayer::barScale(0, 0.28, true), 1e-9);
    EXPECT_NEAR(BarsLayer::barScale(2, 0.1, true), BarsLayer::barScale(0, 0.66, true), 1e-9);

    BarsLayer bars;
    EXPECT_EQ(bars.moving(), true);
    desktop->setReducedMotion(true);
    EXPECT_EQ(bars.moving(), false);
    EXPECT_DOUBLE_EQ(BarsLayer::barScale(0, 5, false), 0.55);
    EXPECT_DOUBLE_EQ(BarsLayer::barScale(1, 5, false), 0.92);
    EXPECT_DOUBLE_EQ(BarsLayer::barScale(2, 5, false), 0.7);
    bars.resize(bars.sizeHint());
    const QRectF second = bars.barRect(1);
    EXPECT_DOUBLE_EQ(second.center().x(), 10);
    EXPECT_DOUBLE_EQ(second.bottom(), bars.height() - 0.5);
    EXPECT_DOUBLE_EQ(second.width(), 4);
    EXPECT_DOUBLE_EQ(second.height(), 13);
}

// ---- the kept dot fields --------------------------------------------------------------------

// One frame of the dots over the page's paper at `ratio` pixels a point: from the view's kept
// fields, as the screen gets it, or drawn afresh.
QImage breathingDotsFrame(BreathingDotsView &dots, double seconds, double ratio, bool kept)
{
    QImage image((QSizeF(dots.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Theme::paper.in(&dots));
    QPainter painter(&image);
    if (kept)
        dots.paintFrameAt(painter, seconds);
    else
        dots.renderAt(painter, seconds, dots.isBreathing());
    return image;
}

// Every point of the loop the check looks at: its start, partway and past one loop.
const double kBreathingDotsMoments[] = {0.0, 1.3, 3.7, 6.2};

TEST_F(AnimatedLayersTest, KeptDotFieldsPaintEveryFrameAsTheDotsDrawnAfresh)
{
    for (bool dark : {false, true})
        for (double scale : {1.0, 1.2})
            for (double ratio : {1.0, 2.0})
                // Not a whole number of tiles either way; the wide one is longer than the
                // painter's runs at ratio 2.
                for (QSize size : {QSize(430, 270), QSize(1100, 70)}) {
                SCOPED_TRACE(::testing::Message() << "dark " << dark << " scale " << scale << " ratio " << ratio
                                                << " width " << size.width());
                useScale(scale);
                QWidget window;
                setAppearanceOverride(&window, dark);
                window.resize(size);
                auto *dots = new BreathingDotsView(&window);
                dots->resize(size);
                showActive(&window);
                ASSERT_TRUE(dots->isBreathing());
                for (double seconds : kBreathingDotsMoments)
                    EXPECT_EQ(test::worstChannelDifference(breathingDotsFrame(*dots, seconds, ratio, true),
                                                           breathingDotsFrame(*dots, seconds, ratio, false)),
                              0)
                        << seconds << " s";
            }
}

TEST_F(AnimatedLayersTest, EachChangeOfWhatTheDotsShowPaintsThemAnew)
{
    QWidget window;
    window.resize(300, 200);
    auto *dots = new BreathingDotsView(&window);
    dots->resize(300, 200);
    showActive(&window);
    double ratio = 1;
    const QImage first = breathingDotsFrame(*dots, 1.3, ratio, true);
    const struct
    {
        const char *change;
        std::function<void()> make;
    } changes[] = {
        {"dark appearance", [&] { setAppearanceOverride(&window, true); }},
        {"size", [&] { dots->resize(340, 210); }},
        {"scale", [&] { useScale(1.2); dots->resize(341, 210); }},
        {"pixel ratio", [&] { ratio = 2; }},
        {"Reduce Motion", [&] { desktop->setReducedMotion(true); }},
    };
    QImage before = first;
    for (const auto &c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        QCoreApplication::processEvents();
        const QImage kept = breathingDotsFrame(*dots, 1.3, ratio, true);
        EXPECT_NE(kept, before);
        EXPECT_EQ(test::worstChannelDifference(kept, breathingDotsFrame(*dots, 1.3, ratio, false)), 0);
        before = kept;
    }
    // The band stands still under Reduce Motion: every moment is the still field.
    EXPECT_FALSE(dots->isBreathing());
    EXPECT_EQ(breathingDotsFrame(*dots, 3.7, ratio, true), before);
}

} // namespace
} // namespace vellory
