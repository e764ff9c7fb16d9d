#pragma once
// Session 23's examples lists: fixed inputs with known results, run without a window in every
// build when exportSelfTest is set.
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>

namespace vellory {

class SongsModel;
struct Song;

namespace Session23Tests {

// One naming pass over songs: renames them in place and gives each renamed song's former name.
using SongNamingPass = std::function<QHash<QUuid, QString>(QList<Song> &songs, const QHash<QString, QString> &titles)>;

// Three songs named from their first piece: "Orla Vocal Melody Upbeat" becomes "Orla" (the one
// change reported, with its old name), "My porch song" and "Spare Key" keep theirs, a new
// recording at the end of the first song changes nothing, and no memo moves.
bool firstPieceNameExamplesHold(const SongNamingPass &pass);
bool firstPieceNameExamplesHold(SongsModel &songs);

// The five lists, reported in order; wild-name failures noted after their line. Main thread.
void runExamples(SongsModel &songs);

} // namespace Session23Tests
} // namespace vellory
