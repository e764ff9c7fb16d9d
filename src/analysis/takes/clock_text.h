#pragma once
#include <QString>

namespace vellory {

// Seconds taken to the nearest whole second, as "1:15" under an hour and "1:02:05" from an
// hour on.
QString momentClockText(double seconds);

} // namespace vellory
