/*
 * Works out the year figures for the first listed year and the year before it, then compares them
 * with counts made here straight from the memos and songs. The helpers give the expected memo and
 * song counts and the expected wording; the coroutine gathers one finding per comparison and
 * writes them as a single line. Its last part changes the library: one memo is taken out, the
 * figures are read again, and the toast's undo brings it back. That part needs the two pauses and
 * must keep its order, because the earlier figures are the baseline it compares with.
 */
#include "selfcheck/sessions18and19/wrapped_check.h"

#include "library/memo.h"
#include "model/app_model.h"
#include "model/takes/goodbits_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/app_model_wrapped.h"
#include "model/connections/connections_ui.h"
#include "model/home/home_texts.h"
#include "model/wrapped/wrapped_stats.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/menu_readers.h"
#include "songs/songs_model.h"
#include "ui/wrapped/wrapped_page.h"
#include "model/cornercards/corner_cards_model.h"

#include <QPointer>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

namespace vellory {
namespace {

// Takes the zone's offset at that very moment, so daylight saving counts. With an offset of 3600
// s, 23:30 UTC on 31 December 2025 becomes 00:30 on 1 January and gives 2026.
int localYearOf(const QDateTime &date, const QTimeZone &zone)
{
    const QDateTime utc = date.toUTC();
    return utc.addSecs(zone.offsetFromUtc(utc)).date().year();
}

// Leaves out memos with a junk reason, so the counts made from this list can match the review's
// own totals.
QList<Memo> listedMemos(AppModel &app)
{
    QList<Memo> out;
    const JunkReasons &junk = app.goodBitsModel().junkReasons();
    for (const Memo &memo : app.songs().allMemos())
        if (!junk.contains(memo.id))
            out << memo;
    return out;
}

// An empty list passes too, so having no lines and having only empty lines count the same.
bool noLineSet(const QStringList &lines)
{
    return std::all_of(lines.cbegin(), lines.cend(), [](const QString &line) { return line.isEmpty(); });
}

} // namespace

int memoCountInYear(int year, const QList<Memo> &memos)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return int(std::count_if(memos.cbegin(), memos.cend(),
                             [&](const Memo &memo) { return localYearOf(memo.date, zone) == year; }));
}

// A song counts once however many of its memos fall in the year, and a song with memos in both
// years counts in both. Junk is not filtered here, unlike in listedMemos.
int songCountInYear(int year, AppModel &app)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    int count = 0;
    for (const Song &song : app.songs().state().songs) {
        const QList<Memo> memos = app.songs().memosOfSong(song.id);
        if (std::any_of(memos.cbegin(), memos.cend(), [&](const Memo &m) { return localYearOf(m.date, zone) == year; }))
            ++count;
    }
    return count;
}

// Equal counts are settled first, so the difference below is at least 1. With 5 against 8, 2025
// and "memo" the result is "3 fewer memos than 2025."
QString expectedCompareLine(int thisYear, int lastYear, int lastYearNumber, const QString &noun)
{
    const QString year = QString::number(lastYearNumber);
    if (thisYear == lastYear)
        return QStringLiteral("As many ") + noun + QStringLiteral("s as ") + year + QStringLiteral(".");
    const int d = std::abs(thisYear - lastYear);
    return QString::number(d) + QStringLiteral(" ") + (thisYear > lastYear ? QStringLiteral("more") : QStringLiteral("fewer")) +
           QStringLiteral(" ") + (d == 1 ? noun : noun + QStringLiteral("s")) + QStringLiteral(" than ") + year +
           QStringLiteral(".");
}

QString numberList(const QList<int> &numbers)
{
    QStringList out;
    for (int n : numbers)
        out << QString::number(n);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QCoro::Task<bool> wrappedTest(AppModel &model)
{
    // The coroutine can outlive the model, so this pointer is tested after each pause and used in
    // place of the reference from then on.
    QPointer<AppModel> app = &model;
    const QList<int> years = wrappedYears(model);
    if (years.size() < 2) {
        harnessNote(QStringLiteral("Wrapped test: the library covers ") + numberList(years));
        co_return false;
    }
    const int y = years.first();
    // The year before by number, which need not be the second entry of the list.
    const int p = y - 1;
    const WrappedStats allTime = wrappedStats(model, std::nullopt);
    WrappedStats yearY = wrappedStats(model, y);
    WrappedStats yearP = wrappedStats(model, p);
    const WrappedStats yearBefore = wrappedStats(model, y - 2);
    // The compare lines are filled in here by hand, each year against the one before it; the third
    // year's figures serve only this step.
    yearY.compare = yearY.againstLastYear(yearP, p);
    yearP.compare = yearP.againstLastYear(yearBefore, y - 2);

    const QList<Memo> listed = listedMemos(model);
    const int nY = memoCountInYear(y, listed);
    const int nP = memoCountInYear(p, listed);
    const int n = int(listed.size());
    const int sY = songCountInYear(y, model);
    const int sP = songCountInYear(p, model);

    QStringList notes;
    bool ok = true;
    const QStringList labels = wrappedYearLabels(years);
    noteResult(QStringLiteral("switch reads ") + quotedList(labels),
               !labels.isEmpty() && labels.first() == QLatin1String("All time"), notes, ok);
    noteResult(QStringLiteral("four cards in every view"),
               allTime.cards().size() == 4 && yearY.cards().size() == 4 && yearP.cards().size() == 4, notes, ok);
    noteResult(QStringLiteral("all time has no compare lines"), noLineSet(allTime.compare), notes, ok);
    noteResult(QStringLiteral("each year has its own memos (%1 and %2 of %3)").arg(nY).arg(nP).arg(n),
               yearY.memos == nY && yearP.memos == nP && allTime.memos == n, notes, ok);
    // The size test comes before the indexing and must stay there. At least 20 memos in the
    // earlier year are demanded, the memo and song lines must match word for word, and every line
    // that is not empty must name the earlier year.
    const QStringList &lines = yearY.compare;
    const QString pText = QString::number(p);
    const bool linesTrue =
        nP >= 20 && lines.size() >= 3 && lines[0] == expectedCompareLine(nY, nP, p, QStringLiteral("memo")) &&
        lines[2] == expectedCompareLine(sY, sP, p, QStringLiteral("song")) &&
        std::all_of(lines.cbegin(), lines.cend(), [&](const QString &l) { return l.isEmpty() || l.contains(pText); });
    noteResult(QString::number(y) + QStringLiteral(" compare lines ") + quotedList(lines), linesTrue, notes, ok);
    noteResult(pText + QStringLiteral(" has no compare lines (nothing the year before)"), noLineSet(yearP.compare), notes,
               ok);

    const QTimeZone zone = QTimeZone::systemTimeZone();
    const auto inY = std::find_if(listed.cbegin(), listed.cend(), [&](const Memo &m) { return localYearOf(m.date, zone) == y; });
    // Without a memo in that year this part is skipped and adds no finding.
    if (inY != listed.cend()) {
        const QString id = inY->id;
        model.songsPage().removeFromApp({id});
        co_await pause(500);
        if (!app)
            co_return false;
        // Both the year and all time must drop by exactly one: 40 and 90 become 39 and 89.
        bool out = wrappedStats(*app, y).memos == yearY.memos - 1;
        out = out && wrappedStats(*app, std::nullopt).memos == allTime.memos - 1;
        const std::optional<ToastAction> &action = app->connectionsUI().toastAction();
        // Without a token nothing is undone, so the count stays one short and the finding below
        // fails.
        if (action && action->token)
            app->cornerCards().undoFromToast(*action->token);
        co_await pause(500);
        if (!app)
            co_return false;
        // Needs the earlier drop as well, so a library that never changed cannot pass as restored.
        // Only the year's count is read again.
        const bool back = out && wrappedStats(*app, y).memos == yearY.memos;
        noteResult(QStringLiteral("numbers follow the library (one memo out, then back)"), back, notes, ok);
    }
    const QString home = songsSoFarText(app->songs().state().songs.size());
    noteResult(QStringLiteral("Home says ") + home, home.endsWith(QLatin1String("so far.")), notes, ok);
    harnessNote(QStringLiteral("Wrapped test: ") + notes.join(QStringLiteral("; ")));
    co_return ok;
}

} // namespace vellory
