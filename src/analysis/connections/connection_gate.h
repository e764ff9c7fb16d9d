#pragma once
// The bars of one connections run, made anew from that run's fair-test report.
#include <optional>

namespace vellory {

struct ConnectionGate
{
    std::optional<double> melody;   // absent: the melody measure does not count, no melody reason
    std::optional<double> chords;   // the same for chords
    std::optional<double> combined; // lowest score that connects; absent: nothing does
    bool oldRule = false;
    bool operator==(const ConnectionGate &) const = default;

    static constexpr double kLowestCombined = 0.354;
};

} // namespace vellory
