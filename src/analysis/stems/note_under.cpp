#include "analysis/stems/note_under.h"

#include "analysis/stems/octave_evidence.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kUnderOwnHarmonics = 4;     // the contour's harmonics weighed against the note's
constexpr double kUnderTopDb = 40;        // the excess a contour with nothing under it reads
constexpr double kUnderBottomDb = -20;

// The note's partials between the contour's harmonics (in multiples of the contour's pitch),
// for a note an octave under: its odd partials; a twelfth under: those not on a multiple of three.
constexpr double kOctaveRest[] = {0.5, 1.5, 2.5, 3.5};
constexpr double kTwelfthRest[] = {1.0 / 3, 2.0 / 3, 4.0 / 3, 5.0 / 3, 7.0 / 3, 8.0 / 3, 10.0 / 3, 11.0 / 3};

struct UnderNoteHere
{
    double meanPower = 0;
    int standing = 0;
};

template<size_t N>
UnderNoteHere underNoteAt(const float *p, int bins, double binHz, double hz, const double (&rest)[N])
{
    UnderNoteHere here;
    for (double m : rest) {
        const NearPartial partial = nearPartialAt(p, bins, binHz, m * hz);
        here.meanPower += partial.power;
        here.standing += partial.standsOut;
    }
    here.meanPower /= double(N);
    return here;
}

} // namespace

NoteUnderCues noteUnderCues(const PitchContour &contour, std::span<const float> power, int bins, double binHz)
{
    NoteUnderCues cues;
    double frames = 0, under = 0, excess = 0;
    for (size_t i = 0; i < contour.cents.size(); ++i) {
        if (std::isnan(contour.cents[i]))
            continue;
        const size_t frame = size_t(contour.first) + i;
        if ((frame + 1) * size_t(bins) > power.size())
            break;
        frames += 1;
        const float *p = power.data() + frame * size_t(bins);
        const double hz = contourHz(contour.cents[i]);
        // A note stands under it where at least half of the note's partials off the contour's
        // harmonics stand out; the likelier of the two takes the frame.
        const UnderNoteHere octave = underNoteAt(p, bins, binHz, hz, kOctaveRest);
        const UnderNoteHere twelfth = underNoteAt(p, bins, binHz, hz, kTwelfthRest);
        const bool octaveStands = 2 * octave.standing >= int(std::size(kOctaveRest));
        const bool twelfthStands = 2 * twelfth.standing >= int(std::size(kTwelfthRest));
        if (!octaveStands && !twelfthStands)
            continue;
        const bool byOctave = octaveStands && (!twelfthStands || octave.meanPower >= twelfth.meanPower);
        // Each harmonic against the note's partials on either side of it: the note's own
        // envelope there, whatever its shape further off.
        const double step = byOctave ? 0.5 : 1.0 / 3;
        double standing = 0;
        for (int k = 1; k <= kUnderOwnHarmonics; ++k) {
            const double below = nearPartialAt(p, bins, binHz, (k - step) * hz).power;
            const double above = nearPartialAt(p, bins, binHz, (k + step) * hz).power;
            const double at = nearPartialAt(p, bins, binHz, k * hz).power;
            standing += std::clamp(10 * std::log10((at + 1e-30) / (std::sqrt(below * above) + 1e-30)), kUnderBottomDb, kUnderTopDb);
        }
        under += 1;
        excess += standing / kUnderOwnHarmonics;
    }
    if (frames > 0)
        cues.share = under / frames;
    if (under > 0)
        cues.ownOverDb = excess / under;
    return cues;
}

} // namespace vellory
