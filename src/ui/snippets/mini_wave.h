#pragma once
// A small picture of a stretch of a memo: thin rounded bars, one per column, each as tall as
// the loudest overview level in its share of the stretch; a flat line while no levels are at
// hand. Sizes are in points already multiplied by the interface scale `s`.
#include <QColor>
#include <QRectF>
#include <vector>

class QPainter;

namespace vellory {

struct MiniWaveShape
{
    bool placeholder = false;
    std::vector<QRectF> bars; // or the one flat line, when `placeholder`
};

// `levels` cover the whole recording of `duration` seconds evenly; the stretch is
// `from`..`to` seconds; the drawing is `width` × `height` with its origin at 0, 0.
MiniWaveShape miniWaveShape(const std::vector<float> &levels, double duration, double from, double to,
                            double width, double height, double s);

// Draws the shape in `area`: bars in `colour`, the flat line in `ink` at 20 % opacity.
void paintMiniWave(QPainter &painter, const QRectF &area, const std::vector<float> &levels, double duration,
                   double from, double to, const QColor &colour, const QColor &ink, double s);

} // namespace vellory
