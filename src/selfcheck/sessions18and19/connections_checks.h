#pragma once
// The connections checks of session 18: two planted connections leave the Connections page
// when their memos come to share a song (or one leaves the app) and come back on undo; and
// the page's intro popup shows once and closes on Return, Esc and a click outside.
#include "analysis/connections/connection.h"

#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct Song;

// The songs ordered by their number of memo ids, most first; equal counts keep their order.
QList<Song> songsBySize(QList<Song> songs);
// The two planted connections ("t|1" song 1's last memo to song 2's first, songToSong;
// "t|2" song 3's first to song 4's first, memoToMemo) of the four biggest songs; none with
// fewer than four songs or when the fourth holds no memo.
std::optional<QList<Connection>> plantedConnections(const QList<Song> &songs);

// The Connections page lists a connection of that id now.
bool hasShownConnection(const QString &id, AppModel &app);

// Four changes that put a planted connection's memos in one song (a move, a combine, a
// join) or take one out of the app, each checked gone and, after its undo, back; then the
// nudge's count. Writes "Connections test: …"; too few songs: false, no note. The
// connections in memory are put back at the end.
QCoro::Task<bool> connectionsCardsTest(AppModel &app);

// The Connections page's intro popup with its seen key cleared, closed by Return, Esc and a
// click outside, then a visit with the key kept. Writes "Connections popup test: …"; no
// main window: false, no note.
QCoro::Task<bool> connectionsPopupTest(AppModel &app);

} // namespace vellory
