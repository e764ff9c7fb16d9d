// Code-drawn art: brand icons and their moves, the drawn pictures, the accent-tinted logos.
#include "design_test_support.h"

#include "ui/design/art/drawn_pictures.h"
#include "ui/design/art/logo_image.h"
#include "ui/design/motion/brand_icon.h"
#include "ui/design/tokens/interface_scale.h"
#include "ui/design/tokens/readable_colour.h"
#include "ui/design/tokens/tint.h"

#include <QPainter>
#include <QSet>
#include <cmath>

namespace vellory {
namespace {

using test::DesignTest;
using test::near;
using test::render;

// A picture of `side` points drawn by `draw` on transparent ground, one pixel a point.
QImage drawn(int width, int height, const std::function<void(QPainter &)> &draw)
{
    // Painting happens on a premultiplied image because QPainter blends directly in that format.
    // The conversion at the end gives straight alpha, so pixel() returns a pixel's own colour
    // rather than one already scaled by its coverage.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. Without this fill the counts and boxes below would
    // pick up stray pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Grows a box around the pixels whose alpha lies strictly above the limit. The default of 64 out
// of 255 drops faint antialiased edges. The box starts as a null QRect, which takes the first
// pixel's rectangle when joined, so a picture without ink returns an empty box. Its right() and
// bottom() name the last inked column and row, not the one after.
QRect inkBox(const QImage &image, int alphaAbove = 64)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > alphaAbove)
                box |= QRect(x, y, 1, 1);
    return box;
}

using BrandArtTest = DesignTest;

TEST_F(BrandArtTest, MovesPassThroughTheirKeyframesAndEndAtRest)
{
    struct Case
    {
        IconMove move;
        double total;
        // A member pointer picks the one value in which the move shows itself, such as y for dip,
        // so a single loop can check angles, shifts and scales alike.
        double MoveValues::*track;
        double firstKey;
    };
    const Case cases[] = {
        {IconMove::wiggle, 0.36, &MoveValues::angle, -14}, {IconMove::spin, 0.30, &MoveValues::angle, 72},
        {IconMove::dip, 0.30, &MoveValues::y, 1.5},        {IconMove::tiltTwice, 0.59, &MoveValues::angle, -14},
        {IconMove::brushTwice, 0.62, &MoveValues::x, -1.5}, {IconMove::lift, 0.30, &MoveValues::y, -2},
        {IconMove::nudge, 0.30, &MoveValues::x, 2},        {IconMove::pop, 0.30, &MoveValues::scale, 1.15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.move));
        EXPECT_NEAR(moveDuration(c.move), c.total, 1e-9);
        const MoveKeyframes keys = moveKeyframes(c.move);
        // durations[0] is the time from the start to the first key, so sampling at that moment
        // must land on the key itself: -14 degrees for wiggle, 1.15 for the scale of pop.
        EXPECT_NEAR(moveValuesAt(c.move, keys.durations[0]).*c.track, c.firstKey, 1e-9);
        EXPECT_EQ(moveValuesAt(c.move, 0), MoveValues());
        // A default MoveValues is the rest pose. The extra 0.01 s steps clear of the last key,
        // where floating-point rounding could still leave a trace of the move.
        EXPECT_EQ(moveValuesAt(c.move, c.total + 0.01), MoveValues());
    }
    // Shifts are plain points, whatever the scale: a nudge never goes past 3 points.
    double furthest = 0;
    // Samples the nudge's whole 0.30 s one millisecond apart. The first key at 2 is not the peak,
    // so the furthest point has to be searched for, and the 0.05 tolerance covers a peak that
    // falls between two samples.
    for (int i = 0; i <= 300; ++i)
        furthest = std::max(furthest, moveValuesAt(IconMove::nudge, i / 1000.0).x);
    EXPECT_NEAR(furthest, 3.0, 0.05);
    EXPECT_EQ(moveDuration(IconMove::none), 0);
}

TEST_F(BrandArtTest, IconsCompareByCaseAndPayload)
{
    EXPECT_EQ(BrandIcon::star(true), BrandIcon::star(true));
    EXPECT_NE(BrandIcon::star(true), BrandIcon::star(false));
    EXPECT_EQ(BrandIcon::colourDot(std::nullopt), BrandIcon::colourDot(std::nullopt));
    EXPECT_NE(BrandIcon::colourDot(std::nullopt), BrandIcon::colourDot(QColor(Qt::red)));
    EXPECT_EQ(BrandIcon::symbol("star.fill", IconMove::pop), BrandIcon::symbol("star.fill", IconMove::pop));
    // The move is part of a symbol's identity: the same glyph with another move is a different
    // icon.
    EXPECT_NE(BrandIcon::symbol("star.fill", IconMove::pop), BrandIcon::symbol("star.fill", IconMove::dip));
    EXPECT_NE(BrandIcon::none(), BrandIcon::broom());
    // These icons take no move from the caller; each brings its own.
    EXPECT_EQ(BrandIcon::broom().move(), IconMove::brushTwice);
    EXPECT_EQ(BrandIcon::magnifierQuestion().move(), IconMove::tiltTwice);
    EXPECT_EQ(BrandIcon::star(false).move(), IconMove::spin);
}

TEST_F(BrandArtTest, ActivationPlaysTheMoveOnceAndReduceMotionHoldsStill)
{
    // The hint is rounded to whole pixels: at scale 1.3, 22 points give 28.6 and so 29.
    for (double scale : {1.0, 1.3}) {
        useScale(scale);
        BrandIconView view(BrandIcon::symbol("star.fill", IconMove::wiggle), Qt::black);
        EXPECT_EQ(view.sizeHint(), QSize(int(std::round(22 * scale)), int(std::round(22 * scale))));
    }
    BrandIconView view(BrandIcon::broom(), Qt::black);
    view.setActive(true);
    view.setActive(true); // held: still once
    // The trigger counts changes from inactive to active, not calls. The repeated call adds
    // nothing, and only going inactive in between lets the next activation count as the second.
    EXPECT_EQ(view.trigger(), 1);
    EXPECT_TRUE(view.moving());
    view.setActive(false);
    view.setActive(true);
    EXPECT_EQ(view.trigger(), 2);

    // An icon without a move may become active, but nothing starts.
    BrandIconView still(BrandIcon::symbol("star.fill", IconMove::none), Qt::black);
    still.setActive(true);
    EXPECT_FALSE(still.moving());

    desktop->setReducedMotion(true);
    BrandIconView calm(BrandIcon::cassettePlus(), Qt::black);
    // Both cassette views are shown and activated in the same way, so the reduced motion setting
    // is the only thing that can make their reels behave differently.
    calm.show();
    calm.setActive(true);
    EXPECT_EQ(calm.trigger(), 0);
    EXPECT_FALSE(calm.reelsTurning());
    // Has to be switched back before the next view is activated, or its reels would stay still as
    // well.
    desktop->setReducedMotion(false);
    BrandIconView cassette(BrandIcon::cassettePlus(), Qt::black);
    cassette.show();
    cassette.setActive(true);
    EXPECT_TRUE(cassette.reelsTurning());
    cassette.setActive(false);
    EXPECT_FALSE(cassette.reelsTurning());
}

TEST_F(BrandArtTest, TheStarCastsItsShadowOnlyWhileActive)
{
    // Paints through the static function, without a widget, so the two pictures differ in nothing
    // but the active flag.
    auto picture = [](bool active) {
        return drawn(22, 22, [active](QPainter &p) {
            BrandIconView::paint(p, QPointF(0, 0), 1.0, BrandIcon::star(false), Qt::black, active, {}, 0);
        });
    };
    auto darkPixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Red tells shadow from star: the gold has red 255 and a black shadow has red near
                // 0. pixelColor() undoes the premultiplying, so a faint gold edge keeps its high
                // red and is not counted as dark.
                count += c.alpha() > 20 && c.red() < 120 ? 1 : 0;
            }
        return count;
    };
    // Black is passed as the icon colour, so a count of zero also shows that the resting star
    // ignores it and stays gold.
    EXPECT_EQ(darkPixels(picture(false)), 0);
    EXPECT_GT(darkPixels(picture(true)), 0);
    // The gold itself.
    EXPECT_TRUE(near(picture(false).pixelColor(11, 11), QColor(255, 197, 61)));
}

TEST_F(BrandArtTest, EmptySlotsAndDotsTakeTheFullSquare)
{
    const QImage none = drawn(22, 22, [](QPainter &p) { BrandIconView::paint(p, {0, 0}, 1.0, BrandIcon::none(), Qt::black, false, {}, 0); });
    // The limit is 0 here, so even the faintest pixel would give the box a size.
    EXPECT_TRUE(inkBox(none, 0).isEmpty());
    const QImage dot = drawn(22, 22, [](QPainter &p) {
        BrandIconView::paint(p, {0, 0}, 1.0, BrandIcon::colourDot(std::nullopt), Qt::black, false, {}, 0);
    });
    // Only the tint ring: 11 points across, centred, hollow.
    EXPECT_TRUE(QRect(5, 5, 12, 12).contains(inkBox(dot)));
    // A ring of 11 centred in 22 runs from 5.5 to 16.5 and touches the twelve columns 5 to 16. The
    // outermost are partly covered and may fall under the alpha limit, so a width of 10 is enough.
    EXPECT_GE(inkBox(dot).width(), 10);
    EXPECT_EQ(qAlpha(dot.pixel(11, 11)), 0);
}

TEST_F(BrandArtTest, CassetteGeometry)
{
    const QImage still = drawn(16, 16, [](QPainter &p) { paintCassettePlus(p, {0, 0}, 1.0, Qt::black, 0); });
    const QRect box = inkBox(still);
    // The body spans x 0 to 15 and y 4 to 14.5; the plus reaches the top right.
    EXPECT_EQ(box.left(), 0);
    // The body ends at 14.5, so row 14 is about half covered. That is near alpha 127, above the
    // limit of 64, and makes it the last inked row.
    EXPECT_EQ(box.bottom(), 14);
    // The body starts only at y 4, so ink in row 0 must come from the plus.
    EXPECT_EQ(box.top(), 0);
    // With no spin one spoke points straight up from each reel's centre (5.3, 9.3).
    EXPECT_GT(qAlpha(still.pixel(5, 7)), 100);
    // Reels that do not turn stay at zero whatever the time.
    EXPECT_EQ(cassetteReelAngle(false, QDateTime::currentDateTimeUtc()), 0);
    const QDateTime t = fromReferenceSeconds(1000.25);
    // The angle comes from the time alone. At one turn a second, 1000.25 s is a thousand whole
    // turns and a quarter, which leaves 90 degrees.
    EXPECT_NEAR(cassetteReelAngle(true, t), 90, 1e-6);
}

TEST_F(BrandArtTest, TheMagnifiersQuestionMarkIsHeavyAtEightPoints)
{
    EXPECT_EQ(magnifierQuestionFont(1.0).weight(), QFont::ExtraBold);
    EXPECT_EQ(magnifierQuestionFont(1.0).pixelSize(), 8);
    EXPECT_EQ(magnifierQuestionFont(1.25).pixelSize(), 10);
}

TEST_F(BrandArtTest, PixelNoteFillsThirteenCells)
{
    EXPECT_EQ(pixelNoteSize(2), QSizeF(10, 14));
    const QImage note = drawn(10, 14, [](QPainter &p) {
        // drawn() turns antialiasing on, so it is turned off again here. Cells with hard edges are
        // either fully opaque or empty, which the count below depends on.
        p.setRenderHint(QPainter::Antialiasing, false);
        paintPixelNote(p, {0, 0}, 2, Qt::black);
    });
    int filled = 0;
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 10; ++x)
            filled += qAlpha(note.pixel(x, y)) == 255 ? 1 : 0;
    // A cell of size 2 covers 2 by 2 pixels, so thirteen cells fill 52.
    EXPECT_EQ(filled, 13 * 4);
}

TEST_F(BrandArtTest, BlueLogosAreTheResourceItself)
{
    const auto source = resourcePicture(QStringLiteral("Logo"));
    // Stops the test if the resource is missing; otherwise the comparisons below could pass with
    // null on both sides.
    ASSERT_TRUE(source);
    // Compares the pointers, so the blue logo must be the very same picture and not an equal copy.
    EXPECT_EQ(LogoImage::tinted(QStringLiteral("Logo"), AccentChoice::blue), source);
    EXPECT_EQ(LogoImage::tinted(QStringLiteral("Logo")), source); // the current accent is blue
    EXPECT_EQ(LogoImage::tinted(QStringLiteral("NoSuchPicture")), nullptr);
}

TEST_F(BrandArtTest, TintedLogosKeepShapeAndStepsInEveryAccent)
{
    // Counts the pixels still in the logo's blue and collects the brightness steps of the coloured
    // ones. Both results are reset first, so callers may pass variables they have not set.
    auto survey = [](const QImage &image, int &blue, QSet<int> &steps) {
        blue = 0;
        steps.clear();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Edge pixels are skipped, as low coverage makes their colour imprecise.
                if (c.alphaF() <= 0.95)
                    continue;
                float h, s, v;
                c.getHsvF(&h, &s, &v);
                // Greys and near-blacks have no dependable hue, so only clearly coloured pixels
                // are surveyed.
                if (s > 0.35 && v > 0.25) {
                    // Brightness is rounded to tenths: 0.84 becomes step 8 and 0.86 step 9. The
                    // size of the set then tells how many shades there are.
                    steps.insert(int(std::lround(v * 10)));
                    // Qt gives colourless pixels a hue of -1, hence the test for h >= 0. The art
                    // blue (35, 64, 255) has a hue near 0.645, inside the band from 0.595 to
                    // 0.665.
                    if (h >= 0 && std::abs(h - 0.63) <= 0.035)
                        ++blue;
                }
            }
    };
    for (const char *name : {"Logo", "LogoLarge"}) {
        const auto source = resourcePicture(QString::fromLatin1(name));
        ASSERT_TRUE(source);
        EXPECT_GE(source->representations.size(), 3);
        for (AccentChoice accent : allAccentChoices()) {
            // Blue returns the source unchanged, so it would keep its blue pixels and fail the
            // counts below.
            if (accent == AccentChoice::blue)
                continue;
            SCOPED_TRACE(std::string(name) + " " + storedText(accent).toStdString());
            const auto copy = LogoImage::tinted(QString::fromLatin1(name), accent);
            ASSERT_TRUE(copy);
            EXPECT_EQ(copy, LogoImage::tinted(QString::fromLatin1(name), accent)); // kept, not redone
            EXPECT_EQ(copy->size, source->size);
            ASSERT_EQ(copy->representations.size(), source->representations.size());
            // Representations are compared by index, so the tinted copy must keep their order as
            // well as their number.
            for (qsizetype i = 0; i < copy->representations.size(); ++i) {
                const QImage before = source->representations[i].convertToFormat(QImage::Format_ARGB32);
                const QImage after = copy->representations[i].convertToFormat(QImage::Format_ARGB32);
                EXPECT_EQ(after.size(), before.size());
                const QRect a = inkBox(before), b = inkBox(after);
                EXPECT_LE(std::abs(a.left() - b.left()), 1);
                EXPECT_LE(std::abs(a.right() - b.right()), 1);
                EXPECT_LE(std::abs(a.top() - b.top()), 1);
                EXPECT_LE(std::abs(a.bottom() - b.bottom()), 1);
                int blueBefore, blueAfter;
                QSet<int> stepsBefore, stepsAfter;
                survey(before, blueBefore, stepsBefore);
                survey(after, blueAfter, stepsAfter);
                if (QLatin1String(name) == QLatin1String("LogoLarge")) {
                    // Makes sure that the one percent check below really runs for the large logo
                    // instead of falling into the branch for pictures with little blue.
                    EXPECT_GT(blueBefore, 500);
                }
                if (blueBefore > 500) {
                    // At most one percent of the blue may remain, in whole numbers: 1200 blue
                    // pixels before allow 12 after.
                    EXPECT_LE(blueAfter * 100, blueBefore);
                } else {
                    EXPECT_EQ(blueAfter, 0);
                }
                // At least two brightness steps must survive; a logo flattened to one colour would
                // leave a single step.
                EXPECT_GE(stepsAfter.size(), 2);
            }
        }
    }
}

TEST_F(BrandArtTest, RecolouringLeavesClearGreyAndRedPixelsAlone)
{
    QImage image(4, 1, QImage::Format_ARGB32_Premultiplied);
    // setPixel() stores these values as they are in a premultiplied image. With alpha 0 or 255 the
    // premultiplied and the straight form are the same, so no conversion is needed.
    image.setPixel(0, 0, qRgba(0, 0, 0, 0));
    image.setPixel(1, 0, qRgba(128, 128, 128, 255));
    image.setPixel(2, 0, qRgba(215, 38, 61, 255));
    image.setPixel(3, 0, qRgba(35, 64, 255, 255));
    const QImage out = LogoImage::recoloured(image, accentLightBase(AccentChoice::green));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(out.pixel(x, 0), image.pixel(x, 0));
    // The art blue itself becomes the target exactly.
    EXPECT_TRUE(near(QColor::fromRgba(out.pixel(3, 0)), accentLightBase(AccentChoice::green), 1));
    // A half-covered edge pixel keeps its coverage.
    QImage edge(1, 1, QImage::Format_ARGB32_Premultiplied);
    // This is the art blue (35, 64, 255) premultiplied at alpha 128: 35 * 128 / 255 rounds to 18,
    // 64 to 32 and 255 to 128.
    edge.setPixel(0, 0, qRgba(18, 32, 128, 128));
    EXPECT_EQ(qAlpha(LogoImage::recoloured(edge, accentLightBase(AccentChoice::red)).pixel(0, 0)), 128);
}

TEST_F(BrandArtTest, TheLogoViewDrawsAtTheInterfaceScale)
{
    registerResourcePicture(QStringLiteral("TestLogo"), [] {
        Picture picture{QSizeF(40, 20), {}};
        QImage image(40, 20, QImage::Format_ARGB32_Premultiplied);
        // The fill is the art blue, the colour that recolouring turns into the accent exactly, so
        // the drawn pixel can be compared with the accent itself.
        image.fill(QColor(35, 64, 255));
        picture.representations.append(image);
        return picture;
    });
    LogoImage view(QStringLiteral("TestLogo"));
    EXPECT_EQ(view.sizeHint(), QSize(40, 20));
    useScale(1.2);
    // The existing view follows the new scale: 40 * 1.2 is 48 and 20 * 1.2 is 24.
    EXPECT_EQ(view.sizeHint(), QSize(48, 24));
    Tint::shared().change(AccentChoice::red, 0);
    // A size hint does not resize a widget that stands in no layout, so the size is set by hand.
    // Pixel (24, 12) below is then the middle of the logo.
    view.resize(view.sizeHint());
    const QImage image = render(&view);
    EXPECT_TRUE(near(image.pixelColor(24, 12), accentLightBase(AccentChoice::red), 2));
}

} // namespace
} // namespace vellory
