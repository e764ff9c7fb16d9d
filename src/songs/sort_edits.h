#pragma once
// Edits of a sort as plain functions on a SortState: what every change of the songs model
// applies, and what the song pages apply to a copy. None saves, records undo or tells
// observers; the songs model does that around them.
#include "songs/sort_state.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

namespace vellory::SortEdits {

// Takes `ids` out of every song and Loose ideas, then appends `ordered` to the song
// `target` (Loose ideas for its id or a song the sort lacks).
void placeMemos(SortState &state, const QSet<QString> &ids, const QUuid &target, const QStringList &ordered);
void takeMemosAndAddSong(SortState &state, const QSet<QString> &ids, const Song &song);
void addSong(SortState &state, const Song &song);
void renameSong(SortState &state, const QUuid &songID, const QString &name);
// `merged`'s memos and keys join `into`; `merged` goes. Nothing when either is missing.
void combine(SortState &state, const QUuid &merged, const QUuid &into);
// The song's memos go to the end of Loose ideas and the song goes.
void breakUpSong(SortState &state, const QUuid &songID);
void setNotThis(SortState &state, const QMap<QString, QList<QUuid>> &notThis);

// Files each memo of `matches` (in text order of the ids) from Loose ideas into its song;
// matches to songs the sort lacks are skipped.
void placeMatches(const QHash<QString, QUuid> &matches, SortState &state);

void removeEverywhere(const QSet<QString> &ids, SortState &state);
// Songs left without memos go unless kept empty.
void dropEmptySongs(SortState &state);

// Every memo id the sort places: all songs' memoIDs, then looseIDs.
QStringList placedIDs(const SortState &state);

// The sort without `ids`, and without the songs that leaves empty.
SortState stripped(const SortState &state, const QSet<QString> &ids);
// Compact JSON of the sort, for telling two sorts apart; nothing when it cannot be encoded.
std::optional<QByteArray> fingerprint(const SortState &state);

} // namespace vellory::SortEdits
