// Where memos in Recently Deleted sat while the switch kept them out, and putting them back.
#include "songs/deleted_places.h"
#include "songs/songs_model.h"

namespace vellory {

RecentlyDeleted::Places SongsModel::placesOfMemos(const QSet<QString> &ids) const
{
    return RecentlyDeleted::placesOfMemos(m_state.songs, ids);
}

void SongsModel::putBack(const RecentlyDeleted::Places &places)
{
    SortState next = m_state;
    if (!RecentlyDeleted::putBack(next.songs, next.looseIDs, places))
        return;
    setState(next);
    raiseRevision();
    saveSort(m_state);
    clearStaleSelection();
}

} // namespace vellory
