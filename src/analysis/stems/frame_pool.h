#pragma once
#include "platform/ml/stem_net.h"

#include <functional>

namespace vellory {

// Threads the splitter's per-frame and per-bin work may use inside one prediction: the
// processors the heavy listening jobs leave free, at least 1, at most the processor count.
int framePoolWidth();

// Runs `work(begin, end)` over [0, count) in contiguous pieces, one per pool thread (the calling
// thread takes the first), and returns once every piece is done. Each piece runs at the
// caller's work priority. Pieces must not depend on one another: the result is then the same
// however many threads there are.
void spreadFrames(int count, const std::function<void(int begin, int end)> &work);

// The same with a width of its own (tests compare widths).
void spreadFrames(int count, int width, const std::function<void(int begin, int end)> &work);

// The stem model's pass spread over the pool, `width` threads wide.
ml::StemNetSpread framePoolSpread(int width);

} // namespace vellory
