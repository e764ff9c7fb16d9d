#include "ui/design/tokens/equal_digits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace vellory {

namespace {

double digitCell(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

} // namespace

// Calls `piece` with each digit alone and each run of other characters whole (so words keep
// their kerning), in order, with where it starts and how wide it is.
template <class Piece>
void eachPiece(const QFontMetricsF &metrics, const QString &text, Piece &&piece)
{
    const double cell = digitCell(metrics);
    double x = 0;
    for (qsizetype at = 0; at < text.size();) {
        if (isDigit(text[at])) {
            piece(x, cell, text.mid(at, 1));
            x += cell;
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < text.size() && !isDigit(text[end]))
            ++end;
        const QString run = text.mid(at, end - at);
        const double width = metrics.horizontalAdvance(run);
        piece(x, width, run);
        x += width;
        at = end;
    }
}

double equalDigitsWidth(const QFontMetricsF &metrics, const QString &text)
{
    double width = 0;
    eachPiece(metrics, text, [&](double, double room, const QString &) { width += room; });
    return width;
}

void drawEqualDigits(QPainter &painter, const QPointF &baseline, const QString &text, const QFontMetricsF &metrics)
{
    eachPiece(metrics, text, [&](double x, double room, const QString &piece) {
        const double advance = metrics.horizontalAdvance(piece);
        painter.drawText(QPointF(baseline.x() + x + (room - advance) / 2, baseline.y()), piece);
    });
}

} // namespace vellory
