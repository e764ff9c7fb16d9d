#pragma once
// The memos the app put into songs on its own ("Sorted while you were away"), kept in
// autosorted.json for a week; the plans of the batch sort; and the one-line import result.
#include "store/json_codec.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <tuple>

namespace vellory {

struct AutoSortedRow
{
    QString memoID;
    QUuid songID;
    QString songName; // the song's name when the memo was placed
    QDateTime date;
    bool operator==(const AutoSortedRow &) const = default;
    static auto jsonMembers()
    {
        return std::tuple(json::member("date", &AutoSortedRow::date), json::member("memoID", &AutoSortedRow::memoID),
                          json::member("songID", &AutoSortedRow::songID),
                          json::member("songName", &AutoSortedRow::songName));
    }
};
using AutoSortedRows = QList<AutoSortedRow>;

namespace BatchSort {
enum class Plan { usual, firstRun, intoSongs };
QString planName(Plan plan);
// Below this many other memos the library is sorted afresh.
inline constexpr int kSmallLibrary = 20;
} // namespace BatchSort

// Rows are kept this long after their placement.
inline constexpr qint64 kAutoSortedKeptSeconds = 604800;

// Rows placed strictly less than a week before `now`, in their order.
AutoSortedRows keptAutoSorted(const AutoSortedRows &rows, const QDateTime &now);
// autosorted.json read and trimmed to the last week; empty when missing or undecodable (set
// aside then). Nothing is written back.
AutoSortedRows readAutoSorted(const QDateTime &now);
void saveAutoSorted(const AutoSortedRows &rows);

// "3 added. 2 skipped, already here.", "Nothing added.", with "1 file couldn’t be read."
struct ImportSkips
{
    int alreadyHere = 0;
    int notAudio = 0;
    // Recordings of a folder being added that could not be timed, so were not brought in.
    int unreadable = 0;
    // Link entries of a dropped archive, never made.
    int links = 0;
    bool operator==(const ImportSkips &) const = default;
};
// Links come after the files that are not audio: "1 skipped, a link.", "2 skipped, links.".
QString importSummaryLine(int added, int alreadyHere, int notAudio, int unreadable, int links = 0);

} // namespace vellory
