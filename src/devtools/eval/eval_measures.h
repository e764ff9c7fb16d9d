#pragma once
// How every measure of the evaluation report is worked out from the answer key, what the
// app knows now and the evaluation clock. Pure over their arguments; main thread, except the
// pair judging, whose batches run on a pool at low priority on copies of the sides.
#include "analysis/connections/connection_engine.h"
#include "analysis/connections/fair_test.h"
#include "analysis/connections/stray_features.h"
#include "devtools/eval/eval_report.h"
#include "songs/musical_key.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

struct Memo;

namespace EvalReport {

inline constexpr double kDefaultBar = 0.354;
inline constexpr int kJudgingBatch = 500;

// What the pair judging compares with: the fair test's melody and chords thresholds and the
// bar at which a pair counts as shown (never below 0.354).
struct Gate
{
    std::optional<double> melody;
    std::optional<double> chords;
    double bar = kDefaultBar;
    bool operator==(const Gate &) const = default;
};

// Memo id to its key song, for the memos whose entry names one.
QHash<QString, QString> keySongs(const Key &key);

// The share of keyed memos that the title sorter puts with the same company as the key.
double sortShare(const QList<Memo> &memos, const Key &key);
// The gate from the saved fair test; none, or one still waiting, gives the defaults.
Gate gate(const std::optional<FairTest::Report> &fairTest);

// Every two of the sorted ids, `a` the lesser, as (a, b) index pairs of `ids`: pair p of n ids.
// The judging of one batch, [first, first + count) of that list, on the calling thread.
QList<PairResult> judgeBatch(const QStringList &ids, const QHash<QString, ConnectionEngine::Side> &sides,
                             const Gate &gate, qint64 first, qint64 count);
// Every pair of the sorted ids, in batches of 500 on the pool at low priority; the results
// come back in no fixed order.
QCoro::Task<QList<PairResult>> judgePairs(QStringList ids, QHash<QString, ConnectionEngine::Side> sides, Gate gate);

struct AtBar
{
    qint64 shown = 0;
    double precision = 0;
    double recallSongMates = 0;
    double recallJoins = 0;
    bool operator==(const AtBar &) const = default;
};
AtBar connectionsAt(double bar, const QList<PairResult> &pairs, const Key &key, const QSet<QString> &joined,
                    qint64 songMatePairs);
// `connectionBar` through `connectionCurve`; the curve's 15 rows run from 0.3 to 1.0.
void measureConnections(Report &report, const QList<PairResult> &pairs, const Key &key, double bar);

// The middle value (the mean of the two middle ones of an even count); none when empty.
std::optional<double> median(QList<double> values);
// `tempoDoubleHalf` through `keyJudged`.
void measureTempoAndKey(Report &report, const QStringList &ids, const Key &key, const QMap<QString, int> &tempos,
                        const QMap<QString, MusicalKey> &keys);
// `whatFitsTop5Unbarred` and the four "strays one out" fields.
void measureStrays(Report &report, const QStringList &ids, const Key &key, const StrayFeatures &vectors);
// `whatFitsTop5` and `whatFitsShown`, from the pairs scoring at least `floor`.
void measureWhatFits(Report &report, const QStringList &ids, const Key &key, const QList<PairResult> &pairs,
                     double floor);

// The six entry fields from the clock's values and the keys and tempos shown now.
struct EntryClock
{
    std::optional<double> secondsToEntry;
    QString reason;
    QMap<QString, QString> keysAtEntry;
    QMap<QString, int> temposAtEntry;
};
void setEntryFigures(Report &report, const EntryClock &clock, const QMap<QString, int> &tempos,
                     const QMap<QString, MusicalKey> &keys);

// The summed size of every file under `location` (any depth, hidden ones too); 0 when it
// cannot be walked. A file location gives its own size.
qint64 bundleBytes(const QString &location);
// The installed size: the executable and the resource folder, not whatever shares their folder.
qint64 installedBytes(const QString &executable, const QString &resources);

// The sentence every report carries.
QString runNote();

} // namespace EvalReport
} // namespace vellory
