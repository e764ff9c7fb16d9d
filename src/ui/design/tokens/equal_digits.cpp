/*
 * Measures and draws text whose digits sit in equal cells. Both functions walk the text the same
 * way, run by run between digits, so the measured width matches what is drawn; a change to one
 * walk is needed in the other too.
 */
#include "ui/design/tokens/equal_digits.h"

#include <QPainter>
#include <algorithm>

namespace vellory {

namespace {
// Only ASCII digits get a cell; digits of other scripts keep their own advance.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

double equalDigitsWidth(const QFontMetricsF &metrics, const QString &text)
{
    const double cell = digitCell(metrics);
    double width = 0;
    qsizetype run = 0; // characters since the last digit, measured together (kerning and pairs)
    // Goes one step past the last character so that text after the last digit is counted. "a12b"
    // adds "a", a cell, an empty run, a cell, then "b".
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isDigit(text[i]))
            continue;
        width += metrics.horizontalAdvance(text.mid(run, i - run));
        if (i < text.size())
            width += cell;
        run = i + 1;
    }
    return width;
}

void drawEqualDigits(QPainter &painter, const QPointF &origin, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const double cell = digitCell(metrics);
    double x = origin.x();
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isDigit(text[i]))
            continue;
        const QString between = text.mid(run, i - run);
        if (!between.isEmpty()) {
            painter.drawText(QPointF(x, origin.y()), between);
            x += metrics.horizontalAdvance(between);
        }
        if (i < text.size()) {
            const QString digit(text[i]);
            // A digit 6 wide in a cell of 8 starts 1 to the right, yet x moves on by the full 8.
            painter.drawText(QPointF(x + (cell - metrics.horizontalAdvance(digit)) / 2, origin.y()), digit);
            x += cell;
        }
        run = i + 1;
    }
}

} // namespace vellory
