#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>

namespace vellory {

// How much the balance of a contour's strongest harmonics (up to four of its first eight, under
// 5 kHz) shifts from frame to frame, in dB: per step, the spread of their level changes about
// their mean change, the median over its steps. A singer's vocal tract holds one shape through
// a note and its formants are broad, so even a vibrato sweeps the harmonics' levels together;
// a bowed string's vibrato sweeps its partials across the body's narrow resonances, so each
// partial's level swings its own way. NaN where too few steps show three harmonics or more.
double balanceFlutterDb(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

// The same, reading a harmonic only in frames where the peak at its place follows the contour's
// pitch, so that an accompanying note's partial held in its bins does not read its own decay and
// beating into the balance; a harmonic weighs only where it follows in most frames.
double followedBalanceFlutterDb(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

// Whether a contour's vibrato is a bowed string's, not a singer's: its harmonics' balance
// flutters (balanceFlutterDb) further than a singer's ever does.
bool fluttersLikeAString(double flutterDb);

// How far the splitter may trust a contour judged a voice's whose vibrato's balance flutters
// `flutterDb`: fully within a singer's reach, less as the flutter goes past what even a singer
// over a guitar's or keys' chords shows (their partials held in its harmonics' bins), none beyond.
double voiceTrustUnderFlutter(double flutterDb);

} // namespace vellory
