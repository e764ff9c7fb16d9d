/*
 * Stores the rows of automatically sorted memos as one state file and builds the short texts for
 * batch plans and import results. Reading passes through the same age filter that callers can use
 * on rows in memory, while saving writes the rows exactly as given, so old ones disappear from the
 * file only when a trimmed list is saved.
 */
#include "model/arrivals/auto_sorted.h"

#include "store/state_file.h"

namespace vellory {

namespace {
const QString kAutoSortedFile = QStringLiteral("autosorted.json");
} // namespace

QString BatchSort::planName(Plan plan)
{
    switch (plan) {
    case Plan::usual:
        return QStringLiteral("usual");
    case Plan::firstRun:
        return QStringLiteral("firstRun");
    case Plan::intoSongs:
        break;
    }
    return QStringLiteral("intoSongs");
}

// A row exactly 604800 seconds old is dropped, and one a second younger stays.
AutoSortedRows keptAutoSorted(const AutoSortedRows &rows, const QDateTime &now)
{
    const QDateTime cutoff = now.addSecs(-kAutoSortedKeptSeconds);
    AutoSortedRows kept;
    for (const AutoSortedRow &row : rows)
        if (row.date > cutoff)
            kept.append(row);
    return kept;
}

AutoSortedRows readAutoSorted(const QDateTime &now)
{
    return keptAutoSorted(loadStateFile<AutoSortedRows>(kAutoSortedFile).value_or(AutoSortedRows{}), now);
}

void saveAutoSorted(const AutoSortedRows &rows) { saveStateFile(rows, kAutoSortedFile); }

// Zero counts add no piece, apart from the added count, which always opens the line. With 0 added,
// 2 already here and 1 link it reads "Nothing added. 2 skipped, already here. 1 skipped, a link."
QString importSummaryLine(int added, int alreadyHere, int notAudio, int unreadable, int links)
{
    QStringList pieces;
    pieces.append(added > 0 ? QStringLiteral("%1 added.").arg(added) : QStringLiteral("Nothing added."));
    if (alreadyHere > 0)
        pieces.append(QStringLiteral("%1 skipped, already here.").arg(alreadyHere));
    if (notAudio > 0)
        pieces.append(QStringLiteral("%1 skipped, not audio.").arg(notAudio));
    if (links == 1)
        pieces.append(QStringLiteral("1 skipped, a link."));
    else if (links > 1)
        pieces.append(QStringLiteral("%1 skipped, links.").arg(links));
    if (unreadable == 1)
        pieces.append(QStringLiteral("1 file couldn\u2019t be read."));
    else if (unreadable > 1)
        pieces.append(QStringLiteral("%1 files couldn\u2019t be read.").arg(unreadable));
    return pieces.join(QLatin1Char(' '));
}

} // namespace vellory
