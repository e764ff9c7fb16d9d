#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace vellory::menu_geometry {

// Placement of the menu cards, in screen coordinates with the origin at the top left
// and y growing downwards. `s` is the interface scale; `visible` is the screen's
// available area (an unbounded rectangle when there is no screen).

// The corner of a card that faces the point or row it hangs from.
enum class Anchor { topLeading, topTrailing, bottomLeading, bottomTrailing };

struct Placed
{
    QRectF card;
    Anchor anchor = Anchor::topLeading;
};

QRectF unboundedArea();

// The root card at opening point `p`: below and right of it, flipped left at the right
// edge and above at the bottom edge. With a row to light (`rowOffset`: the row's distance
// from the card's top), the row's middle sits at p.y and the card starts 24 × s left of p,
// kept 4 points inside the area (the top and left limits win).
Placed placeRoot(QPointF p, QSizeF size, QRectF visible, std::optional<double> rowOffset, double s);

// The side card beside parent row `rowOffset` of `rootCard`: its first row level with the
// parent row (raised by the find field when searchable), overlapping the root by 2 points,
// on the left when the right has no room; kept 4 points inside the area vertically.
Placed placeSide(QRectF rootCard, double rowOffset, QSizeF size, bool searchable, QRectF visible, double s);

// A panel is its card plus 3 × s to the right and below for the hard shadow.
QRectF panelFrame(QRectF card, double s);
QRectF cardFrame(QRectF panel, double s);

// Whether a move from `from` to `to` heads for the side card: far enough sideways towards
// it and inside the triangle from just behind `from` to the card's near edge stretched by
// 6 × s above and below.
bool isAiming(std::optional<QPointF> from, QPointF to, double tolerance, QRectF side, std::optional<QRectF> root,
              double s);

} // namespace vellory::menu_geometry
