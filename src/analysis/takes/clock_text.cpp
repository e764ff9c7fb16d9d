/*
 * Turns seconds into clock text, rounding first and picking the layout from the rounded value.
 */
#include "analysis/takes/clock_text.h"

#include <cmath>

namespace vellory {

QString momentClockText(double seconds)
{
    const long long whole = std::llround(seconds);
    // Tested after rounding, so 3599.6 reads "1:00:00".
    if (whole < 3600)
        return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
    return QString::asprintf("%lld:%02lld:%02lld", whole / 3600, whole % 3600 / 60, whole % 60);
}

} // namespace vellory
