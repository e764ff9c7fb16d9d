#pragma once
#include "analysis/features/audio_analysis.h"
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <optional>

namespace vellory {

// One estimate as kept: exactly as heard, with no threshold applied.
struct HeardAnalysis
{
    std::optional<double> bpm;
    double tempoConfidence = 0;
    double strengthHalf = 0;
    double strengthDouble = 0;
    std::optional<QString> key; // a MusicalKey name
    double keyConfidence = 0;
    double keyClarity = 0;

    static HeardAnalysis fromEstimate(const AudioAnalysis::Estimate &estimate);

    // The five numbers are required; bpm and key are written only when present.
    static auto jsonMembers()
    {
        return std::tuple(json::member("bpm", &HeardAnalysis::bpm),
                          json::member("tempoConfidence", &HeardAnalysis::tempoConfidence),
                          json::member("strengthHalf", &HeardAnalysis::strengthHalf),
                          json::member("strengthDouble", &HeardAnalysis::strengthDouble),
                          json::member("key", &HeardAnalysis::key),
                          json::member("keyConfidence", &HeardAnalysis::keyConfidence),
                          json::member("keyClarity", &HeardAnalysis::keyClarity));
    }

    friend bool operator==(const HeardAnalysis &, const HeardAnalysis &) = default;
};

// Whether a memo's key comes from its own recording before its stems: true, except in a
// self-check build whose switch `analysisSource` holds "stems". Read from the switch once,
// at first use (after launch), and fixed for the run.
bool preferOriginalAnalysis();

// A memo's entry in analysis.json: the key and tempo to show and the estimates they
// were settled from. Every member is optional; none is left out of the JSON.
struct AnalysisResult
{
    std::optional<QString> key;
    std::optional<int> bpm;
    std::optional<HeardAnalysis> heard;
    std::optional<HeardAnalysis> original; // from the memo's own recording
    std::optional<HeardAnalysis> stems;    // from its separated stems
    std::optional<bool> tempoWaitsForStems; // true or none, never false

    // The show rule applied to one estimate.
    static AnalysisResult fromEstimate(const AudioAnalysis::Estimate &estimate);
    // Settles `key`, `bpm`, `heard` and the waiting flag after `original` or `stems` changed;
    // the key comes from `original` first when `preferOriginal`, else from `stems` first.
    void settle(bool stemsExpected, bool preferOriginal = preferOriginalAnalysis());
    // "A minor, 120 bpm", "98 bpm", "A minor"; nothing with neither.
    std::optional<QString> summary() const;

    // The show rule: a tempo with confidence 1.6 or more, a key with confidence 0.04
    // and clarity 0.25 or more.
    static std::optional<int> shownBpm(const HeardAnalysis &heard);
    static std::optional<QString> shownKey(const HeardAnalysis &heard);

    static auto jsonMembers()
    {
        return std::tuple(json::member("key", &AnalysisResult::key), json::member("bpm", &AnalysisResult::bpm),
                          json::member("heard", &AnalysisResult::heard),
                          json::member("original", &AnalysisResult::original),
                          json::member("stems", &AnalysisResult::stems),
                          json::member("tempoWaitsForStems", &AnalysisResult::tempoWaitsForStems));
    }

    friend bool operator==(const AnalysisResult &, const AnalysisResult &) = default;
};

namespace AudioAnalysis {

using KeptMap = QMap<QString, AnalysisResult>;

// Writes analysis.json (memo id to result) in the data folder, pretty-printed with
// sorted keys and atomically; a failure is logged and not retried.
void save(const KeptMap &results);

} // namespace AudioAnalysis

} // namespace vellory
