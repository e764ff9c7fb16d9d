#pragma once
#include "analysis/features/analysis_result.h"
#include "analysis/features/musical_key.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

// The key and tempo shown for a memo, judged across the memos of its song. The key is
// always the memo's own heard key; the song only raises or lowers confidence in it,
// while the tempo may move to half or double the heard one.
struct JudgedAnalysis
{
    std::optional<int> bpm;
    double bpmConfidence = 0; // 0 … 1; 0 without a tempo or while it waits for stems
    std::optional<MusicalKey> key;
    double keyConfidence = 0; // 0 … 1

    struct TempoOption
    {
        double bpm = 0;
        double strength = 0;
    };

    // Memo id to judged values, one entry per id of `results`. `groups` are the memo ids
    // of each song; an id in two groups belongs to the later one.
    static QMap<QString, JudgedAnalysis> judge(const QMap<QString, AnalysisResult> &results,
                                               const std::vector<QStringList> &groups);

    // Half, as heard and double, each when in 40 … 240 bpm with a positive strength.
    static std::vector<TempoOption> tempoOptions(const HeardAnalysis &heard);
    static double tempoScore(const TempoOption &option, std::optional<double> songMedian);
    // The memo's own best option, its vote for the rest of its song.
    static std::optional<double> bestTempo(const HeardAnalysis &heard);
    static std::optional<std::pair<double, double>> judgeTempo(const HeardAnalysis &heard,
                                                               const std::vector<double> &songTempos);
    static std::optional<std::pair<MusicalKey, double>> judgeKey(const HeardAnalysis &heard,
                                                                 const std::vector<MusicalKey> &songKeys);

    // For display: the key from confidence 0.58, the tempo from 0.67.
    static AnalysisResult shownResult(const JudgedAnalysis &judged);
    // Without thresholds, for the connection finder.
    static AnalysisResult plainResult(const JudgedAnalysis &judged);

    friend bool operator==(const JudgedAnalysis &, const JudgedAnalysis &) = default;
};

// The judging's built-in examples; logs nothing itself.
bool judgedAnalysisSelfCheck();

} // namespace vellory
