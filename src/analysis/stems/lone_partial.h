#pragma once
#include "analysis/stems/contour_cues.h"

#include <span>

namespace vellory {

// A whistle is one near-pure tone between about 1 and 3 kHz: a partial with nothing of its own
// around it, above the pitches the harmonic sums look for (pitch_contours.h). The sums read it
// only at its undertones, as if it were the second or third harmonic of a lower voice, so the
// tracker hears it at its own pitch through these cues instead.
inline constexpr double lonePartialLowHz = 1000; // where the harmonic sums stop
inline constexpr double lonePartialTopHz = 3000;

struct PartialLevel
{
    double hz = 0;
    float power = 0;
};

// Whether partial `i` of a frame's partials stands alone: between lonePartialLowHz and
// lonePartialTopHz, near the frame's loudest, and far over every other partial in the octave
// around it, at its own second and third harmonics and at the pitches it would be the second or
// third harmonic of. A voice's or an instrument's partial up there has its neighbours on the same
// series close by, or its fundamental under it.
bool standsAlone(std::span<const PartialLevel> partials, size_t i);

// Whether a partial of `power` is near enough to the frame's `loudest` to stand alone or carry a tone.
bool mayStandAlone(float power, float loudest);

// Whether partial `i`, in the lone band and near the frame's loudest, carries on a tone that stood
// alone in the frame before (at one of `toneHz`, within `stepCents`) where other partials come
// near it in its octave, while it is still no harmonic of a pitch under it.
bool carriesALoneTone(std::span<const PartialLevel> partials, size_t i, std::span<const double> toneHz, double stepCents);

// Whether a partial of `power` holds nearly all of a series whose other partials hold `rest`.
bool aloneOnItsSeries(double power, double rest);

// Whether a line of lone partials holds like a whistled note: long enough, holding its frames, and
// its level neither falling in most steps nor fading evenly from an onset as a keys' or guitar's
// lone high partial does. A pure tone has no formants for its level to sweep nor a singer's drift,
// so the held tests of a sung note's pitch and level (voice_pitch.cpp) do not speak for it.
bool holdsAsALoneTone(const ContourCues &cues);

// Whether a contour's level dies from its onset as a struck or plucked note's does: a quarter of
// a second after its onset's peak, it lies far under it. A whistled note holds there, its room's
// tail coming only once the note ends.
bool diesFromItsOnset(const PitchContour &contour);

// Whether `lowHz` lies a whole number of times (two to ten) under `toneHz`.
bool isUndertoneOf(double lowHz, double toneHz);

// Whether a contour is made of lone partials: its pitch lies above the harmonic sums' reach.
bool isLonePartialLine(const PitchContour &contour);

} // namespace vellory
