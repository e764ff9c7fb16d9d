/*
 * Packs classifier windows into the parallel arrays that chapters are made from, sorted by start
 * and rounded, with a quiet flag for each window. The `voice` array is left unset here.
 */
#include "analysis/stems/chapter_scores.h"

#include "analysis/stems/chapters.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

double toHundredths(double x) { return std::round(x * 100.0) / 100.0; }

} // namespace

const QStringList &ChapterScores::labelOrder()
{
    // Rows carry no names and are read by position, so reordering this list would give scores
    // already kept to the wrong labels.
    static const QStringList order = {"Vocals", "Humming", "Whistling", "Talking", "Guitar",
                                      "Bass",   "Keys",    "Beat",      "Perc"};
    return order;
}

ChapterScores::Memo ChapterScores::Memo::fromWindows(const QList<ScoredWindow> &windows,
                                                     const std::optional<QList<bool>> &quiet)
{
    QList<ScoredWindow> sorted = windows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ScoredWindow &a, const ScoredWindow &b) { return a.start < b.start; });
    Memo memo;
    for (const ScoredWindow &w : sorted) {
        memo.starts.append(toHundredths(w.start));
        memo.lengths.append(toHundredths(w.length));
        QList<double> row;
        // A label the window lacks becomes 0, which keeps every row at nine values.
        for (const QString &label : labelOrder())
            row.append(toHundredths(w.scores.value(label, 0.0)));
        memo.scores.append(row);
        memo.silent.append(Chapters::isQuiet(quiet, w.start, w.length, 0.05));
    }
    return memo;
}

} // namespace vellory
