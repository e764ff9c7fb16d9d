#include "analysis/stems/held_voice.h"

#include "analysis/stems/correlation.h"
#include "analysis/stems/octave_evidence.h"

#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

constexpr int kHeldVoiceOnsetFrames = 4;   // the frames a strum's peak falls in
constexpr int kHeldVoiceDyingFrames = 8;   // the note's own fall, read just after its peak
constexpr int kHeldVoiceFrames = 12;       // a quarter second of the voice holding over it
constexpr double kHeldVoiceDyingDb = 0.15; // dB a frame a struck note falls at least while it rings
// The level over the dying line where the voice is as loud as the string, or louder.
constexpr double kHeldVoiceOverDb = 3;
constexpr double kHeldVoiceShare = 0.85;   // of the held frames lying that far over the dying line
constexpr int kUpperFrom = 4, kUpperTo = 7; // the harmonics a vowel's partials stand over a string's in

double heldLevelDb(const PitchContour &c, int i)
{
    return 10 * std::log10(std::max(c.power[size_t(i)], 1e-30));
}

bool heldPitched(const PitchContour &c, int i)
{
    return !std::isnan(c.cents[size_t(i)]) && c.power[size_t(i)] > 0;
}

} // namespace

int voiceHeldOverNoteFrame(const PitchContour &contour)
{
    const int n = int(contour.cents.size());
    if (n < kHeldVoiceOnsetFrames + kHeldVoiceDyingFrames + kHeldVoiceFrames)
        return -1;
    const int peak = int(std::max_element(contour.power.begin(), contour.power.begin() + kHeldVoiceOnsetFrames) - contour.power.begin());
    // The string alone goes on falling along the line of its first frames after the strum.
    LineFit dying;
    for (int i = peak; i < peak + kHeldVoiceDyingFrames; ++i)
        if (heldPitched(contour, i))
            dying.add(i, heldLevelDb(contour, i));
    if (dying.n < 0.75 * kHeldVoiceDyingFrames || !dying.fits() || dying.slope() > -kHeldVoiceDyingDb)
        return -1;
    // The voice takes over where the level first lies well over that line ...
    int knee = -1;
    for (int i = peak + kHeldVoiceDyingFrames; i < n && knee < 0; ++i)
        if (heldPitched(contour, i) && heldLevelDb(contour, i) - dying.at(i) >= kHeldVoiceOverDb)
            knee = i;
    if (knee < 0 || n - knee < kHeldVoiceFrames)
        return -1;
    // ... and stays there to the contour's end, its level holding or swelling, not fading.
    LineFit held;
    int over = 0;
    for (int i = knee; i < n; ++i)
        if (heldPitched(contour, i)) {
            held.add(i, heldLevelDb(contour, i));
            over += heldLevelDb(contour, i) - dying.at(i) >= kHeldVoiceOverDb;
        }
    if (held.n < 0.75 * (n - knee) || !held.fits() || over < kHeldVoiceShare * held.n || held.slope() < -kHeldVoiceDyingDb / 3)
        return -1;
    return knee;
}

int voiceHeldInUpperHarmonicsFrame(const PitchContour &contour, std::span<const float> power, int bins, double binHz)
{
    // The note must be one left to ring: its whole level, the string's mostly, goes on falling
    // from its strum, as a bowed or blown note's does not.
    const int n = int(contour.cents.size());
    if (n < kHeldVoiceOnsetFrames + kHeldVoiceDyingFrames + kHeldVoiceFrames)
        return -1;
    const int peak = int(std::max_element(contour.power.begin(), contour.power.begin() + kHeldVoiceOnsetFrames) - contour.power.begin());
    LineFit ringing;
    for (int i = peak; i < n; ++i)
        if (heldPitched(contour, i))
            ringing.add(i, heldLevelDb(contour, i));
    if (!ringing.fits() || ringing.slope() > -kHeldVoiceDyingDb / 3)
        return -1;
    PitchContour upper; // the held reading needs only its pitch and level
    upper.first = contour.first;
    upper.cents = contour.cents;
    upper.power.assign(contour.cents.size(), 0.0);
    for (size_t i = 0; i < upper.cents.size(); ++i) {
        const size_t frame = size_t(upper.first) + i;
        if (std::isnan(upper.cents[i]) || (frame + 1) * size_t(bins) > power.size())
            continue;
        const float *p = power.data() + frame * size_t(bins);
        const double hz = contourHz(upper.cents[i]);
        // Partials only: a breathy voice's noise fills those bins as well, under any note.
        for (int k = kUpperFrom; k <= kUpperTo; ++k)
            if (const NearPartial h = nearPartialAt(p, bins, binHz, k * hz); h.standsOut)
                upper.power[i] += h.power;
    }
    return voiceHeldOverNoteFrame(upper);
}

} // namespace vellory
