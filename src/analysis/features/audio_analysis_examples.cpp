/*
 * Synthesises short test sounds and runs the estimator over them. The makers fill a one-channel
 * buffer at kSampleRate from a length in seconds, a negative length giving an empty one, and they
 * use no outside state, so a run can be repeated exactly. The self-check passes each sound through
 * estimate and AnalysisResult::fromEstimate, logs both outcomes and returns true only when all
 * five examples come out as expected.
 */
#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis_examples.h"
#include "platform/logger.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vellory::AudioAnalysis {

std::vector<float> clickTrack(double bpm, double seconds)
{
    const auto count = static_cast<std::ptrdiff_t>(seconds * kSampleRate);
    std::vector<float> out(std::max<std::ptrdiff_t>(0, count), 0.0f);
    const double step = 60.0 / bpm;
    for (int beat = 0;; ++beat) {
        const double t = beat * step;
        // The negated test also ends the loop on NaN: at 0 bpm the step is infinite, and 0 times
        // it is NaN.
        if (!(t < seconds))
            break;
        const auto p = static_cast<std::ptrdiff_t>(t * kSampleRate);
        // 661 samples last about 30 ms, by when the 8 ms decay is down to some 2%, so the cut-off
        // leaves no second edge.
        for (int i = 0; i <= 660 && p + i < count; ++i) {
            const double v = std::sin(2 * M_PI * 1000.0 * i / kSampleRate) * std::exp(-(double(i) / kSampleRate) / 0.008);
            out[p + i] += static_cast<float>(v);
        }
    }
    return out;
}

std::vector<float> toneSequence(const std::vector<double> &frequencies, double noteSeconds, double seconds)
{
    const auto count = static_cast<std::ptrdiff_t>(seconds * kSampleRate);
    std::vector<float> out(std::max<std::ptrdiff_t>(0, count), 0.0f);
    const auto d = static_cast<std::ptrdiff_t>(noteSeconds * kSampleRate);
    if (frequencies.empty() || d <= 0)
        return out;
    for (std::ptrdiff_t j = 0; j * d < count; ++j) {
        const double f = frequencies[static_cast<std::size_t>(j) % frequencies.size()];
        const std::ptrdiff_t start = j * d;
        for (std::ptrdiff_t k = 0; k < d && start + k < count; ++k) {
            // Each note's sine starts again at phase 0, so both ends are ramped over 220 samples
            // (10 ms) to keep the joins from clicking like onsets.
            const std::ptrdiff_t edge = std::min(k, d - k);
            const double g = edge < 220 ? 0.5 * double(edge) / 220.0 : 0.5;
            out[start + k] = static_cast<float>(std::sin(2 * M_PI * f * double(k) / kSampleRate) * g);
        }
    }
    return out;
}

std::vector<float> noise(double seconds)
{
    const auto count = static_cast<std::ptrdiff_t>(seconds * kSampleRate);
    std::vector<float> out(std::max<std::ptrdiff_t>(0, count));
    // The fixed seed gives the same noise on every run; the unsigned product wraps modulo 2^64 by
    // definition.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (float &v : out) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift keeps the top 53 bits, as many as a double holds exactly, and the scaling
        // spreads them from -0.5 to 0.5.
        v = static_cast<float>(double(state >> 11) * 0x1.0p-53 - 0.5);
    }
    return out;
}

} // namespace vellory::AudioAnalysis

namespace vellory {

bool audioAnalysisSelfCheck()
{
    using namespace AudioAnalysis;
    struct Example
    {
        const char *name;
        std::vector<float> samples;
    };
    const Example examples[] = {
        {"120 click", clickTrack(120, 20)},
        {"84 click", clickTrack(84, 20)},
        {"A3 C4 E4", toneSequence({220, 261.63, 329.63}, 0.25, 12)},
        {"C4 E4 G4", toneSequence({261.63, 329.63, 392}, 0.25, 12)},
        {"noise", noise(20)},
    };

    std::vector<AnalysisResult> kept;
    for (const Example &example : examples) {
        const Estimate e = estimate(example.samples);
        const AnalysisResult result = AnalysisResult::fromEstimate(e);
        appLogger().log("Analysis example %{public}s: bpm %{public}.*f tempo confidence %{public}.*f key %{public}s "
                        "key confidence %{public}.*f clarity %{public}.*f kept: %{public}s",
                        example.name, 1, e.bpm.value_or(0), 2, e.tempoConfidence,
                        e.key ? e.key->name() : QStringLiteral("none"), 3, e.keyConfidence, 3, e.keyClarity,
                        result.summary().value_or(QStringLiteral("nothing")));
        // The checks below pick results by index, so they depend on the order of the examples.
        kept.push_back(result);
    }

    auto bpmWithin = [](const AnalysisResult &r, int lo, int hi) { return r.bpm && *r.bpm >= lo && *r.bpm <= hi; };
    return bpmWithin(kept[0], 118, 122) && bpmWithin(kept[1], 82, 86)
        && kept[2].key == QStringLiteral("A minor") && kept[3].key == QStringLiteral("C major")
        && !kept[4].key && !kept[4].bpm;
}

} // namespace vellory
