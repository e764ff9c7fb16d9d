#pragma once
#include <QEasingCurve>

namespace vellory {

// The desktop's Reduce Motion setting: fades are skipped, icons do not move, layers
// stand still and a pressed button dims instead of sinking. Off when the desktop
// does not say.
bool reduceMotion();

// The timing curves the interface moves on, the standard cubic Béziers:
// ease-in-ease-out (0.42, 0, 0.58, 1), ease-out (0, 0, 0.58, 1) and ease-in (0.42, 0, 1, 1).
QEasingCurve easeInEaseOut();
QEasingCurve easeOut();
QEasingCurve easeIn();

} // namespace vellory
