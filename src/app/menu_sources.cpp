/*
 * Answers the song menus' questions and carries out their picks by passing each on to the model
 * that owns the matter. It keeps no state beyond a reference to the app model, so answers are read
 * afresh at each call and the object must not be used after that model has gone.
 */
#include "app/menu_sources.h"

#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "songs/songs_model.h"

namespace vellory {

QList<SongMenuModel::SongEntry> AppSongMenuModel::sidebarItems() const
{
    QList<SongEntry> out;
    for (const SongsModel::SidebarItem &item : m_model.songs().sidebarItems())
        out.append(SongEntry{item.id, item.name});
    return out;
}

// Every song shows its one colour (picked or automatic); Loose ideas keeps an empty dot.
std::optional<SongColour> AppSongMenuModel::songColour(const QUuid &songID) const
{
    // The special pages are answered like Loose ideas, before the songs page is asked for a
    // colour.
    if (songID == SongsModel::looseIdeasID() || SongsModel::specialPageIDs().contains(songID))
        return std::nullopt;
    return m_model.songsPage().songColour(songID);
}

void AppSongMenuModel::moveMemos(const QSet<QString> &memoIDs, const QUuid &songID)
{
    // One undoable move with an Undo toast.
    MemoTicks::of(m_model).moveMemos(memoIDs, songID, false);
}

void AppSongMenuModel::newSongFromMemos(const QSet<QString> &memoIDs) { m_model.songs().makeSongFromMemos(memoIDs); }

std::optional<QUuid> AppSongMenuModel::selectedSongID() const { return m_model.songs().selectedSongID(); }

bool AppSongMenuModel::songExists(const QUuid &songID) const
{
    // Compares against the songs held at this moment, so an id kept from earlier gives false once
    // its song has gone.
    const QList<Song> &songs = m_model.songs().state().songs;
    return std::any_of(songs.cbegin(), songs.cend(), [&](const Song &s) { return s.id == songID; });
}

// The ticking flag lives in the memo list area, for reading and writing alike, so no second copy
// can drift from it.
bool AppSongMenuModel::ticking() const { return m_model.memoListArea().ticking(); }
void AppSongMenuModel::setTicking(bool on) { m_model.memoListArea().setTicking(on); }
void AppSongMenuModel::openSong(const QUuid &songID, bool focus) { m_model.openSong(songID, focus); }
void AppSongMenuModel::setNewSongToName(const QUuid &songID) { m_model.songsPage().setNewSongToName(songID); }
void AppSongMenuModel::setRenamingSongID(const QUuid &songID) { m_model.songs().setRenamingSongID(songID); }
// The same call as the memo row's menu and the Delete key use.
void AppSongMenuModel::removeOrAsk(const QSet<QString> &memoIDs) { m_model.songsPage().removeOrAsk(memoIDs); }
void AppSongMenuModel::linkMemos(const QSet<QString> &memoIDs) { m_model.relations().linkMemos(memoIDs); }

} // namespace vellory
