#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>
#include <vector>

namespace vellory {

// Per contour, whether its verdict as a voice's (`voiced`) gives way to another's beside it. A
// voice sings one line: of two pitches judged a voice's at once, none a whole ratio from the
// other (one voice's partials read again), at most one is the voice, as where the held notes of
// a bowed chord all swing and hold like a singer. A voiced contour that spends at least half its
// frames beside such company, and in most of those frames is less likely a voice's
// (`likelihood`, voice_judge.h) than one of them, is outvoiced.
// A contour that goes on from the singer's last note (`goesOn`) carries the line on: it gives way
// only to a likelier one that goes on from it as well. A pitch whose second harmonic was followed
// as a voiced contour of its own, coming and going with it, counts as likely as that contour.
// The harmonic takes nothing from the pitch under it. The singer's next note holds the line against
// the contours `heldOver` lists for it, which came in under the sung note before it (sung_between.h):
// beside it, they are outranked, whatever the judge made of either.
std::vector<bool> outvoicedByALikelierLine(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                           const std::vector<double> &likelihood, const std::vector<bool> &goesOn,
                                           const std::vector<std::vector<size_t>> &heldOver);

// Per contour, whether it is held beside another for longer than a sung note lasts: two contours
// judged a voice's (`voiced`), each holding one pitch (`holding`: not moving as a voice does, nor
// joined across notes) on a partial of its own, not both harmonics of a third pitch that stands on
// a partial of its own (a voice's second and third harmonics, a fifth apart), sounding together
// at no whole ratio for kHeldTogetherFrames frames (1.4 s) or more. One voice cannot hold two notes at
// once; a bowed chord does, a bar at a time. Both are turned down. Where only one of the two is
// judged a voice's, they must also start and stop together, as one bow's notes do.
inline constexpr int kHeldTogetherFrames = 60;
std::vector<bool> heldTogetherAsAChord(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                       const std::vector<bool> &holding, std::span<const float> power, int bins,
                                       double binHz);

// Per contour, whether it is a chord's note again (`chord`, heldTogetherAsAChord): a contour
// read an octave down (`readDown`) onto a chord's note an octave under it that holds throughout
// the contour, the octave between them wandering no more than one body's partials do against
// each other (partial_wander.h): that note's second harmonic, followed apart.
std::vector<bool> secondHarmonicOfAChordNote(const std::vector<PitchContour> &contours, const std::vector<bool> &chord,
                                             const std::vector<bool> &readDown);

} // namespace vellory
