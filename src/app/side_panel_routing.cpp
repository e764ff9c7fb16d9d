/*
 * Works out the next panel from the present one and the new selection, without storing anything. A
 * closed panel stays closed whatever is selected.
 */
#include "app/side_panel_routing.h"

#include "songs/song_pages.h"

namespace vellory {

using Detail = Detail;
using Kind = Detail::Kind;

bool isRealSong(const std::optional<QUuid> &song)
{
    return song && *song != SongPages::looseIdeasID() && !SongPages::specialPageIDs().contains(*song);
}

std::optional<Detail> detailAfterSongSelected(const std::optional<Detail> &detail, const std::optional<QUuid> &song)
{
    if (!detail)
        return detail;
    // An empty selection never equals songID, so deselecting closes the help panel too.
    if (detail->kind == Kind::helpFinish)
        return song == detail->songID ? detail : std::nullopt;
    if (isRealSong(song)) {
        if (detail->kind == Kind::song && detail->songID == *song)
            return detail;
        return Detail{Kind::song, {}, *song};
    }
    // Loose ideas, a special page or nothing: a song panel closes, a memo panel stays.
    return detail->kind == Kind::song ? std::nullopt : detail;
}

std::optional<Detail> detailAfterMemosSelected(const std::optional<Detail> &detail, const QSet<QString> &memoIDs)
{
    // Only a single memo redirects the panel; with none or several it stays as it is. A song panel
    // does switch to that memo.
    if (!detail || memoIDs.size() != 1 || detail->kind == Kind::helpFinish)
        return detail;
    const QString id = *memoIDs.begin();
    if (detail->kind == Kind::memo && detail->memoID == id)
        return detail;
    return Detail{Kind::memo, id, {}};
}

} // namespace vellory
