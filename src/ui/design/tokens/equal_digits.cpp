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

double equalDigitsWidth(const QFontMetricsF &metrics, const QString &text)
{
    const double cell = digitCell(metrics);
    double width = 0;
    for (const QChar c : text)
        width += isDigit(c) ? cell : metrics.horizontalAdvance(c);
    return width;
}

void drawEqualDigits(QPainter &painter, const QPointF &baseline, const QString &text, const QFontMetricsF &metrics)
{
    const double cell = digitCell(metrics);
    double x = baseline.x();
    for (const QChar c : text) {
        const double advance = metrics.horizontalAdvance(c);
        const double room = isDigit(c) ? cell : advance;
        painter.drawText(QPointF(x + (room - advance) / 2, baseline.y()), QString(c));
        x += room;
    }
}

} // namespace vellory
