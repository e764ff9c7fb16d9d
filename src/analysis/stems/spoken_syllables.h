#pragma once
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// Speech comes in syllables: voiced stretches of a few frames whose pitch glides, between the
// noise of consonants. The harmonic sums follow each syllable as a contour too short for the
// judge (it weighs contours of a sung note's length), so a speaker's voice beside an instrument
// keeps only its longer syllables. An instrument's short pieces hold their pitch: a string's
// partial does not glide within a tenth of a second.
//
// Gives the voice the frames of each short gliding piece that goes on from the voice, across a
// consonant's gap and a step of intonation, where no voice was found: its pitch, share and
// movement, and the sureness of the voice it goes on from. A piece taken is itself a voice the
// next one may go on from. `f0` (Hz, 0 where no voice), `share`, `movement` (cents per hop) and
// `sure` are per frame, as the tracker gives them.
void addSpokenSyllables(const std::vector<PitchContour> &contours, std::vector<float> &f0, std::vector<float> &share,
                        std::vector<float> &movement, std::vector<float> &sure);

} // namespace vellory
