#pragma once
// An update that finds an older connections.json keeps what the user did: a memo joined to
// a song, a song and a memo named, a "Not the same" answer, a memo taken out of the app all
// stay through the older file's read and a quiet connections pass. Everything the check did
// is put back after.
#include "analysis/connections/connection.h"
#include "songs/song.h"

#include <QList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// More memos first; equal counts by name; stable.
void sortSongsLargestFirst(QList<Song> &songs);

// The older version's file: version 4, the one card, the answers, every memo settled
// (sorted).
ConnectionsFile olderConnectionsFile(const Connection &oldCard, const QStringList &notTheSame, QStringList memoIDs);
// The upgrade rule on the file's bytes, as the app takes connections.json in at launch.
ConnectionsFile upgradedConnectionsFile(const QByteArray &bytes, const QString &location);

QCoro::Task<bool> checkUpgrade(AppModel &model);

} // namespace vellory
