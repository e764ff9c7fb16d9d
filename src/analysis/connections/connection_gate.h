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
    // Bars of a run whose fair test still waits for answers. Without them only sung words
    // could reach the combined bar, so where words are not heard no takes would ever connect
    // and the user would never get a card to answer. Each is its measure's lowest non-zero
    // value: a clean shared passage of 8 notes, or of 5 chords.
    static constexpr double kStartingMelody = 0.5;
    static constexpr double kStartingChords = 0.6;
};

} // namespace vellory
