/*
 * Checks the estimator against five synthetic sounds whose tempo or key is known. Each goes
 * through estimate and then AnalysisResult::fromEstimate, and the verdict rests on that second
 * result, while the log line shows the raw figures beside it. Every example is run and logged
 * before the verdict, so a failure still leaves all the figures to compare.
 */
#include "analysis/features/analysis_result.h"
#include "analysis/features/audio_analysis.h"
#include "platform/logger.h"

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
        // A missing tempo is logged as 0.0 and a missing key as none.
        appLogger().log("Analysis example %{public}s: bpm %{public}.*f tempo confidence %{public}.*f key %{public}s "
                        "key confidence %{public}.*f clarity %{public}.*f kept: %{public}s",
                        example.name, 1, e.bpm.value_or(0), 2, e.tempoConfidence,
                        e.key ? e.key->name() : QStringLiteral("none"), 3, e.keyConfidence, 3, e.keyClarity,
                        result.summary().value_or(QStringLiteral("nothing")));
        kept.push_back(result);
    }

    // Both limits count, and a result without a tempo fails.
    auto bpmWithin = [](const AnalysisResult &r, int lo, int hi) { return r.bpm && *r.bpm >= lo && *r.bpm <= hi; };
    return bpmWithin(kept[0], 118, 122) && bpmWithin(kept[1], 82, 86)
        && kept[2].key == QStringLiteral("A minor") && kept[3].key == QStringLiteral("C major")
        && !kept[4].key && !kept[4].bpm;
}

} // namespace vellory
