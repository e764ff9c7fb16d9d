// A song's hook as the song page offers it, and the user's "Not that", over the Listener's
// kept lyrics.
#include "analysis/listening/song_hooks.h"
#include "model/app_model.h"
#include "songs/songs_model.h"

namespace vellory {

std::optional<QString> AppModel::songHook(const QUuid &songID) const
{
    // Words are heard only through stems: where none can be made, no memo sang anything.
    const bool stems = m_services.stemsAvailable && m_services.stemsAvailable();
    const QMap<QString, QList<HeardLine>> &heard = m_listener->lyrics;
    LyricsFile kept;
    kept.notThat = m_listener->notThat;
    return vellory::songHook(songID, *m_songs, kept, [&](const QString &memoID) {
        return stems ? heard.value(memoID) : QList<HeardLine>{};
    });
}

void AppModel::rejectHook(const QString &hook, const QUuid &songID)
{
    m_listener->rejectHook(hook, m_songs->songName(songID));
    // Lyrics are no observed field of the model: the views that offer hooks look again now.
    emit changed();
}

} // namespace vellory
