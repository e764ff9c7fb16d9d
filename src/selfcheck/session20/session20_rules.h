#pragma once
// Session 20's pure rules and wordings: the result lines shared by its checks, the made-up
// connections, where Settings should open, a list's end gap and an empty page's line, and
// the order check's notes.
#include "analysis/connections/connection.h"
#include "library/recently_deleted_texts.h"
#include "songs/song.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

namespace vellory {

class AppModel;

// ---- result lines ------------------------------------------------------------------------------

// Each row as "\"line\" [button]", joined by " and "; none gives the empty text.
QString settingsRowsText(const QList<RecentlyDeleted::SettingsRow> &rows);
// "came at 3: memoToMemo, score 0.5000, 0 reasons, origin sound".
QString connectionPlaceLine(int position, const Connection &connection);
// prefix + the notes joined by "; " + ". Holds: " + true|false.
QString resultLineText(const QString &prefix, const QStringList &notes, bool holds);
// That line, through harnessNote.
void logResultLine(const QString &prefix, const QStringList &notes, bool holds);

// ---- made-up connections -------------------------------------------------------------------------

// From the songs (most memos first, ties in list order) and the loose memos (oldest first):
// none with fewer than four songs; else "s20|add" (the oldest loose memo to the first song)
// when both have a memo, then "s20|0" … "s20|3" joining song i's first memo with song i+1's
// last (wrapping), each only when both songs hold a memo.
QList<Connection> sampleConnectionsFrom(const QList<Song> &songs, const QStringList &looseMemoIDs);
// The same from the model's songs and its Loose ideas. Changes nothing.
QList<Connection> sampleConnections(AppModel &model);
// The song with the most memos, the first of a tie; none without songs.
std::optional<Song> fullestSong(const QList<Song> &songs);

// ---- where Settings opens ------------------------------------------------------------------------

// Centred over the main window (each coordinate rounded, halves away from zero), then kept
// inside the usable area; a Settings window larger than it sits against its left or top edge.
// Qt's screen coordinates: y grows downwards.
QPoint expectedSettingsOrigin(const QRect &main, const QSize &settings, const QRect &visible);
// The three 1100 by 700 main-window frames of the rounds: near the bottom-left corner, 20
// points from the right and 10 from the top, centred.
QList<QRect> settingsPlaceRounds(const QRect &visible);
// "round 1: opened 0, 0 points from the middle of the main window, where it should be true;
// opened again while showing it stayed put true".
QString settingsPlaceRoundLine(int round, double dx, double dy, bool centred, bool stayed);

// ---- list ends and empty pages ---------------------------------------------------------------

struct ListEndReading
{
    bool holds = false;
    QString line;
};
// A list that does not scroll (range under 0.5) holds with a gap of at least wanted − 1; one
// that scrolls holds within a point either side of it.
ListEndReading listEndReading(const QString &name, double range, double gap, double wanted);
// Holds when the line's middle is within a point of the page area's middle both ways.
ListEndReading emptyLineReading(const QString &name, const QRectF &line, const QRectF &area, bool playerBar);

// ---- the order check ------------------------------------------------------------------------

QString orderFirstLaunchNote(qsizetype showing, qsizetype afresh);
QString orderSecondLaunchNote(qsizetype showing, bool sameShowing, qsizetype afresh, bool sameAfresh, bool holds);
// "Order test, the difference: " + new ones by their place line, lost ones "went from N",
// "; same set " + …, "; scores now " + every score "%.3f".
QString orderDifferenceNote(const QList<Connection> &afresh, const QStringList &savedAfresh);

struct OrderOutcome
{
    bool secondLaunch = false;
    bool holds = false;
    QStringList notes; // in the order they are written
};
// What the check writes and returns, from the lists now and the saved ones (none: absent).
OrderOutcome orderOutcome(const QList<Connection> &afresh, const QStringList &showing,
                          const std::optional<QStringList> &savedAfresh, const std::optional<QStringList> &savedShowing);

} // namespace vellory
