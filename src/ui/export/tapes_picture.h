#pragma once
// "Tapes": the picture beside a finished export, drawn rather than shipped: a tumble of
// cassettes on a warm ground, filling whatever rectangle it is given.
#include <QRectF>

class QPainter;

namespace vellory {

void paintTapesPicture(QPainter &painter, const QRectF &rect, bool dark);

} // namespace vellory
