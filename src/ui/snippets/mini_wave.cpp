/*
 * Turns the levels of one stretch of a recording into bar rectangles and paints them.
 * miniWaveShape() works out the geometry from the origin without a painter; paintMiniWave() shifts
 * it into the target area and picks the colour by whether levels were at hand.
 */
#include "ui/snippets/mini_wave.h"

#include <QPainter>
#include <algorithm>

namespace vellory {

MiniWaveShape miniWaveShape(const std::vector<float> &levels, double duration, double from, double to,
                            double width, double height, double s)
{
    MiniWaveShape shape;
    if (levels.empty() || !(duration > 0)) {
        shape.placeholder = true;
        shape.bars.push_back(QRectF(0, height / 2 - 1 * s, width, 2 * s));
        return shape;
    }
    // Each bar is 2 points wide with a gap of 1: a width of 174 at scale 1 gives 58 columns.
    const double pitch = 3 * s;
    int columns = int(width / pitch);
    if (columns < 2)
        columns = 1;
    const qint64 n = qint64(levels.size());
    for (int i = 0; i < columns; ++i) {
        const double t0 = from + double(i) / columns * (to - from);
        const double t1 = from + double(i + 1) / columns * (to - from);
        qint64 j0 = qint64(t0 / duration * double(n));
        qint64 j1 = qint64(t1 / duration * double(n));
        // A column can span less than one level: with 100 levels over 200 seconds, a 0.1 second
        // column starts and ends on the same index. Widening it to one level keeps the range for
        // max_element from being empty.
        if (j1 <= j0)
            j1 = j0 + 1;
        if (j0 >= n || j1 <= 0)
            continue; // past the levels' end
        j1 = std::min(j1, n);
        j0 = std::max<qint64>(j0, 0);
        const float peak = *std::max_element(levels.begin() + j0, levels.begin() + j1);
        // Silence still shows as a dot as tall as the bar is wide.
        const double h = std::max(2 * s, double(peak) * height);
        shape.bars.push_back(QRectF(i * pitch, (height - h) / 2, 2 * s, h));
    }
    return shape;
}

void paintMiniWave(QPainter &painter, const QRectF &area, const std::vector<float> &levels, double duration,
                   double from, double to, const QColor &colour, const QColor &ink, double s)
{
    const MiniWaveShape shape = miniWaveShape(levels, duration, from, to, area.width(), area.height(), s);
    QColor fill = colour;
    if (shape.placeholder) {
        fill = ink;
        fill.setAlphaF(0.2f);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    for (const QRectF &bar : shape.bars)
        painter.drawRoundedRect(bar.translated(area.topLeft()), 1 * s, 1 * s);
    painter.restore();
}

} // namespace vellory
