/*
 * Moves memo ids between the songs and looseIDs of the SortState it is handed, and keeps nothing
 * between calls. A song emptied by placeMemos or removeEverywhere stays in the list until
 * dropEmptySongs is run, as the songs model does after applying a change. Songs are looked up by
 * id, and an id that is not found is no error.
 */
#include "songs/sort_edits.h"

#include "songs/song_pages.h"
#include "songs/text_order.h"

#include <QJsonDocument>
#include <algorithm>

namespace vellory::SortEdits {

namespace {

// The pointer goes into state.songs, so it holds only until a song is added to or removed from
// that list.
Song *findSong(SortState &state, const QUuid &id)
{
    const auto it = std::find_if(state.songs.begin(), state.songs.end(), [&](const Song &s) { return s.id == id; });
    return it == state.songs.end() ? nullptr : &*it;
}

} // namespace

void placeMemos(SortState &state, const QSet<QString> &ids, const QUuid &target, const QStringList &ordered)
{
    // Removal comes first: `ordered` may repeat `ids`, and removing after the append would lose
    // those memos altogether. An id in `ordered` but not in `ids` keeps its old place too.
    removeEverywhere(ids, state);
    Song *song = target == SongPages::looseIdeasID() ? nullptr : findSong(state, target);
    if (song)
        song->memoIDs.append(ordered);
    else
        state.looseIDs.append(ordered);
}

void takeMemosAndAddSong(SortState &state, const QSet<QString> &ids, const Song &song)
{
    removeEverywhere(ids, state);
    state.songs.append(song);
}

void addSong(SortState &state, const Song &song) { state.songs.append(song); }

void renameSong(SortState &state, const QUuid &songID, const QString &name)
{
    if (Song *song = findSong(state, songID))
        song->name = name;
}

void combine(SortState &state, const QUuid &merged, const QUuid &into)
{
    const Song *a = findSong(state, merged);
    Song *b = findSong(state, into);
    if (!a || !b)
        return;
    const Song from = *a;
    b->memoIDs.append(from.memoIDs);
    for (const QString &key : from.keys)
        if (!b->keys.contains(key))
            b->keys.append(key);
    state.songs.removeIf([&](const Song &s) { return s.id == merged; });
}

void breakUpSong(SortState &state, const QUuid &songID)
{
    const Song *song = findSong(state, songID);
    if (!song)
        return;
    // The ids are copied out before the removal, which ends the life of what `song` points to.
    state.looseIDs.append(song->memoIDs);
    state.songs.removeIf([&](const Song &s) { return s.id == songID; });
}

// An empty map is still stored as present, which SortState's comparison tells apart from none.
void setNotThis(SortState &state, const QMap<QString, QList<QUuid>> &notThis) { state.notThis = notThis; }

void placeMatches(const QHash<QString, QUuid> &matches, SortState &state)
{
    QStringList ids = matches.keys();
    // A QHash has no fixed order, so without the sort the memos could join a song in a different
    // order from run to run.
    std::sort(ids.begin(), ids.end(), textLess);
    for (const QString &memoID : ids) {
        Song *song = findSong(state, matches.value(memoID));
        if (!song)
            continue;
        // Reached only once the song is found, so a memo matched to an unknown song stays loose.
        state.looseIDs.removeAll(memoID);
        song->memoIDs.append(memoID);
    }
}

void removeEverywhere(const QSet<QString> &ids, SortState &state)
{
    if (ids.isEmpty())
        return;
    auto listed = [&](const QString &id) { return ids.contains(id); };
    for (Song &song : state.songs)
        song.memoIDs.removeIf(listed);
    state.looseIDs.removeIf(listed);
}

void dropEmptySongs(SortState &state)
{
    state.songs.removeIf([](const Song &song) { return song.memoIDs.isEmpty() && !song.isKeptEmpty(); });
}

QStringList placedIDs(const SortState &state)
{
    QStringList ids;
    for (const Song &song : state.songs)
        ids.append(song.memoIDs);
    ids.append(state.looseIDs);
    return ids;
}

SortState stripped(const SortState &state, const QSet<QString> &ids)
{
    SortState out = state;
    removeEverywhere(ids, out);
    // Unlike dropEmptySongs, this also drops songs that are marked to be kept empty.
    out.songs.removeIf([](const Song &song) { return song.memoIDs.isEmpty(); });
    return out;
}

std::optional<QByteArray> fingerprint(const SortState &state)
{
    const Result<QJsonValue> json = toJson(state);
    if (!json || !json->isObject())
        return std::nullopt;
    return QJsonDocument(json->toObject()).toJson(QJsonDocument::Compact);
}

} // namespace vellory::SortEdits
