/*
 * Works out where menu cards go and whether the pointer is heading for the side card, from its
 * arguments alone and with no stored state. Cards are placed inside the area `v`, with a margin,
 * and the anchor names the corner they grow from. panelFrame() and cardFrame() convert between a
 * card and its window, which is 3 × s larger at the right and bottom.
 */
#include "ui/menus/menu_geometry.h"

#include <algorithm>

namespace vellory::menu_geometry {

namespace {
constexpr double kScreenMargin = 4;
constexpr double kGap = 1;
constexpr double kOverlap = 2;
} // namespace

QRectF unboundedArea() { return QRectF(-1e9, -1e9, 2e9, 2e9); }

Placed placeRoot(QPointF p, QSizeF size, QRectF v, std::optional<double> rowOffset, double s)
{
    const double w = size.width(), h = size.height();
    Placed placed;
    if (rowOffset) {
        double x = p.x() - 24 * s;
        double top = p.y() - *rowOffset - 16 * s;
        x = std::max(x, v.left() + kScreenMargin);
        // The top limit is applied last, so a card taller than the area keeps its top in view.
        top = std::min(top, v.bottom() - kScreenMargin - h);
        x = std::min(x, v.right() - w - kScreenMargin);
        top = std::max(top, v.top() + kScreenMargin);
        placed.card = QRectF(x, top, w, h);
        return placed;
    }
    double x = p.x() + kGap;
    double top = p.y() + kGap;
    bool flippedLeft = false;
    // With the area's right edge at 1000, a card 240 wide opened at x = 900 would end at 1141,
    // past 996, so it flips to start at 659.
    if (x + w > v.right() - kScreenMargin) {
        x = p.x() - kGap - w;
        flippedLeft = true;
        placed.anchor = Anchor::topTrailing;
    }
    if (top + h > v.bottom() - kScreenMargin) {
        top = p.y() - kGap - h;
        placed.anchor = flippedLeft ? Anchor::bottomTrailing : Anchor::bottomLeading;
    }
    placed.card = QRectF(x, top, w, h);
    return placed;
}

Placed placeSide(QRectF rootCard, double rowOffset, QSizeF size, bool searchable, QRectF v, double s)
{
    const double w = size.width(), h = size.height();
    Placed placed;
    // Lines the side menu's first row up with its parent row; a find field above the rows moves
    // the card up by 36 × s more.
    double top = rootCard.top() + rowOffset - 6 * s;
    if (searchable)
        top -= 36 * s;
    double x = rootCard.right() - kOverlap;
    if (x + w > v.right() - kScreenMargin) {
        x = rootCard.left() - w + kOverlap;
        placed.anchor = Anchor::topTrailing;
    }
    top = std::min(top, v.bottom() - kScreenMargin - h);
    top = std::max(top, v.top() + kScreenMargin);
    placed.card = QRectF(x, top, w, h);
    return placed;
}

QRectF panelFrame(QRectF card, double s) { return card.adjusted(0, 0, 3 * s, 3 * s); }

QRectF cardFrame(QRectF panel, double s) { return panel.adjusted(0, 0, -3 * s, -3 * s); }

// Tests whether t lies in the triangle from just behind `from` to the side card's near edge,
// stretched by 6 × s at both ends.
bool isAiming(std::optional<QPointF> from, QPointF t, double tolerance, QRectF side, std::optional<QRectF> root,
              double s)
{
    if (!from)
        return false;
    const QPointF f = *from;
    const bool toRight = root ? side.center().x() > root->center().x() : side.center().x() > 0;
    double edgeX = 0;
    QPointF apex;
    if (toRight) {
        // Progress towards the card must reach the tolerance: with 5, a move of 4 is no aim.
        if (t.x() - f.x() < tolerance)
            return false;
        edgeX = side.left();
        apex = QPointF(f.x() - 3 * s, f.y());
    } else {
        if (t.x() - f.x() > -tolerance)
            return false;
        edgeX = side.right();
        apex = QPointF(f.x() + 3 * s, f.y());
    }
    const QPointF a = apex, b(edgeX, side.top() - 6 * s), c(edgeX, side.bottom() + 6 * s);
    auto cross = [](QPointF p, QPointF q, QPointF r) {
        return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    };
    const double d1 = cross(a, b, t), d2 = cross(b, c, t), d3 = cross(c, a, t);
    // Inside the triangle the three cross products share a sign; a zero, on an edge, still counts
    // as inside.
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

} // namespace vellory::menu_geometry
