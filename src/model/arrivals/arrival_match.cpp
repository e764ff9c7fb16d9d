#include "model/arrivals/arrival_match.h"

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
    const double seconds = std::isfinite(length) && length >= 0 ? length : 0;
    const QDateTime from = date.addSecs(-1800);
    const QDateTime to = date.addMSecs(qint64(std::llround(seconds * 1000)));
    std::optional<QUuid> found;
    for (const auto &[song, at] : plays) {
        if (at < from || at > to)
            continue;
        if (found && *found != song)
            return std::nullopt;
        found = song;
    }
    return found;
}

} // namespace vellory
