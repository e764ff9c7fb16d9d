/*
 * Scores pairs of memos and condenses the scores into one line of text. connectionSpreadReport
 * files each scored pair under one of two lists, within a group or across groups, and
 * spreadSummary then counts and ranks each list separately.
 */
#include "analysis/connections/connection_spread.h"

#include <algorithm>

namespace vellory {

QString spreadSummary(QList<SpreadPair> pairs)
{
    // The list came by value, so sorting it leaves the caller's order alone.
    std::stable_sort(pairs.begin(), pairs.end(), [](const SpreadPair &a, const SpreadPair &b) { return a.score > b.score; });
    qsizetype melody = 0, chords = 0;
    for (const SpreadPair &p : std::as_const(pairs)) {
        melody += p.melody > 0;
        chords += p.chords > 0;
    }
    QStringList top;
    for (qsizetype i = 0; i < std::min<qsizetype>(pairs.size(), 6); ++i) {
        const SpreadPair &p = pairs[i];
        // The label is joined on after formatting, so a percent sign in a title is not read as a
        // format.
        top.append(QString::asprintf("%.2f m%.2f c%.2f ", p.score, p.melody, p.chords) + p.label);
    }
    // The titles go in last, so a "%1" inside one is not filled by a later arg.
    return QStringLiteral("pairs %1, melody>0 %2, chords>0 %3, top: %4")
        .arg(pairs.size())
        .arg(melody)
        .arg(chords)
        .arg(top.join(QStringLiteral(" | ")));
}

QString connectionSpreadReport(const QList<QStringList> &groups, const QHash<QString, ConnectionEngine::Side> &sides,
                               const QHash<QString, QString> &titles)
{
    QList<SpreadPair> within, across;
    auto scored = [&](const QString &a, const QString &b, QList<SpreadPair> &into) {
        const auto sa = sides.constFind(a);
        const auto sb = sides.constFind(b);
        if (sa == sides.cend() || sb == sides.cend())
            return;
        const ConnectionEngine::PairScore s = ConnectionEngine::compare(*sa, *sb, 0.0, 0.0, false);
        into.append({s.score, s.melody, s.chords, titles.value(a) + QStringLiteral(" ~ ") + titles.value(b)});
    };
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QStringList &group = groups[g];
        for (qsizetype i = 0; i < group.size(); ++i) {
            for (qsizetype j = i + 1; j < group.size(); ++j)
                scored(group[i], group[j], within);
            // Starting at g + 1 meets each two groups once: {a, b} and {c} give a ~ b within, then
            // a ~ c and b ~ c across.
            for (qsizetype h = g + 1; h < groups.size(); ++h)
                for (const QString &other : groups[h])
                    scored(group[i], other, across);
        }
    }
    return QStringLiteral("WITHIN ") + spreadSummary(within) + QStringLiteral(" ACROSS ") + spreadSummary(across);
}

} // namespace vellory
