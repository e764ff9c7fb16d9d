#pragma once
// The This week and On this day cards: week and day keys and the lines they show.
// Pure rules over the library's memos; the app model supplies names and parts.
#include "library/memo.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vellory {

// The ISO week of the moment's local date as "<week-year>-<week>", no leading zeros:
// 1 January 2027 gives "2026-53", 29 December 2025 gives "2026-1".
QString isoWeekKey(const QDateTime &moment);

// The moment's local date as "<year>-<month>-<day>", no leading zeros ("2026-12-5").
QString dayKey(const QDateTime &moment);

// A memo date the cards may count: valid, not before 1970 and not after `now` (a clock set
// wrong or a damaged record must not bring a memo back or count it as new).
bool usableCardDate(const QDateTime &date, const QDateTime &now);

// "3 new ideas this week. 2 went straight into Blue Sky." for the memos of the last seven
// days (604800 s up to `now`); the song sentence names the song (by name) holding most of
// them, ties to the smaller name. `songNameByMemo` holds only memos that are in a song.
// None when no memo is that recent.
std::optional<QString> thisWeekText(const QList<Memo> &memos, const QDateTime &now,
                                    const QHash<QString, QString> &songNameByMemo);

struct OnThisDay
{
    Memo memo;
    QString line;
};

// What On this day brings back: of the memos recorded on today's month and day in an
// earlier year, the latest (the first listed on equal dates), with "2 years ago today: Blue
// Sky chorus." `songName` gives the memo's song name (none when loose), `parts` its part names.
std::optional<OnThisDay> onThisDayMemo(const QList<Memo> &memos, const QDateTime &now,
                                       const std::function<std::optional<QString>(const Memo &)> &songName,
                                       const std::function<QStringList(const Memo &)> &parts);

} // namespace vellory
