#pragma once
// The year-in-review check of session 18: the review worked out fresh from the library, year
// by year, its numbers against counts made here, its lines against the year before true, and
// its numbers following one memo out of the app and back.
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Memo;

// How many of the memos were recorded in that year (the machine's time zone).
int memoCountInYear(int year, const QList<Memo> &memos);
// How many songs of the sort have at least one memo recorded in that year.
int songCountInYear(int year, AppModel &app);

// The compare line the review must show: "As many memos as 2025." when the counts are equal,
// else "3 more memos than 2025." / "1 fewer memo than 2025." (singular for one; `noun`
// "memo" or "song").
QString expectedCompareLine(int thisYear, int lastYear, int lastYearNumber, const QString &noun);

// Numbers as a list: "[2025, 2026]". Texts go through quotedList (selfcheck/core/quoted_list.h).
QString numberList(const QList<int> &numbers);

// The check; "Wrapped test: …" with its findings, or the library's years when it covers
// fewer than two. Takes one memo out and puts it back with the toast's Undo.
QCoro::Task<bool> wrappedTest(AppModel &app);

} // namespace vellory
