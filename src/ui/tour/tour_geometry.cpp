/*
 * Works out, from plain rectangles and sizes, where the tour may draw its ring and where its card
 * goes. A caller takes the free area, checks that enough of the spot is in view, clips the ring to
 * the area and hands the result to the card placement. An empty ring is a normal outcome, for
 * which the card has its own position.
 */
#include "ui/tour/tour_geometry.h"

#include <algorithm>
#include <cmath>

namespace vellory {

QRectF tourSpotArea(bool memoScreen, bool playbackBar, QSizeF size, double s)
{
    // At scale 1 a 1000 × 700 window with the playback bar, off the memo screen, leaves y 76 to
    // 616; the unscaled 4 point inset makes that (4, 80, 992, 532).
    const double top = memoScreen ? 0 : 76 * s;
    const double bottom = playbackBar ? 84 * s : 0;
    return QRectF(0, top, size.width(), std::max(size.height() - top - bottom, 0.0)).adjusted(4, 4, -4, -4);
}

bool tourSpotIsVisible(const QRectF &spot, QSizeF size, double s)
{
    const QRectF visible(0, 76 * s, size.width(), std::max(size.height() - 76 * s, 0.0));
    const QRectF part = spot.intersected(visible);
    if (part.isEmpty())
        return false;
    // A quarter of each side must show, but never more than 60 is asked: a 300 × 200 spot needs 60
    // across and 50 down.
    return part.width() >= std::min(spot.width() / 4, 60.0) && part.height() >= std::min(spot.height() / 4, 60.0);
}

std::optional<QRectF> tourRingClip(const QRectF &spot, double inset, const QRectF &area, double s)
{
    const QRectF a = spot.adjusted(inset, inset, -inset, -inset);
    const QRectF b = area.adjusted(16 * s, 16 * s, -16 * s, -16 * s);
    const QRectF ring = a.intersected(b);
    // A sliver under 8 in either direction counts as no ring.
    if (ring.isEmpty() || ring.width() < 8 || ring.height() < 8)
        return std::nullopt;
    return ring;
}

// Tries the places in a fixed order: window centre, bottom when there is no spot, inside a spot
// taller than 60 % of the window, below, above, then beside. At scale 1 in a 700 high window, a
// spot ending at 300 and a card 176 high need 300 + 14 + 176 + 16 = 506, so the card goes below,
// centred at y 402.
QPointF tourCardCentre(const std::optional<QRectF> &spot, bool centred, QSizeF size, double ch, double s)
{
    const double m = 16 * s, g = 14 * s, cw = 360 * s;
    const double W = size.width(), H = size.height();
    double x = 0, y = 0;
    if (centred) {
        x = W / 2;
        y = H / 2;
    } else if (!spot) {
        x = W / 2;
        y = H - ch / 2 - 40 * s;
    } else if (spot->height() > 0.6 * H) {
        x = spot->center().x();
        y = spot->bottom() - ch / 2 - 24 * s;
    } else if (H >= spot->bottom() + g + ch + m) {
        x = spot->center().x();
        y = spot->bottom() + g + ch / 2;
    } else if (spot->top() - g - ch - m >= 0) {
        x = spot->center().x();
        y = spot->top() - g - ch / 2;
    } else {
        y = spot->center().y();
        x = W >= spot->right() + g + cw + m ? spot->right() + g + cw / 2 : spot->left() - g - cw / 2;
    }
    // The lower bound is applied last, so in a window too small for the card its left and top
    // margins win.
    x = std::max(std::min(x, W - cw / 2 - m), cw / 2 + m);
    y = std::max(std::min(y, H - ch / 2 - m), ch / 2 + m);
    return {x, y};
}

const TourGlowLook &tourGlowLook()
{
    static const TourGlowLook look;
    return look;
}

bool tourRingClipExamples(double s)
{
    const QRectF area(4, 80, 1000, 600);
    const auto close = [](const std::optional<QRectF> &r, const QRectF &want) {
        return r && std::abs(r->x() - want.x()) < 1e-9 && std::abs(r->y() - want.y()) < 1e-9 &&
               std::abs(r->width() - want.width()) < 1e-9 && std::abs(r->height() - want.height()) < 1e-9;
    };
    if (!close(tourRingClip(QRectF(100, 200, 300, 200), 0, area, s), QRectF(100, 200, 300, 200)))
        return false;
    // At scale 1 the inset spot is (16, 126, 976, 46) and the inset area spans x 20 to 988: the
    // area cuts the sides, the spot gives the height.
    if (!close(tourRingClip(QRectF(0, 110, 1008, 78), 16, area, s), QRectF(4 + 16 * s, 126, 1000 - 32 * s, 46)))
        return false;
    return !tourRingClip(QRectF(100, 900, 300, 200), 0, area, s).has_value();
}

} // namespace vellory
