/*
 * Computes window frames and sizes from rectangles the caller passes in, without touching a window
 * itself. Opening the main window, undoing a fill and placing the guide window share one pattern:
 * a remembered frame is used if it passes a test, otherwise a new one is fitted to a usable area.
 * The main and guide windows test a saved frame with the same title strip check. The example
 * functions run the rules on fixed numbers and fail at the first mismatch. The only changeable
 * state is a flag, which the rules here do not read.
 */
#include "app/window_frame.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

// Halves go outwards on both sides of zero: 166.5 gives 167 and -99.5 gives -100.
int roundHalfAway(double value) { return int(std::round(value)); }

// Kept as a double because the middle of an odd width falls on a half point, which QRect::center()
// would lose.
double midX(const QRect &r) { return r.x() + r.width() / 2.0; }
double midY(const QRect &r) { return r.y() + r.height() / 2.0; }
// Exclusive right and bottom edges (QRect's own are one short).
int maxX(const QRect &r) { return r.x() + r.width(); }
int maxY(const QRect &r) { return r.y() + r.height(); }

// The overlap must be at least 200 by 28 on a single screen; parts on two screens are not added
// up. A frame narrower than 200 therefore never passes, nor does anything with an empty screen
// list.
bool titleStripOnAScreen(const QRect &frame, const QList<QRect> &screens)
{
    const QRect strip(frame.x(), frame.y(), frame.width(), 56);
    for (const QRect &screen : screens) {
        const QRect meet = strip.intersected(screen);
        if (meet.width() >= 200 && meet.height() >= 28)
            return true;
    }
    return false;
}

} // namespace

bool &framesUnconstrained()
{
    static bool unconstrained = false;
    return unconstrained;
}

// Nothing is clamped here: a size larger than `visible` sticks out equally on both sides, so
// callers limit the size first.
QRect centredFrame(const QRect &visible, const QSize &size)
{
    return QRect(roundHalfAway(midX(visible) - size.width() / 2.0), roundHalfAway(midY(visible) - size.height() / 2.0),
                 size.width(), size.height());
}

QRect centredMainWindowFrame(const QRect &visible)
{
    // Each axis is settled on its own. A width of 1512 gives max(1210, 1280) = 1280, 2560 gives
    // 2048, and 1180 gives 1180, since the lower bound is itself capped at the area.
    const int width = std::max(roundHalfAway(0.8 * visible.width()), std::min(visible.width(), 1280));
    const int height = std::max(roundHalfAway(0.8 * visible.height()), std::min(visible.height(), 820));
    return centredFrame(visible, QSize(width, height));
}

bool windowPlaceExamplesHold(const MainFrameRule &rule)
{
    // Laptops (80% is under 1280 by 820), large screens (80%), small ones (all of it).
    const struct
    {
        QRect visible, frame;
    } screens[] = {{{0, 70, 1512, 855}, {116, 88, 1280, 820}},
                   {{0, 38, 1512, 944}, {116, 100, 1280, 820}},
                   {{0, 25, 1440, 875}, {80, 53, 1280, 820}},
                   {{0, 30, 1920, 1050}, {192, 135, 1536, 840}},
                   {{0, 25, 2560, 1415}, {256, 167, 2048, 1132}},
                   {{0, 25, 1280, 775}, {0, 25, 1280, 775}},
                   {{0, 0, 2560, 1415}, {256, 142, 2048, 1132}},
                   {{0, 0, 1920, 1055}, {192, 106, 1536, 844}},
                   {{0, 25, 1180, 700}, {0, 25, 1180, 700}},
                   {{1512, -200, 1280, 1024}, {1512, -98, 1280, 820}}};
    for (const auto &screen : screens) {
        const QRect frame = rule(std::nullopt, {screen.visible}, screen.visible);
        if (frame != screen.frame || !screen.visible.contains(frame))
            return false;
        // Rounding the origin can shift the middle by half a point: a height of 1132 in 1415
        // starts at 167 instead of 166.5.
        if (std::abs(midX(frame) - midX(screen.visible)) > 0.5 || std::abs(midY(frame) - midY(screen.visible)) > 0.5)
            return false;
    }
    // A saved frame: kept where its title strip is on the screen, else pulled back onto it;
    // one smaller than 980 by 640 grows to that.
    const QRect laptop(0, 70, 1512, 855);
    const struct
    {
        QRect saved, frame;
    } savedFrames[] = {{{212, 131, 1100, 700}, {212, 131, 1100, 700}},
                       {{3000, 200, 1100, 700}, {412, 200, 1100, 700}},
                       {{100, 100, 300, 200}, {100, 100, 980, 640}}};
    for (const auto &c : savedFrames)
        if (rule(c.saved, {laptop}, laptop) != c.frame)
            return false;
    return true;
}

bool windowPlaceExamplesHold() { return windowPlaceExamplesHold(restoredMainWindowFrame); }

QRect restoredMainWindowFrame(const std::optional<QRect> &saved, const QList<QRect> &screens, const QRect &visible)
{
    if (!saved)
        return centredMainWindowFrame(visible);
    // Growing comes first, so the checks below judge the size the window will really have.
    const QSize size(std::max(saved->width(), 980), std::max(saved->height(), 640));
    // A saved frame larger than the screen is not one the user chose: open as on a first launch.
    if (size.width() > visible.width() || size.height() > visible.height())
        return centredMainWindowFrame(visible);
    if (titleStripOnAScreen(QRect(saved->topLeft(), size), screens))
        return QRect(saved->topLeft(), size);
    const int width = std::min(visible.width(), size.width());
    const int height = std::min(visible.height(), size.height());
    // The left edge is applied first, then the right. The size fits by now, so both hold: x 3000
    // with width 1100 on a 1512 wide area becomes 412.
    const int x = std::min(maxX(visible) - width, std::max(visible.x(), saved->x()));
    const int y = std::min(maxY(visible) - height, std::max(visible.y(), saved->y()));
    return QRect(x, y, width, height);
}

QSize floatingSize(const QRect &visible, const std::optional<QSize> &saved)
{
    const int w = visible.width(), h = visible.height();
    QSize base(1280, 820);
    // A saved size within 12 points of the area on both axes, or beyond it, counts as a filling
    // window and is passed over.
    if (saved && (saved->width() < w - 12 || saved->height() < h - 12))
        base = *saved;
    else if (w < 1280 || h < 820)
        base = QSize(std::min(w - 80, 1280), std::min(h - 60, 820));
    // The area is the outer limit, so it wins over the 980 by 640 minimum on a small screen.
    return QSize(std::min(w, std::max(980, base.width())), std::min(h, std::max(640, base.height())));
}

bool looksTiled(const QRect &frame, const QRect &visible)
{
    constexpr int tolerance = 12;
    const int dL = std::abs(frame.x() - visible.x());
    const int dR = std::abs(maxX(frame) - maxX(visible));
    const int dT = std::abs(frame.y() - visible.y());
    const int dB = std::abs(maxY(frame) - maxY(visible));
    const bool side = dL <= tolerance || dR <= tolerance;
    const bool end = dT <= tolerance || dB <= tolerance;
    // Full height against a side counts at any width, so halves and thirds both pass; the next
    // test does the same for full width.
    if (dT <= tolerance && dB <= tolerance && side)
        return true;
    if (dL <= tolerance && dR <= tolerance && end)
        return true;
    if (!side || !end)
        return false;
    // What remains touches a corner and must be about a quarter. The limits never drop below the
    // 980 by 640 minimum plus tolerance, since a window may be unable to shrink to a real quarter:
    // on 1512 by 878 they are 992 and 652.
    const double halfH = visible.height() / 2.0;
    const double widthLimit = std::max(980.0, visible.width() / 2.0) + tolerance;
    const double heightLimit = halfH > 640 ? halfH + tolerance : 652;
    return frame.width() <= widthLimit && frame.height() <= heightLimit;
}

bool framesNearlyEqual(const QRect &a, const QRect &b)
{
    // Sides are whole numbers, so a difference under 1 means equal; one point off already counts
    // as different.
    return std::abs(a.x() - b.x()) < 1 && std::abs(a.y() - b.y()) < 1 && std::abs(a.width() - b.width()) < 1
           && std::abs(a.height() - b.height()) < 1;
}

QRect fillToggleTarget(const QRect &frame, const QRect &visible, const std::optional<QRect> &beforeFill,
                       const std::optional<QSize> &savedFloating)
{
    if (!framesNearlyEqual(frame, visible))
        return visible;
    // A remembered frame equal to the full area is refused, as the toggle would then change
    // nothing. Only its size is checked; its position is returned as it was.
    if (beforeFill && !framesNearlyEqual(*beforeFill, visible) && beforeFill->width() <= visible.width() + 1
        && beforeFill->height() <= visible.height() + 1)
        return *beforeFill;
    return centredFrame(visible, floatingSize(visible, savedFloating));
}

bool snappedWindowExamplesHold()
{
    const QRect visible(0, 70, 1512, 878);
    const QRect leftHalf(0, 70, 756, 878);
    const QRect rightHalf(756, 70, 756, 878);
    const QRect floating(200, 150, 1100, 700);
    // With nothing remembered, 1280 by 820 lands at x 756 - 640 = 116 and y 509 - 410 = 99.
    return looksTiled(leftHalf, visible) && looksTiled(rightHalf, visible) && !looksTiled(floating, visible) &&
           fillToggleTarget(leftHalf, visible, std::nullopt, std::nullopt) == visible &&
           fillToggleTarget(visible, visible, leftHalf, std::nullopt) == leftHalf &&
           fillToggleTarget(visible, visible, std::nullopt, std::nullopt) == QRect(116, 99, 1280, 820) &&
           fillToggleTarget(visible, visible, std::nullopt, QSize(1100, 700)) == QRect(206, 159, 1100, 700);
}

std::optional<QRect> parseFrameText(const QString &text)
{
    // Only the origin may carry a minus sign, and the anchors reject any text around the braces.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^\s*\{\s*\{\s*(-?\d+(?:\.\d+)?)\s*,\s*(-?\d+(?:\.\d+)?)\s*\}\s*,\s*\{\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*\}\s*\}\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        v[i] = m.captured(i + 1).toDouble();
        // Far beyond any screen: garbage, not a frame.
        if (!std::isfinite(v[i]) || std::abs(v[i]) > 1e6)
            return std::nullopt;
    }
    // Tested before rounding, so 0.6 is refused although it would round to 1.
    if (v[2] < 1 || v[3] < 1)
        return std::nullopt;
    return QRect(roundHalfAway(v[0]), roundHalfAway(v[1]), roundHalfAway(v[2]), roundHalfAway(v[3]));
}

std::optional<QSize> parseSizeText(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*\{\s*(\d+(?:\.\d+)?)\s*,\s*(\d+(?:\.\d+)?)\s*\}\s*$)"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const double w = m.captured(1).toDouble(), h = m.captured(2).toDouble();
    // The upper bound also keeps the conversion to int in range.
    if (w < 1 || h < 1 || w > 1e6 || h > 1e6)
        return std::nullopt;
    return QSize(roundHalfAway(w), roundHalfAway(h));
}

QString frameText(const QRect &frame)
{
    // Whole numbers in the form parseFrameText accepts, so a frame with sides of at least 1 and
    // values up to a million reads back unchanged.
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

QString sizeText(const QSize &size) { return QStringLiteral("{%1, %2}").arg(size.width()).arg(size.height()); }

QPoint settingsOrigin(const QSize &size, const QRect &main, const std::optional<QRect> &visible)
{
    const int x0 = roundHalfAway(midX(main) - size.width() / 2.0);
    const int y0 = roundHalfAway(midY(main) - size.height() / 2.0);
    if (!visible)
        return QPoint(x0, y0);
    // The upper limit is itself held at the area's left edge, so a window wider than the area
    // lands there. For example, width 600 centred on 1400 in a 1512 wide area moves from 1100 to
    // 912.
    const int x = std::min(std::max(visible->x(), maxX(*visible) - size.width()), std::max(x0, visible->x()));
    const int y = std::min(std::max(visible->y(), maxY(*visible) - size.height()), std::max(y0, visible->y()));
    return QPoint(x, y);
}

QRect guideWindowFrame(const std::optional<QRect> &saved, const QList<QRect> &screens, const QRect &primary,
                       const QSize &size, const std::optional<QRect> &main)
{
    // A stored frame that passes is returned whole, so `size` matters only for a new placement.
    if (saved && titleStripOnAScreen(*saved, screens))
        return *saved;
    const QSize shown(std::min(size.width(), primary.width()), std::min(size.height(), primary.height()));
    // A main window whose title strip is not well inside `primary` is ignored, and the guide is
    // centred on the area instead.
    const QRect around = main && titleStripOnAScreen(*main, {primary}) ? *main : primary;
    return QRect(settingsOrigin(shown, around, primary), shown);
}

} // namespace vellory
