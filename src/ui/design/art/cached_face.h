#pragma once
// A widget's drawn face kept as a picture: rows of a long list share one look, so the
// rounded shapes, shadows and outlines are drawn once per size, scale and colours.
#include <QString>
#include <functional>

class QPainter;
class QWidget;

namespace vellory {

// Paints at (0, 0) the picture kept under `key` (with the widget's size and pixel ratio
// added), drawing it first with `draw` when none is kept. `key` names everything else the
// face depends on: colours, scale, state.
void paintCachedFace(QPainter &painter, const QWidget *widget, const QString &key, const std::function<void(QPainter &)> &draw);

} // namespace vellory
