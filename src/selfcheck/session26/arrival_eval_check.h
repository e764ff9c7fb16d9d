#pragma once
// The arrival evaluation check: how the running app handled the recordings that arrived
// while it was open (picked by the beginnings of their ids), against what the earlier rule
// would have done; with an answer key, replays of four arrival rules over the memos already
// there; the new melodies' song, its offers and the "This could be…" chip. Main thread.
#include "library/memo.h"

#include <QList>
#include <QUuid>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class SongsModel;

QCoro::Task<bool> session26ArrivalTest(AppModel &app);

// The memos in ascending date (the order import and tidy read new memos in as well).
QList<Memo> sortedByDate(QList<Memo> memos);
// The song places the memo id in that song.
bool memoIsInSong(const QString &memoID, const QUuid &songID, const SongsModel &songs);

} // namespace vellory
