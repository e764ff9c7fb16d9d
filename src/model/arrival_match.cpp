/*
 * Works out which song a recording may belong to, from recording times, plays and title words. The
 * two song searches answer only when a single song fits; two different candidates give none. The
 * set from songNameWords lets recurringTitles pass over titles made wholly of song-name words.
 */
#include "model/arrival_match.h"

#include "songs/name_words.h"

#include <QHash>
#include <cmath>

namespace vellory {

QString ArrivalMatch::summary() const
{
    switch (strength) {
    case Strength::weak:
        return QStringLiteral("weak");
    case Strength::medium:
        return QStringLiteral("medium (%1)").arg(reason);
    case Strength::strong:
        break;
    }
    return QStringLiteral("strong (%1)").arg(reason);
}

std::optional<QUuid> songRecordedNear(const QDateTime &date, const SongDates &songDates)
{
    std::optional<QUuid> found;
    for (const auto &[song, dates] : songDates) {
        if (dates.size() < 2)
            continue;
        const bool near = std::any_of(dates.cbegin(), dates.cend(), [&](const QDateTime &d) {
            // Before or after both count, the full hour included: for 15:00, dates from 14:00 to
            // 16:00 are near.
            return std::llabs(d.msecsTo(date)) <= 3'600'000;
        });
        if (!near)
            continue;
        if (found)
            return std::nullopt;
        found = song;
    }
    return found;
}

std::optional<QUuid> songPlayingDuring(const QDateTime &date, const SongPlays &plays, double length)
{
    // A negative, infinite or NaN length counts as zero, so llround gets a finite number and the
    // window ends at the date itself.
    const double seconds = std::isfinite(length) && length >= 0 ? length : 0;
    const QDateTime from = date.addSecs(-1800);
    const QDateTime to = date.addMSecs(qint64(std::llround(seconds * 1000)));
    std::optional<QUuid> found;
    for (const auto &[song, at] : plays) {
        // Both ends count: a 120-second memo dated 14:00 takes plays from 13:30 to 14:02.
        if (at < from || at > to)
            continue;
        // Repeated plays of one song agree; only a different song makes the answer unclear.
        if (found && *found != song)
            return std::nullopt;
        found = song;
    }
    return found;
}

QSet<QString> songNameWords(const QStringList &songNames)
{
    QSet<QString> words;
    for (const QString &name : songNames)
        for (const QString &w : NameWords::words(name))
            words.insert(w.toLower());
    return words;
}

QSet<QString> recurringTitles(const QList<Memo> &memos, const QSet<QString> &songWords)
{
    QHash<QString, int> counts;
    for (const Memo &memo : memos)
        if (const std::optional<QString> key = dropTrailingNumber(memo.originalTitle))
            ++counts[*key];
    QSet<QString> recurring;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() < 3 || it.key() == QStringLiteral("new recording"))
            continue;
        const QStringList words = NameWords::words(it.key());
        // all_of is true for an empty list, so without the isEmpty check a title that yields no
        // words would be left out.
        const bool onlySongWords = !words.isEmpty() && std::all_of(words.cbegin(), words.cend(), [&](const QString &w) {
            return songWords.contains(w.toLower());
        });
        if (!onlySongWords)
            recurring.insert(it.key());
    }
    return recurring;
}

} // namespace vellory
