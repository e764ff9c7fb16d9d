#pragma once
// Example connections, and one example link group, for films and shots on a library that
// shows no connections. Built from the library's own memos and songs; kept in memory only.
#include "analysis/connections/connection.h"
#include "songs/song.h"

#include <QList>
#include <optional>

namespace vellory {

class AppModel;

// Most memos first; equal counts keep their order.
void sortSongsByMemoCount(QList<Song> &songs);

void addShotConnections(AppModel &app);

// The six made-up connections the frame recorder's Connections pages show, between the
// biggest songs round a ring; none with fewer than four songs.
std::optional<QList<Connection>> frameConnections(QList<Song> songs);

} // namespace vellory
