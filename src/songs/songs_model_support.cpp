#include "songs/songs_model_support.h"

#include "songs/text_order.h"

#include <algorithm>

namespace vellory::songs_detail {

QStringList sortedIDs(const QSet<QString> &ids)
{
    QStringList list(ids.cbegin(), ids.cend());
    std::sort(list.begin(), list.end(), textLess);
    return list;
}

bool olderFirst(const Memo &a, const Memo &b)
{
    if (a.date != b.date)
        return a.date < b.date;
    return textLess(a.id, b.id);
}

bool newerFirst(const Memo &a, const Memo &b)
{
    if (a.date != b.date)
        return b.date < a.date;
    return textLess(a.id, b.id);
}

QStringList placedIDs(const SortState &state)
{
    QStringList ids;
    for (const Song &song : state.songs)
        ids.append(song.memoIDs);
    ids.append(state.looseIDs);
    return ids;
}

void dropEmptySongs(SortState &state)
{
    state.songs.removeIf([](const Song &song) { return song.memoIDs.isEmpty() && !song.isKeptEmpty(); });
}

} // namespace vellory::songs_detail
