/*
 * Stores four independent values by passing each member with its own signal to one shared helper;
 * no setter touches another's value, so choosing a different song does not by itself clear the
 * selected memos or end a rename.
 */
#include "songs/song_selection.h"

#include "platform/observable.h"

namespace vellory {

void SongSelection::setSelectedSongID(const std::optional<QUuid> &id)
{
    setIfChanged(this, m_selectedSongID, id, &SongSelection::selectedSongIDChanged);
}

void SongSelection::setSelectedMemoIDs(const QSet<QString> &ids)
{
    setIfChanged(this, m_selectedMemoIDs, ids, &SongSelection::selectedMemoIDsChanged);
}

void SongSelection::setRenamingSongID(const std::optional<QUuid> &id)
{
    setIfChanged(this, m_renamingSongID, id, &SongSelection::renamingSongIDChanged);
}

void SongSelection::setRenamingMemoID(const std::optional<QString> &id)
{
    setIfChanged(this, m_renamingMemoID, id, &SongSelection::renamingMemoIDChanged);
}

} // namespace vellory
