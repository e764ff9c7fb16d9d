#pragma once

namespace vellory {

// Two tempos are the same when `tempo` is within 4 % of `reference`, of its double or of
// its half, each measured against that reference value (so swapping the two can change
// the answer near the edge). A quotient that is not a number fails its test.
bool sameTempo(double tempo, double reference);

} // namespace vellory
