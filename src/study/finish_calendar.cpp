/*
 * Turns memo dates into week and day keys and into the two card lines. Both lines first pass each
 * memo through usableCardDate, so they agree on which dates count. thisWeekText makes one tally of
 * the recent memos and words it, while onThisDayMemo narrows the list with a cheap date test,
 * confirms the local date and then words the single memo left. Nothing is kept between calls, and
 * the current time comes in as an argument.
 */
#include "study/finish_calendar.h"

#include <QMap>
#include <cstdlib>

namespace vellory {

QString isoWeekKey(const QDateTime &moment)
{
    // weekNumber writes the ISO week's own year here, which can differ from the calendar year
    // around New Year. An invalid moment leaves both numbers at 0 and gives "0-0".
    int year = 0;
    const int week = moment.isValid() ? moment.toLocalTime().date().weekNumber(&year) : 0;
    return QStringLiteral("%1-%2").arg(year).arg(week);
}

QString dayKey(const QDateTime &moment)
{
    const QDate date = moment.isValid() ? moment.toLocalTime().date() : QDate();
    if (!date.isValid())
        return QStringLiteral("0-0-0");
    return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
}

bool usableCardDate(const QDateTime &date, const QDateTime &now)
{
    static const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    return date.isValid() && date >= epoch && date <= now;
}

std::optional<QString> thisWeekText(const QList<Memo> &memos, const QDateTime &now,
                                    const QHash<QString, QString> &songNameByMemo)
{
    // The window is an exact span of seconds, not calendar days, and both of its ends count.
    const QDateTime since = now.addSecs(-604800);
    int count = 0;
    QMap<QString, int> bySong;
    for (const Memo &memo : memos) {
        if (!usableCardDate(memo.date, now) || memo.date < since)
            continue;
        ++count;
        // A memo missing from the hash still raises count: three recent memos, two of them in one
        // song, give "3 new ideas" and a top of 2.
        if (const auto song = songNameByMemo.constFind(memo.id); song != songNameByMemo.constEnd())
            ++bySong[*song];
    }
    if (count == 0)
        return std::nullopt;
    QString line = count == 1 ? QStringLiteral("1 new idea this week.")
                              : QStringLiteral("%1 new ideas this week.").arg(count);
    // QMap walks names in order, so the first name to reach the top count is the smaller.
    std::optional<std::pair<QString, int>> top;
    for (auto it = bySong.cbegin(); it != bySong.cend(); ++it)
        if (!top || it.value() > top->second)
            top = std::pair(it.key(), it.value());
    if (top)
        line += QLatin1Char(' ') + QString::number(top->second) + QStringLiteral(" went straight into ") + top->first +
                QLatin1Char('.');
    return line;
}

std::optional<OnThisDay> onThisDayMemo(const QList<Memo> &memos, const QDateTime &now,
                                       const std::function<std::optional<QString>(const Memo &)> &songName,
                                       const std::function<QStringList(const Memo &)> &parts)
{
    const QDate today = now.toLocalTime().date();
    // A memo's local day is within a day of its day in universal time; the costly conversion
    // to local time is made only for memos that near today's month and day.
    const auto nearToday = [&today](const QDate &rough) {
        // The neighbouring years are tried for dates at the turn of the year: with today 1 January
        // 2026, a rough date of 31 December 2024 matches the mark 1 January 2025, one day away.
        for (int year = rough.year() - 1; year <= rough.year() + 1; ++year) {
            const QDate mark(year, today.month(), today.day());
            // On 29 February the mark is invalid in common years, and those years are passed over.
            if (mark.isValid() && std::abs(rough.daysTo(mark)) <= 1)
                return true;
        }
        return false;
    };
    const Memo *chosen = nullptr;
    for (const Memo &memo : memos) {
        if (!usableCardDate(memo.date, now))
            continue;
        if (!nearToday(memo.date.timeSpec() == Qt::LocalTime ? memo.date.date() : memo.date.toUTC().date()))
            continue;
        const QDate date = memo.date.toLocalTime().date();
        // nearToday also lets the days on either side through, so the local date decides here.
        // Turning away the current year keeps the year count below at 1 or more.
        if (date.month() != today.month() || date.day() != today.day() || date.year() >= today.year())
            continue;
        if (!chosen || memo.date > chosen->date)
            chosen = &memo;
    }
    if (!chosen)
        return std::nullopt;
    const int years = today.year() - chosen->date.toLocalTime().date().year();
    const QString lead = years == 1 ? QStringLiteral("A year ago today") : QStringLiteral("%1 years ago today").arg(years);
    QString name = chosen->title;
    if (const std::optional<QString> song = songName(*chosen)) {
        name = *song;
        // A memo in a song loses its own title to the song's name, and only its first part name is
        // added.
        if (const QStringList own = parts(*chosen); !own.isEmpty())
            name += QLatin1Char(' ') + own.first().toLower();
    }
    return OnThisDay{*chosen, lead + QStringLiteral(": ") + name + QLatin1Char('.')};
}

} // namespace vellory
