#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>
#include <vector>

namespace vellory {

// What a frame's spectrum shows of partials at given places, and what a whole contour's frames
// show of a voice an octave under it. Powers are `bins` per frame, bins `binHz` apart.

struct NearPartial
{
    float power = 0;
    bool standsOut = false;
};

// The strongest bin within one of `hz` and whether it is a partial's peak standing over its
// surroundings.
NearPartial nearPartialAt(const float *p, int bins, double binHz, double hz);

// Where the partial standing near `hz` peaks, interpolated between bins; 0 where none stands.
double partialHzNear(const float *p, int bins, double binHz, double hz);

// Whether a voice contour is the second harmonic of a voice an octave under it, judged over the
// whole contour: in most frames a partial stands at half its pitch, the partials half-way
// between its harmonics (the lower voice's odd ones) sound about as loud as its own, and their
// level holds. Under a voice heard at its own pitch those places hold only noise, or the partials
// of an instrument playing the octave below: well under the voice's, or dying away.
bool halfwayPartialsLikeOwn(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// Whether a partial already stood at half a contour's pitch in most of the frames just before it
// began: an instrument's note sounding on, which a singer joined an octave above. A voice read at
// its second harmonic starts its fundamental with it.
bool halfSoundsBeforeIt(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// Whether a partial stands at half a contour's pitch in most of its frames and the partials
// half-way between its harmonics die away like a struck or plucked note's.
bool halfwayPartialsDie(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// Whether a voice contour is the second harmonic of a voice whose fundamental has merged into an
// instrument's note within a semitone of it (too close to part in one frame's bins): in most
// frames a partial stands near half its pitch and one at one and a half times it (the lower
// voice's third harmonic), and that one's level holds like a voice's. Beside a voice heard at its
// own pitch, that place holds nothing, or an instrument's partial dying away.
bool thirdHarmonicHoldsOverMergedHalf(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// Whether a voice contour is the second harmonic of a voice sung in unison with an instrument's
// note: a partial stands near half its pitch in most frames, and the partials half-way between
// its harmonics (the lower voice's odd ones) rise and fall in pitch with it. An instrument's note
// an octave under a voice keeps its own pitch, and so do its odd partials.
bool oddPartialsMoveWithIt(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// How the partials where a voice an octave under a contour would have its odd harmonics (half its
// pitch, one and a half and two and a half times it) move in pitch as the contour drifts, over its
// whole length: a voice's own fundamental and odd partials rise and fall with it (a slope near 1),
// an instrument's note held under a singer keeps its own pitch (a slope near 0) whatever its level.
// With too few frames to tell, `measured` is false and the rest hold their defaults.
struct UnderPartialsFollow
{
    bool measured = false;
    double foundShare = 0; // share of the contour's frames with one of those partials near its place
    double r = 0;          // correlation of their mean pitch with the contour's
    double slope = 0;      // cents they move per cent the contour moves
    double spreadCents = 0; // the contour's own pitch spread over those frames
    // The spread of their pitch against the contour's, as a share of the contour's own spread: near 0
    // where they move with it, near 1 where they hold still, more where they stray on their own (a
    // noise peak near each place follows a glide only as far as a bin).
    double strays = 0;
};
UnderPartialsFollow underPartialsFollow(const PitchContour &c, std::span<const float> power, int bins, double binHz);

// The rules may read a voice contour an octave down in some frames (`under`, per frame of `c`
// from its first), onto a contour under it whose harmonic sum moves with the voice's pitch: the
// voice's own fundamental, weakened by a phone's band or the voice's formants. But a note held an
// octave under the singer has the voice's partials on its even harmonics, so its harmonic sum
// moves with the voice too, while its own partials fill the odd ones. The partials themselves
// tell the two apart: at half the voice's pitch and half-way between its harmonics, a voice's own
// partials rise and fall in pitch with it; an instrument's note keeps its own pitch. Over each
// stretch of frames read down where the voice's pitch drifts enough to tell and those partials do
// not follow it, the frames stay at the voice's own pitch (`under` is cleared there).
void keepVoiceOverANoteHoldingItsPitch(std::vector<bool> &under, const PitchContour &c, std::span<const float> power, int bins,
                                       double binHz);

} // namespace vellory
