// Sort changes other components make for reasons of their own: settled arrivals, imported
// memos that come back under new ids, songs found to be only talking, and undo steps of
// other stores.
#include "songs/songs_model.h"
#include "songs/songs_model_support.h"
#include "songs/text_order.h"

#include <algorithm>

namespace vellory {

using namespace songs_detail;

// Names and placements share one undo step. Nothing is recorded and no token is returned when the
// names are already in place and no placement is open.
std::optional<QUuid> SongsModel::placeArrivals(const QHash<QString, QString> &newNames,
                                               const QHash<QString, QUuid> &placements, Action alsoRestore)
{
    QHash<QString, QString> names;
    for (auto it = newNames.cbegin(); it != newNames.cend(); ++it) {
        if (!m_memos.contains(it.key()))
            continue;
        const auto current = m_displayNames.names().constFind(it.key());
        if (current == m_displayNames.names().constEnd() || !sameText(*current, it.value()))
            names.insert(it.key(), it.value());
    }
    // A memo filed elsewhere since, or a song that has gone, takes its placement out here, so a
    // late arrival does not override a move.
    const QHash<QString, QUuid> open = placementsStillOpen(placements);
    if (names.isEmpty() && open.isEmpty())
        return std::nullopt;

    // Recorded before both the names and the sort change, so one undo covers the two.
    const QUuid token = *recordStep({}, std::move(alsoRestore), true);

    if (!names.isEmpty()) {
        takeNames(names, false);
        refreshTitles({});
    }
    if (!open.isEmpty()) {
        SortState next = m_state;
        const QStringList ids(open.keyBegin(), open.keyEnd());
        // A hash has no dependable order, so sorting by date makes the songs fill the same way
        // each time. Ids without a held memo are left out by oldestFirst and stay loose.
        for (const QString &id : oldestFirst(QSet<QString>(ids.cbegin(), ids.cend()))) {
            const QUuid songID = open.value(id);
            const auto song = std::find_if(next.songs.begin(), next.songs.end(),
                                           [&](const Song &s) { return s.id == songID; });
            if (song == next.songs.end())
                continue;
            // Removing and appending together keep the id in one place in the sort.
            next.looseIDs.removeAll(id);
            song->memoIDs.append(id);
        }
        setState(next);
        saveSort(m_state);
        clearStaleSelection();
    }
    raiseRevision();
    return token;
}

// Each id is replaced where it stands, so the order within songs and Loose ideas does not change;
// ids missing from the map stay as they are.
void SongsModel::carryOverIDs(const QHash<QString, QString> &oldToNew)
{
    SortState next = m_state;
    for (Song &song : next.songs)
        for (QString &id : song.memoIDs)
            id = oldToNew.value(id, id);
    for (QString &id : next.looseIDs)
        id = oldToNew.value(id, id);
    setState(next);

    QHash<QString, QString> names = m_displayNames.names();
    QSet<QString> hand = m_displayNames.handNamed();
    for (auto it = oldToNew.cbegin(); it != oldToNew.cend(); ++it) {
        const auto name = names.constFind(it.key());
        if (name != names.constEnd()) {
            // Copied first, because removing the entry destroys the text the iterator points at.
            const QString carried = *name;
            names.remove(it.key());
            names.insert(it.value(), carried);
        }
        // remove returns true only for an id that was marked, so the new id gets a hand mark only
        // if the old one had it.
        if (hand.remove(it.key()))
            hand.insert(it.value());
    }
    setNames(names);
    setHandNamed(hand);
    saveSort(m_state);
    saveNames();
    saveHandNamed();
}

// The memos go to the end of Loose ideas in song order, and ids that match no song change nothing.
// No undo step is recorded here.
void SongsModel::takeApartSongs(const QList<QUuid> &songIDs)
{
    const QSet<QUuid> apart(songIDs.cbegin(), songIDs.cend());
    SortState next = m_state;
    for (const Song &song : next.songs)
        if (apart.contains(song.id))
            next.looseIDs.append(song.memoIDs);
    next.songs.removeIf([&](const Song &s) { return apart.contains(s.id); });
    if (next == m_state)
        return;
    setState(next);
    raiseRevision();
    saveSort(m_state);
    // Has to follow setState, since it looks for the selected song in the current state.
    clearStaleSelection();
}

} // namespace vellory
