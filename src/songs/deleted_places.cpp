/*
 * Records the song of each memo and later uses that record to move memos out of the loose list
 * again. The record keeps the song's id, name and keys, enough to rebuild a song that has gone.
 */
#include "songs/deleted_places.h"

#include "songs/text_order.h"

#include <algorithm>

namespace vellory::RecentlyDeleted {

Places placesOfMemos(const QList<Song> &songs, const QSet<QString> &ids)
{
    Places places;
    for (const Song &song : songs)
        for (const QString &memoID : song.memoIDs)
            if (ids.contains(memoID))
                places.insert(memoID, Place{song.id, song.name, song.keys, {}});
    return places;
}

bool putBack(QList<Song> &songs, QStringList &looseIDs, const Places &places)
{
    bool moved = false;
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        const QString &memoID = it.key();
        const Place &place = it.value();
        // Being loose is the condition for a move, so a second run over the same places changes
        // nothing.
        if (!looseIDs.contains(memoID))
            continue;
        auto target = std::find_if(songs.begin(), songs.end(), [&](const Song &s) { return s.id == place.id; });
        // The id goes first because a name can have changed or be shared.
        if (target == songs.end())
            target = std::find_if(songs.begin(), songs.end(), [&](const Song &s) { return sameText(s.name, place.name); });
        if (target != songs.end()) {
            target->memoIDs.append(memoID);
        } else {
            // Reusing the old id lets the next memo of the same song find this one: two memos of a
            // lost song end up in one song.
            Song song;
            song.id = place.id;
            song.name = place.name;
            song.keys = place.keys;
            song.memoIDs = {memoID};
            songs.append(std::move(song));
        }
        looseIDs.removeAll(memoID);
        moved = true;
    }
    return moved;
}

} // namespace vellory::RecentlyDeleted
