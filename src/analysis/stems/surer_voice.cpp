#include "analysis/stems/surer_voice.h"

namespace vellory {

namespace {

constexpr double kWellAbove = 1.5;      // a fifth or more over the loudest: not a neighbouring note
constexpr double kSureLikelihood = 0.5; // the judge takes the higher pitch for a voice at least this surely
constexpr double kLikelierBy = 1.5;     // and half as surely again as the loudest

} // namespace

int surerVoiceAbove(std::span<const VoiceCandidate> pitches, int loudest)
{
    if (loudest < 0 || size_t(loudest) >= pitches.size() || pitches[size_t(loudest)].hz <= 0)
        return -1;
    const VoiceCandidate &low = pitches[size_t(loudest)];
    int best = -1;
    for (size_t i = 0; i < pitches.size(); ++i) {
        const VoiceCandidate &p = pitches[i];
        if (int(i) == loudest || p.hz < kWellAbove * low.hz || p.likelihood < kSureLikelihood ||
            p.likelihood <= kLikelierBy * low.likelihood)
            continue;
        if (best < 0 || p.likelihood > pitches[size_t(best)].likelihood)
            best = int(i);
    }
    return best;
}

} // namespace vellory
