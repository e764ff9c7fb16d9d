// A song's hook as the song page offers it, and the user's "Not that", over the Listener's
// kept lyrics.
#include "model/songhook/song_hook_model.h"

#include "analysis/listening/song_hooks.h"
#include "model/app_services.h"
#include "songs/songs_model.h"

namespace vellory {

SongHookModel::SongHookModel(SongsModel &songs, SongHookLinks &links, QObject *parent)
    : QObject(parent), m_songs(songs), m_links(links)
{
}

std::optional<QString> SongHookModel::songHook(const QUuid &songID) const
{
    // Words are heard only through stems: where none can be made, no memo sang anything.
    const bool stems = m_links.stemsAvailable();
    const ListenerSeam &listener = m_links.listener();
    const QMap<QString, QList<HeardLine>> &heard = listener.lyrics();
    LyricsFile kept;
    kept.notThat = listener.notThat();
    return vellory::songHook(songID, m_songs, kept, [&](const QString &memoID) {
        return stems ? heard.value(memoID) : QList<HeardLine>{};
    });
}

void SongHookModel::rejectHook(const QString &hook, const QUuid &songID)
{
    m_links.listener().rejectHook(hook, m_songs.songName(songID));
    emit changed();
}

} // namespace vellory
