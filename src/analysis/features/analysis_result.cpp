/*
 * Turns raw key and tempo estimates into the values to show, and writes the results to
 * analysis.json. Estimates are kept unfiltered, and the thresholds are applied only when the shown
 * values are derived. settle merges the recording's and the stems' estimates into one, choosing
 * the key and the tempo separately, so it has to run again after either estimate changes.
 */
#include "analysis/features/analysis_result.h"

#include "platform/defaults.h"
#include "platform/logger.h"
#include "store/state_file.h"

#include <cmath>

namespace vellory {

bool preferOriginalAnalysis()
{
    // Any value other than "stems", an empty one included, gives true.
    static const bool prefer =
        Defaults::shared().switchValue(QStringLiteral("analysisSource")).toString() != QLatin1String("stems");
    return prefer;
}

HeardAnalysis HeardAnalysis::fromEstimate(const AudioAnalysis::Estimate &e)
{
    HeardAnalysis h;
    h.bpm = e.bpm;
    h.tempoConfidence = e.tempoConfidence;
    h.strengthHalf = e.strengthHalf;
    h.strengthDouble = e.strengthDouble;
    if (e.key)
        h.key = e.key->name();
    h.keyConfidence = e.keyConfidence;
    h.keyClarity = e.keyClarity;
    return h;
}

std::optional<int> AnalysisResult::shownBpm(const HeardAnalysis &h)
{
    // The finite test comes before lround, which has no usable result for NaN or infinity. A bpm
    // of 119.6 with confidence 1.6 shows as 120.
    if (h.bpm && std::isfinite(*h.bpm) && h.tempoConfidence >= 1.6)
        return static_cast<int>(std::lround(*h.bpm));
    return std::nullopt;
}

std::optional<QString> AnalysisResult::shownKey(const HeardAnalysis &h)
{
    if (h.key && h.keyConfidence >= 0.04 && h.keyClarity >= 0.25)
        return h.key;
    return std::nullopt;
}

AnalysisResult AnalysisResult::fromEstimate(const AudioAnalysis::Estimate &e)
{
    AnalysisResult r;
    r.heard = HeardAnalysis::fromEstimate(e);
    r.bpm = shownBpm(*r.heard);
    r.key = shownKey(*r.heard);
    return r;
}

void AnalysisResult::settle(bool stemsExpected, bool preferOriginal)
{
    if (!original && !stems)
        return;

    const std::optional<HeardAnalysis> &first = preferOriginal ? original : stems;
    const std::optional<HeardAnalysis> &second = preferOriginal ? stems : original;
    // A source is chosen for having a key at all, not for how sure it is. If the first one's key
    // then fails the show rule, no key is shown, even when the second's would pass.
    const HeardAnalysis *keySource = nullptr;
    if (first && first->key)
        keySource = &*first;
    else if (second && second->key)
        keySource = &*second;

    // The stems decide the tempo as soon as they are heard, even when they found none.
    const HeardAnalysis *tempoSource = stems ? &*stems : (original ? &*original : nullptr);
    // Dropping the source leaves the tempo's confidence and strengths at 0 as well, and the
    // recording's tempo does not step in for stems that found none.
    if (tempoSource && !tempoSource->bpm)
        tempoSource = nullptr;

    tempoWaitsForStems = (!stems && stemsExpected) ? std::optional<bool>(true) : std::nullopt;

    // Starts empty so that nothing from an earlier settling remains. The result can be mixed, such
    // as a key from the recording beside a tempo from the stems.
    HeardAnalysis h;
    if (tempoSource) {
        h.bpm = tempoSource->bpm;
        h.tempoConfidence = tempoSource->tempoConfidence;
        h.strengthHalf = tempoSource->strengthHalf;
        h.strengthDouble = tempoSource->strengthDouble;
    }
    if (keySource) {
        h.key = keySource->key;
        h.keyConfidence = keySource->keyConfidence;
        h.keyClarity = keySource->keyClarity;
    }
    heard = h;
    bpm = shownBpm(h);
    key = shownKey(h);
}

std::optional<QString> AnalysisResult::summary() const
{
    QStringList parts;
    if (key)
        parts << *key;
    if (bpm)
        parts << QString::number(*bpm) + QStringLiteral(" bpm");
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral(", "));
}

namespace AudioAnalysis {

void save(const KeptMap &results)
{
    const Status saved = writeStateBytes(QStringLiteral("analysis.json"), encodeStateJson(results));
    if (!saved && saved.kind() != ErrorKind::heldBack)
        appLogger().error("Could not save analysis: %{public}s", saved.error());
}

} // namespace AudioAnalysis

} // namespace vellory
