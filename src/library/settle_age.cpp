/*
 * Tests a file's age against a two or three second limit.
 */
#include "library/settle_age.h"

namespace vellory {

bool stillBeingWritten(double ageSeconds, bool mustWaitLonger)
{
    // Comparisons with NaN are false, so the negated >= gives true for it.
    return !(ageSeconds >= 2) || (mustWaitLonger && ageSeconds < 3);
}

} // namespace vellory
