#pragma once

namespace vellory {

// A closed range of seconds.
struct TimeRange
{
    double lower = 0;
    double upper = 0;
    bool operator==(const TimeRange &) const = default;
};

} // namespace vellory
