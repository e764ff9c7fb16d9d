#pragma once
#include "platform/ml/stem_net.h"

#include <functional>

namespace vellory {

// The most threads the splitter's per-frame and per-bin work spreads over: the processors.
int framePoolMostWidth();

// Threads that work may use now: the processors no other listening work holds at this moment
// (ProcessorTaken), at least 1. Heavy jobs waiting for their turn at the model hold none, so the
// pass widens while they wait and narrows again once words, melody or stems heard run beside it.
int framePoolWidth();

// Runs `work(begin, end)` over [0, count) in contiguous pieces, one per pool thread (the calling
// thread takes the first), and returns once every piece is done. Each piece runs at the
// caller's work priority. Pieces must not depend on one another: the result is then the same
// however many threads there are.
void spreadFrames(int count, const std::function<void(int begin, int end)> &work);

// The same with a width of its own (tests compare widths).
void spreadFrames(int count, int width, const std::function<void(int begin, int end)> &work);

// [0, count) cut into `pieces` contiguous pieces (at most count), whose bounds depend on nothing
// else, taken one after another by `threads` threads (the calling thread one of them). Work whose
// result follows its pieces' bounds alone is then the same whatever `threads` is.
void spreadPieces(int count, int pieces, int threads, const std::function<void(int begin, int end)> &work);

// The stem model's pass as the app runs it: its work cut as for the most width, each parallel
// step taken by as many threads as framePoolWidth() gives at its start. The output is bit for
// bit the same however busy the rest of the listen is.
ml::StemNetSpread framePoolSpread();

// The pass cut as for `layout` threads (a few pieces each) and taken by `threads` of them.
ml::StemNetSpread framePoolSpread(int layout, int threads);

// The pass spread over the pool, `width` threads wide, one piece each.
ml::StemNetSpread framePoolSpread(int width);

} // namespace vellory
