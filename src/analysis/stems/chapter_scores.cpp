#include "analysis/stems/chapter_scores.h"

#include "analysis/listening/sound_label_rules.h"
#include "analysis/stems/chapters.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

double toHundredths(double x) { return std::round(x * 100.0) / 100.0; }

} // namespace

ChapterScores::Memo ChapterScores::Memo::fromWindows(const QList<SoundLabeler::Window> &windows,
                                                     const std::optional<QList<bool>> &quiet)
{
    QList<SoundLabeler::Window> sorted = windows;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SoundLabeler::Window &a, const SoundLabeler::Window &b) { return a.start < b.start; });
    Memo memo;
    for (const SoundLabeler::Window &w : sorted) {
        memo.starts.append(toHundredths(w.start));
        memo.lengths.append(toHundredths(w.length));
        QList<double> row;
        for (const QString &label : SoundLabeler::labelOrder())
            row.append(toHundredths(w.scores.value(label, 0.0)));
        memo.scores.append(row);
        memo.silent.append(Chapters::isQuiet(quiet, w.start, w.length, 0.05));
    }
    return memo;
}

} // namespace vellory
