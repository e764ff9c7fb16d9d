#pragma once
// The frames the header check sets and expects on a screen's usable area (screen
// coordinates, origin top left, whole points), and its judgement of the slowest trip.
#include <QRect>
#include <QSize>
#include <optional>

namespace vellory {

// 1100 by 700, 140 in from the area's left and 60 down from its top.
QRect headerHomeFrame(const QRect &usable);
// The area's left half: at least 980 wide, its whole height.
QRect headerLeftHalf(const QRect &usable);
// The size a window floats at, centred (halves away from zero).
QRect headerMiddleFrame(const QRect &usable, const std::optional<QSize> &savedFloating);
// The trip takes 200 ms: the slowest seen is at least 1 and at most 400 ms.
bool headerTripHolds(int slowestMs);

} // namespace vellory
