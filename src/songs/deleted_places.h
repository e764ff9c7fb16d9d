#pragma once
// The songs' side of the Recently Deleted switch: where memos sat when the switch set them
// aside, and putting them back there.
#include "library/recently_deleted.h"
#include "songs/song.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vellory::RecentlyDeleted {

// The song each of `ids` sits in (the later song when two list it); memos in Loose ideas or
// in no song get no entry.
Places placesOfMemos(const QList<Song> &songs, const QSet<QString> &ids);

// Moves memos of `places` that sit in Loose ideas back to the end of their song (found by
// id, else by name; made again when gone). Memos placed elsewhere meanwhile stay. True
// when at least one memo moved; the caller then does the songs model's bookkeeping.
bool putBack(QList<Song> &songs, QStringList &looseIDs, const Places &places);

} // namespace vellory::RecentlyDeleted
