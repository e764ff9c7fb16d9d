#pragma once
#include "analysis/features/audio_analysis.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <atomic>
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

    QJsonObject toJson() const;
    // Nothing when a required number is missing or a member has the wrong type.
    static std::optional<HeardAnalysis> fromJson(const QJsonObject &object);

    friend bool operator==(const HeardAnalysis &, const HeardAnalysis &) = default;
};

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
    // Settles `key`, `bpm`, `heard` and the waiting flag after `original` or `stems` changed.
    void settle(bool stemsExpected);
    // "A minor, 120 bpm", "98 bpm", "A minor"; nothing with neither.
    std::optional<QString> summary() const;

    // The show rule: a tempo with confidence 1.6 or more, a key with confidence 0.04
    // and clarity 0.25 or more.
    static std::optional<int> shownBpm(const HeardAnalysis &heard);
    static std::optional<QString> shownKey(const HeardAnalysis &heard);

    QJsonObject toJson() const;
    static std::optional<AnalysisResult> fromJson(const QJsonObject &object);

    friend bool operator==(const AnalysisResult &, const AnalysisResult &) = default;
};

// Whether a memo's key comes from its own recording before its stems. Written once at
// launch, before listening starts.
extern std::atomic<bool> preferOriginalAnalysis;

namespace AudioAnalysis {

using KeptMap = QMap<QString, AnalysisResult>;

// Writes analysis.json (memo id to result) in the data folder, pretty-printed with
// sorted keys and atomically; a failure is logged and not retried.
void save(const KeptMap &results);

// The JSON of analysis.json and its plain decode: nothing when any entry does not decode.
QByteArray encodeKept(const KeptMap &results);
std::optional<KeptMap> decodeKept(const QByteArray &bytes);

} // namespace AudioAnalysis

} // namespace vellory
