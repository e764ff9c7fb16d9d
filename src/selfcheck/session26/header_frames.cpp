/*
 * Plain arithmetic on the usable area passed in; the centred frame alone leans on shared window
 * code.
 */
#include "selfcheck/session26/header_frames.h"

#include "app/window_frame.h"

#include <algorithm>

namespace vellory {

QRect headerHomeFrame(const QRect &usable) { return QRect(usable.x() + 140, usable.y() + 60, 1100, 700); }

QRect headerLeftHalf(const QRect &usable)
{
    // An area 1600 wide gives 980, not 800; from 1960 up it is a true half.
    return QRect(usable.x(), usable.y(), std::max(980, usable.width() / 2), usable.height());
}

QRect headerMiddleFrame(const QRect &usable, const std::optional<QSize> &savedFloating)
{
    return centredFrame(usable, floatingSize(usable, savedFloating));
}

bool headerTripHolds(int slowestMs) { return slowestMs >= 1 && slowestMs <= 400; }

} // namespace vellory
