#include "analysis/stems/surer_voice.h"

#include "analysis/stems/pitch_contours.h"

#include <cmath>

namespace vellory {

namespace {

constexpr double kWellAbove = 1.5;      // a fifth or more over the loudest: not a neighbouring note
constexpr double kSureLikelihood = 0.5; // the judge takes the higher pitch for a voice at least this surely
constexpr double kLikelierBy = 1.5;     // and half as surely again as the loudest
constexpr double kTwelfthCents = 1902;  // a twelfth, three times the pitch
constexpr double kSameCents = 30;       // a harmonic's pitch within this much

// Whether `high` sounds a twelfth over `low`, their contours starting and ending together, and
// the judge takes it for a voice and is surer of it.
bool surerTwelfthOver(const VoiceCandidate &low, const VoiceCandidate &high)
{
    return high.likelihood >= kSureLikelihood && high.likelihood > low.likelihood && low.first >= 0 && high.first >= 0 &&
           std::fabs(1200 * std::log2(high.hz / low.hz) - kTwelfthCents) < kSameCents &&
           cameAndWentTogether(low.first, low.last, high.first, high.last);
}

} // namespace

int surerVoiceAbove(std::span<const VoiceCandidate> pitches, int loudest)
{
    if (loudest < 0 || size_t(loudest) >= pitches.size() || pitches[size_t(loudest)].hz <= 0)
        return -1;
    const VoiceCandidate &low = pitches[size_t(loudest)];
    int best = -1;
    for (size_t i = 0; i < pitches.size(); ++i) {
        const VoiceCandidate &p = pitches[i];
        if (int(i) == loudest || p.hz < kWellAbove * low.hz || p.likelihood < kSureLikelihood)
            continue;
        if (p.likelihood <= kLikelierBy * low.likelihood && !surerTwelfthOver(low, p))
            continue;
        if (best < 0 || p.likelihood > pitches[size_t(best)].likelihood)
            best = int(i);
    }
    return best;
}

bool underASurerTwelfth(std::span<const VoiceCandidate> pitches, size_t i)
{
    for (size_t k = 0; k < pitches.size(); ++k)
        if (k != i && surerTwelfthOver(pitches[i], pitches[k]))
            return true;
    return false;
}

} // namespace vellory
