#pragma once
// The wording of the Home page: a song's status line, the library's counts, the new-since
// summary, the still-building title and the small link texts. Pure functions.
#include "analysis/listening/listen_progress.h"
#include "study/finish_line.h"

#include <QSet>
#include <QString>
#include <optional>

namespace vellory {

// "Verse and chorus are here." in the part table's order; none when no part of the table is in the set.
std::optional<QString> partsHereSentence(const QSet<QString> &parts);
// "7 memos. Verse and chorus are here. Needs a bridge, an outro and lyrics."
QString songStatusLine(int memoCount, const FinishLine::Progress &progress);
// "12 memos · 3 songs · 5 connections"; songs and connections only above 0.
QString homeStatusLine(qint64 memos, qint64 songs, qint64 connections);
// "See your song" / "See all 9 songs".
QString seeAllSongsText(qint64 count);
// The page column's widest, (1100 + 28 + 380) × s.
double homeColumnWidth(double s);
// "3 new memos. 1 already went into its song."
QString newSinceSummary(qint64 newCount, qint64 inSongs);
bool newSinceSummaryHolds();
// "Still building: 60 of 120" (the count never above the total).
QString stillBuildingLine(qint64 done, qint64 total);
// The still-building title for the Listener's progress and the memos in the library.
QString stillBuildingTitle(const ListenProgress &progress, qint64 memosInLibrary);

} // namespace vellory
