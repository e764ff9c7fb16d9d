#pragma once
#include "analysis/stems/contour_cues.h"
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// Speech comes in syllables: voiced stretches of a few frames whose pitch glides, between the
// noise of consonants. The harmonic sums follow each syllable as a contour too short for the
// judge (it weighs contours of a sung note's length), so a speaker's voice beside an instrument
// keeps only its longer syllables. An instrument's short pieces hold their pitch: a string's
// partial does not glide within a tenth of a second.

// The short pieces among `contours` (their indices) that glide as a syllable does, under a
// speaking voice's pitch; `cues` are the contours' own (contourCues).
std::vector<size_t> syllablePieces(const std::vector<PitchContour> &contours, const std::vector<ContourCues> &cues);

// Whether contour `k`, long enough for the judge, glides as only a speaking voice does: its slow
// pitch spreads and steps further than an instrument's contour moves, under a speaking voice's
// pitch (`meanHz`, its mean), with the speaker's other syllables (`pieces`, syllablePieces)
// around it, or sweeping wider than any sung note's glide, as a speaker's intonation does across
// a phrase. The judge's trees, grown on sung notes, hear such a contour's speed as no voice's.
bool glidesLikeSpeech(const std::vector<PitchContour> &contours, size_t k, const ContourCues &cues, double meanHz,
                      const std::vector<size_t> &pieces);

// Per contour, whether it holds its note through a speaker's syllables: `voiced` and not
// `moving` (as a voice moves), it sounds for at least half its frames beside syllable `pieces`
// at a pitch no whole ratio from its own, three syllables or more. One voice cannot hold a note
// and glide through syllables at once: the held note is an instrument's.
std::vector<bool> heldThroughSyllables(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                       const std::vector<bool> &moving, const std::vector<size_t> &pieces);

// Gives the voice the frames of each short gliding piece that goes on from the voice, across a
// consonant's gap and a step of intonation, where no voice was found: its pitch, share and
// movement, and the sureness of the voice it goes on from. A piece taken is itself a voice the
// next one may go on from. Where no voice was found near them, three syllables or more in a row,
// each going on from the one before in the same way, are a speaker's voice of their own, as sure
// as a speaker's glide (glidesLikeSpeech): a phone's band takes a low speaker's first harmonics
// and an instrument's notes break the rest into syllables too short for the judge. So is a piece
// with no voice near it (after a longer pause, or beside a voice read at one of its harmonics)
// lying within a step of intonation of the pitches those runs span: a speaker keeps to one
// register, while a harmonic's piece lies an octave or more above. `cues` are the contours' own
// (contourCues); `f0` (Hz, 0 where no voice), `share`, `movement` (cents per hop) and `sure` are
// per frame, as the tracker gives them.
void addSpokenSyllables(const std::vector<PitchContour> &contours, const std::vector<ContourCues> &cues,
                        std::vector<float> &f0, std::vector<float> &share, std::vector<float> &movement,
                        std::vector<float> &sure);

} // namespace vellory
