#pragma once
// Digits of equal width in faces whose digits are proportional: each digit takes a cell as
// wide as the face's widest digit, drawn centred in it; other characters keep their own
// advance. Numbers that tick over, and counters such as "1/4" beside "2/4", then keep their
// width and their characters' places.
#include <QString>

class QFontMetricsF;
class QPainter;
class QPointF;

namespace vellory {

// The width `text` takes drawn with equal-width digits.
double equalDigitsWidth(const QFontMetricsF &metrics, const QString &text);
// Draws `text` from `baseline` (its left end) in the painter's font and pen, with digits of
// equal width; `metrics` are the painter's font's.
void drawEqualDigits(QPainter &painter, const QPointF &baseline, const QString &text, const QFontMetricsF &metrics);

} // namespace vellory
