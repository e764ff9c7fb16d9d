#pragma once
// Example connections, and one example link group, for films and shots on a library that
// shows no connections. Built from the library's own memos and songs; kept in memory only.
#include "songs/song.h"

#include <QList>

namespace vellory {

class AppModel;

// Most memos first; equal counts keep their order.
void sortSongsByMemoCount(QList<Song> &songs);

void addShotConnections(AppModel &app);

} // namespace vellory
