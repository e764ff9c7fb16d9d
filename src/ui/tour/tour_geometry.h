#pragma once
// The tour overlay's geometry: where rings may be drawn, whether a spot is in view, the ring
// clipped to the area, and where the card goes. Sizes in points; `s` is the interface scale.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

namespace vellory {

QRectF tourSpotArea(bool memoScreen, bool playbackBar, QSizeF size, double s);
bool tourSpotIsVisible(const QRectF &spot, QSizeF size, double s);
std::optional<QRectF> tourRingClip(const QRectF &spot, double inset, const QRectF &area, double s);
QPointF tourCardCentre(const std::optional<QRectF> &spot, bool centred, QSizeF size, double cardHeight, double s);
// The ring clip's fixed examples at scale `s`.
bool tourRingClipExamples(double s);

} // namespace vellory
