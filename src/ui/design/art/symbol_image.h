#pragma once
#include <QColor>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;

namespace vellory {

// The app's named symbols, drawn in code (the desktop has no symbol set of its own).
// A symbol fills `box` (its em square at the symbol font size) in one colour.
using SymbolPainter = std::function<void(QPainter &painter, const QRectF &box, const QColor &colour)>;

// Adds or replaces a symbol; the screens that use a symbol register its drawing.
void registerSymbol(const QString &name, SymbolPainter painter);
bool hasSymbol(const QString &name);
// Draws the named symbol; an unknown name draws nothing and answers false.
bool paintSymbol(QPainter &painter, const QString &name, const QRectF &box, const QColor &colour);
// Line symbols: `draw` strokes in `colour` with round ends at a weight that reads at 13 points
// (a tenth of the box); it is handed the box's width.
void strokeSymbol(QPainter &painter, const QRectF &box, const QColor &colour,
                  const std::function<void(QPainter &, double)> &draw);

} // namespace vellory
