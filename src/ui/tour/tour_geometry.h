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

// The ring's glow, in points at scale 1: an edge inside the ring at a share of the accent,
// a blurred halo outside it, and the breathing of the whole between two opacities.
struct TourGlowLook
{
    double edgeWidth = 2;
    double edgeOpacity = 0.6;
    double blurRadius = 7; // the halo's blur: twice this across
    double dimmest = 0.55;
    double brightest = 1.0;
    int oneWayMs = 1200; // there and back again is a breath
    double still = 0.8;  // with Reduce Motion
};
const TourGlowLook &tourGlowLook();

} // namespace vellory
