#pragma once
#include "ui/design/tokens/dynamic_colour.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;
class QWidget;

namespace vellory {

// The named palette: navy ink on cream paper in the light appearance, turned round
// in the dark, with the surfaces between them.
struct Theme
{
    // All text, lines, borders and outlines.
    static const DynamicColour ink;
    // The page; also text and marks drawn on ink or accent fills.
    static const DynamicColour paper;
    // Cards, rows and panels on the page.
    static const DynamicColour card;
    // Secondary and danger buttons and similar controls.
    static const DynamicColour buttonFill;
    // Sheets, hint panels, corner cards: surfaces above the page.
    static const DynamicColour panel;
    // Floating cards: drop overlays, the app menu panel, the tour card.
    static const DynamicColour raisedCard;
    // The hard shadow under buttons and cards.
    static const DynamicColour shadowInk;
    // Destructive actions: a red that reads at 4.5:1 as text on the page and under the
    // page colour as a button's fill, in each appearance.
    static const DynamicColour danger;
};

// The colour `widget` stands on: its page's ground (env::ground) in the appearance it is
// drawn in, else the paper.
QColor groundColour(const QWidget *widget);

// A rounded rectangle with continuous (smoothly curved) corners.
QPainterPath continuousRoundedRect(const QRectF &rect, double radius);

// Strokes the shape's border wholly inside its edge: the shape is inset by half the
// line width first, so the border never grows the shape.
void strokeInside(QPainter &painter, const QRectF &rect, double radius, double lineWidth, const QColor &colour);

// The ink border of an outline card, drawn inside `rect`.
void paintOutlineCard(QPainter &painter, const QWidget *context, const QRectF &rect, double lineWidth, double cornerRadius);

// Lays an ink border over `card` (line width and radius in points, already scaled by the
// caller), kept over the card's whole rectangle as it moves and resizes; it takes no clicks.
void outlineCard(QWidget *card, double lineWidth, double cornerRadius);

} // namespace vellory
