#pragma once
#include <QRectF>

class QPainter;
class QWidget;

namespace vellory {

// Whether hard shadows inside `widget` are hidden (env::withoutHardShadow).
bool hardShadowsHidden(const QWidget *widget);

// The hard shadow under a shape resting at `rect`: the same continuous rounded
// rectangle filled with Theme::shadowInk and moved (depth, depth), unblurred. Nothing
// is drawn when `on` is false or shadows are hidden; the caller keeps its place.
void paintHardShadow(QPainter &painter, const QWidget *context, const QRectF &rect, double depth, double radius, bool on = true);

} // namespace vellory
