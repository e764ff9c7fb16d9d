/*
 * Picks one song from a list of candidates and reads back a pick stored as text for a given week.
 * The stored text has the form "week|song id", and a pick stored under another week counts as
 * none.
 */
#include "model/song_of_the_week.h"

#include "model/model_records.h"
#include "study/finish_calendar.h"

namespace vellory::SongOfTheWeek {

std::optional<QUuid> pick(const QList<Candidate> &candidates)
{
    if (candidates.isEmpty())
        return std::nullopt;
    // One pass keeps the best so far: fewest missing, then the latest `workedOn`, then the smaller
    // song key. The last step makes the result independent of the candidates' order.
    Candidate best = candidates.first();
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const Candidate &c = candidates.at(i);
        if (c.missing < best.missing)
            best = c;
        else if (c.missing == best.missing && c.workedOn > best.workedOn)
            best = c;
        else if (c.missing == best.missing && c.workedOn == best.workedOn && songKey(c.id) < songKey(best.id))
            best = c;
    }
    return best.id;
}

std::optional<QUuid> storedPick(const std::optional<QString> &stored, const QString &week)
{
    if (!stored)
        return std::nullopt;
    // Empty pieces are skipped before counting, so a text lacking either the week or the id has
    // fewer than two pieces and is refused.
    const QStringList pieces = stored->split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (pieces.size() != 2 || pieces.at(0) != week)
        return std::nullopt;
    // Text that is no UUID parses to a null id, which is reported as no pick.
    const QUuid id = QUuid::fromString(pieces.at(1));
    return id.isNull() ? std::nullopt : std::optional(id);
}

bool examplesHold()
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QDateTime next = base.addSecs(86'400);
    if (pick({{a, 3, next}, {b, 1, base}}) != b)
        return false;
    if (pick({{a, 2, base}, {c, 2, next}}) != c)
        return false;
    if (pick({}))
        return false;
    const auto noon = [](int day) { return QDateTime(QDate(2026, 11, day), QTime(12, 0)); };
    // 23 November 2026 is a Monday: the 22nd must fall in the week before, and Sunday the 29th in
    // the same week.
    const QString monday = isoWeekKey(noon(23));
    if (monday.isEmpty() || monday == isoWeekKey(noon(22)) || monday != isoWeekKey(noon(29)))
        return false;
    if (storedPick(monday + QLatin1Char('|') + songKey(a), monday) != a)
        return false;
    if (storedPick(isoWeekKey(noon(22)) + QLatin1Char('|') + songKey(a), monday))
        return false;
    return !storedPick(std::nullopt, monday);
}

} // namespace vellory::SongOfTheWeek
