#pragma once
// The raw material of one evaluation run, "eval/raw-latest.json": what the app knows and
// shows of every keyed memo, and every judged pair with the parts of a fresh comparison.
// Written compactly; a number that is not finite is written as null.
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/stray_features.h"
#include "analysis/features/analysis_result.h"
#include "analysis/features/judged_analysis.h"
#include "analysis/stems/chapter.h"
#include "devtools/eval/eval_measures.h"
#include "library/memo.h"

#include <QJsonArray>
#include <QJsonObject>

namespace vellory {

class AppModel;

namespace EvalReport {

// One keyed memo as the dump writes it.
struct RawMemoFacts
{
    Memo memo;
    std::optional<QString> keySong;
    std::optional<QString> appSong; // upper-case UUID text
    QStringList labels;
    QStringList heardTags;
    QList<Chapter> chapters;
    std::optional<AnalysisResult> kept; // the Listener's kept analysis
    std::optional<JudgedAnalysis> judged;
    StrayVector features;
};

QJsonObject rawMemoObject(const RawMemoFacts &facts);
// The seven places: a, b, the judged score, then the fresh comparison's melody, chords,
// keyAndTempo (1 or 0) and words, numbers to three decimals.
QJsonArray rawPairRow(const PairResult &pair, const ConnectionEngine::PairScore &fresh);
QByteArray rawDumpBytes(const QJsonArray &memos, const QJsonArray &pairs);
// "eval/raw-latest.json" in the data folder, atomically; silent on failure.
void writeRawDump(AppModel &model, const QList<Memo> &memos, const Key &key, const QList<PairResult> &pairs,
                  const QHash<QString, ConnectionEngine::Side> &sides, const StrayFeatures &vectors);

} // namespace EvalReport
} // namespace vellory
