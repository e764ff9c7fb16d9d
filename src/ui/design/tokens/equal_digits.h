#pragma once
// Digits of equal width: a number that ticks over keeps its place and width. Our faces
// space their digits by their shapes, so each digit of a text is set in a cell as wide as
// the face's widest digit, centred in it; every other character keeps its own advance.
#include <QFontMetricsF>
#include <QPointF>
#include <QString>

class QPainter;

namespace vellory {

// The width of the widest digit of the face.
double digitCell(const QFontMetricsF &metrics);
// The width `text` takes with its digits in cells.
double equalDigitsWidth(const QFontMetricsF &metrics, const QString &text);
// Draws `text` in the painter's font and pen, its baseline's left end at `origin`.
void drawEqualDigits(QPainter &painter, const QPointF &origin, const QString &text);

} // namespace vellory
