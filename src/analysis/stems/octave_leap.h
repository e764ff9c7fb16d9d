#pragma once
#include <vector>

namespace vellory {

// A singer's next note lies near the last. Where a stretch of the voice's line (a note, or a few
// notes within a sixth of one another) sits an octave or a twelfth under the sung notes on both
// sides of it, and its frames also hold a voice-like pitch at their register, the tracker took a
// note under the singer's (an instrument's note, or the voice's own contour read down to a
// fundamental it does not have): the stretch is read at that pitch. A melody that leaps an octave
// and comes straight back is rare; one that leaps and stays leaves the sung notes on one side only.
//
// A stretch inside a run may sit at the other of the two (the tracker took another of the
// instrument's notes under the same sung one): it is read back by its own. A stretch too short
// for a note neither ends a run nor carries it on. At the edge of the window the line is read in,
// the note beyond lies outside it: a run with no note on that side within a rest's reach, and the
// edge within it, is read by the side seen, where the singer's pitch sounds over most of the
// run's frames nearest the unseen side.
//
// A run the judge is clearly surer of than a note beside it may be the voice between an
// instrument's notes in the singer's rests, and so may a run longer than a long note (a phrase
// in another register) that it is surer of at all: neither is read again. But a voice's contour
// that the window's edge cuts was judged on part of its note, its octave too: read down, it is a
// voice's at its own pitch as much as at the one under it, and its sureness holds neither.
//
// A stretch the judge doubts too much for the splitter's comb to take, held at its own pitch,
// is an instrument's note in the singer's stead (a chord's tone where the singer's pitch was
// lost): like a stretch too short for a note, it neither ends a run nor carries it on, and is no
// note beside one. A doubted stretch read down from a voice's contour is that voice's.

// Where a frame's pitch on the line comes from.
enum class LinePitch : unsigned char {
    own,              // the pitch of the contour it follows
    readDown,         // a voice's contour read an octave down
    readDownAtTheEdge // the same, of a contour the window's edge cuts
};

// `line` is each frame's chosen pitch in cents (NaN where unvoiced); `sure` how likely its
// contour is a voice's (voice_judge.h); `from` where that pitch comes from; `others` each
// frame's other pitches the voice may take there (cents). Returns, per frame, the index into
// `others[t]` of the pitch to take instead, or -1 to keep the line's.
std::vector<int> stretchesBackOnTheLine(const std::vector<double> &line, const std::vector<double> &sure,
                                        const std::vector<LinePitch> &from, const std::vector<std::vector<double>> &others);

} // namespace vellory
