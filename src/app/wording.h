#pragma once
#include <QDateTime>
#include <QString>
#include <optional>

namespace vellory {

// Short texts of numbers and dates, the same on every machine (fixed English).

// "–" for none; "m:ss" under an hour, "h:mm:ss" from an hour (rounded, halves up).
QString clockText(std::optional<double> seconds);
// "45 sec", "12 min", "1 hr 2 min" (rounded seconds; minutes cut).
QString durationWords(double seconds);
// "Found 1 voice memo." / "Found 32 voice memos." ("memo" when plain).
QString foundMemosText(qint64 count, bool plain);
// "1 memo is waiting." / "171 memos are waiting."
QString waitingMemosText(qint64 count);

// "5 Mar, 2:07 pm", with the year when not in `now`'s year.
QString dateTimeText(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// "5 Mar", with the year when not in `now`'s year.
QString dayText(const QDateTime &date, const QDateTime &now = QDateTime::currentDateTime());
// One day, or "5 Mar to 9 Mar"; the first date always first.
QString dayRangeText(const QDateTime &from, const QDateTime &to, const QDateTime &now = QDateTime::currentDateTime());

// The self-check of the counted sentences.
bool memoWordingExamplesHold();

} // namespace vellory
