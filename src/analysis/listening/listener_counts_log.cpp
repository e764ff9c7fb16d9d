// The counts log written at the end of every run: what the kept labels, keys and tempos and
// chapters of the run's memos add up to, for reading a listen back from the log.
#include "analysis/listening/listener.h"

#include "platform/logger.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

// A chapter's start to the nearest whole second, as minutes and seconds below an hour.
QString chapterTime(double start)
{
    const long long total = std::llround(start);
    const int hours = int(total / 3600), minutes = int(total % 3600 / 60), seconds = int(total % 60);
    if (hours == 0)
        return QString::asprintf("%d:%02d", minutes, seconds);
    return QString::asprintf("%d:%02d:%02d", hours, minutes, seconds);
}

} // namespace

bool Listener::hasKeyAndTempo(const QString &memoID) const
{
    const auto kept = m_analysis.constFind(memoID);
    return kept != m_analysis.cend() && kept->key && kept->bpm;
}

void Listener::logCounts(const QList<Memo> &memos) const
{
    // Each label counts once for each memo that has it.
    QHash<QString, long> labelCounts;
    for (const Memo &memo : memos) {
        const QStringList labels = m_labels.value(memo.id);
        for (const QString &label : QSet<QString>(labels.cbegin(), labels.cend()))
            ++labelCounts[label];
    }
    QList<std::pair<QString, long>> byCount;
    for (auto it = labelCounts.cbegin(); it != labelCounts.cend(); ++it)
        byCount.append({it.key(), it.value()});
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    QStringList entries;
    for (const auto &[label, count] : byCount)
        entries << label + QLatin1Char(' ') + QString::number(count);
    appLogger().log("Label counts: %{public}s", entries.join(QStringLiteral(", ")));

    long key = 0, tempo = 0, both = 0, neither = 0, notYet = 0;
    QList<const Memo *> withBoth;
    for (const Memo &memo : memos) {
        const auto kept = m_analysis.constFind(memo.id);
        if (kept == m_analysis.cend()) {
            ++notYet;
            continue;
        }
        key += kept->key ? 1 : 0;
        tempo += kept->bpm ? 1 : 0;
        if (kept->key && kept->bpm)
            ++both;
        if (!kept->key && !kept->bpm)
            ++neither;
        if (hasKeyAndTempo(memo.id))
            withBoth << &memo;
    }
    appLogger().log("Analysis counts. key: %{public}ld tempo: %{public}ld both: %{public}ld neither: %{public}ld "
                    "not yet: %{public}ld",
                    key, tempo, both, neither, notYet);

    // Ten examples spread over the memos with both, or all of them when there are fewer.
    const qsizetype step = withBoth.size() > 9 ? withBoth.size() / 10 : 1;
    for (qsizetype i = 0, shown = 0; i < withBoth.size() && shown < 10; i += step, ++shown) {
        const Memo &memo = *withBoth[i];
        appLogger().log("Analysis example: %{public}s: %{public}s", memo.title,
                        m_analysis.value(memo.id).summary().value_or(QString()));
    }

    QList<const Memo *> chaptered;
    for (const Memo &memo : memos)
        if (m_chapters.value(memo.id).size() > 1)
            chaptered << &memo;
    appLogger().log("Memos with chapters: %{public}ld", long(chaptered.size()));
    for (const Memo *memo : chaptered.mid(0, 3)) {
        const QList<Chapter> chapters = m_chapters.value(memo->id);
        QStringList parts;
        for (const Chapter &chapter : chapters.mid(0, 12))
            parts << chapterTime(chapter.start) + QLatin1Char(' ') + chapter.label;
        appLogger().log("Chapters for %{public}s (%{public}ld): %{public}s", memo->title, long(chapters.size()),
                        parts.join(QStringLiteral(" | ")));
    }
}

} // namespace vellory
