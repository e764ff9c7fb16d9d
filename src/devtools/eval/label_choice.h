#pragma once
// What the marking mode asks, chosen once: up to 80 memo pairs in four groups (shown now,
// just under the bar, random pairs of different songs, pairs of one song), and up to 12
// lyric checks spread over how sure the recogniser was. The only randomness is a seeded
// generator, so the same inputs give the same choice on every machine. Main thread.
#include "analysis/connections/connection.h"
#include "analysis/connections/connection_engine.h"
#include "analysis/listening/heard_word.h"
#include "analysis/takes/memo_pair.h"
#include "devtools/eval/label_key_files.h"
#include "library/memo.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace vellory {

class AppModel;

// SplitMix64 with an unbiased bounded draw and a front-to-back Fisher-Yates shuffle.
class SeededGenerator
{
public:
    explicit SeededGenerator(quint64 seed) : m_state(seed) {}
    quint64 next();
    // A value from 0 to n - 1 (n at least 1).
    quint64 random(quint64 below);
    template <class List>
    void shuffle(List &list)
    {
        qsizetype remaining = list.size(), i = 0;
        while (remaining > 1) {
            const qsizetype j = i + qsizetype(random(quint64(remaining)));
            std::swap(list[i], list[j]);
            --remaining;
            ++i;
        }
    }

private:
    quint64 m_state;
};

inline constexpr double kLabelBar = 0.354;

struct PairChoiceInputs
{
    EvalReport::Key key;
    QList<Memo> allMemos;                                 // the library, newest first
    QHash<MemoPair, ConnectionEngine::PairScore> scores;  // the known scores, as the app keeps them
    QList<Connection> shown;                              // in display order
    std::function<QList<HeardLine>(const QString &memoID)> heardLines;
    std::function<QStringList(const QString &title)> partNames;
};
PairsKeyFile choosePairs(const PairChoiceInputs &in, const QDateTime &now);

struct LyricChoiceInputs
{
    EvalReport::Key key;
    QList<Memo> allMemos;
    std::function<QList<HeardLine>(const QString &memoID)> heardLines;
    std::function<QStringList(const Memo &memo)> labels;
};
LyricsKeyFile chooseLyricChecks(const LyricChoiceInputs &in, const QDateTime &now);

// The text between a reason's first and last "'"; none without two of them.
std::optional<QString> quotedLine(const QStringList &reasons);
// Where the line starts among the heard words, compared letters and "'" only, lower case.
std::optional<double> heardStart(const QString &line, const QList<HeardLine> &heard);

// Over the app and the answer key in the data folder; none without a key.
std::optional<PairsKeyFile> choosePairs(AppModel &model);
std::optional<LyricsKeyFile> chooseLyricChecks(AppModel &model);

} // namespace vellory
