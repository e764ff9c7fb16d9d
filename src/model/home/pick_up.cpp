/*
 * Lists the unfinished songs, offers one to pick up and names a few more. pickUpSong and
 * closestSongs read the app model and pass plain values to pickUpChoice and closestSongsOf, which
 * can be tested without it. Both depend on the order from unfinishedSongsByCloseness: its first
 * song is the fallback, and the cut to three keeps the front.
 */
#include "model/home/pick_up.h"

#include "model/finish/finish_model.h"

#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "platform/clock.h"
#include "study/pick_to_finish.h"

namespace vellory {

std::optional<QUuid> pickUpChoice(const std::optional<QUuid> &picked, const QHash<QUuid, QDateTime> &touched,
                                  const QList<QUuid> &candidates, const QDateTime &now)
{
    if (picked && candidates.contains(*picked))
        return picked;
    std::optional<std::pair<QUuid, QDateTime>> best;
    for (auto it = touched.cbegin(); it != touched.cend(); ++it) {
        // A touch stamped in the future has a negative age. One 60 seconds ahead still counts, one
        // 61 seconds ahead is skipped.
        const qint64 age = it.value().secsTo(now);
        if (!candidates.contains(it.key()) || age > PickUpStore::kKeepSeconds || age < -kPickUpFutureSlackSeconds)
            continue;
        // A QHash has no fixed order, so equal times are settled by the smaller id text; otherwise
        // the choice could change between runs.
        const QString text = it.key().toString(QUuid::WithoutBraces).toUpper();
        if (!best || it.value() > best->second
            || (it.value() == best->second && text < best->first.toString(QUuid::WithoutBraces).toUpper()))
            best = std::pair{it.key(), it.value()};
    }
    if (best)
        return best->first;
    if (candidates.isEmpty())
        return std::nullopt;
    return candidates.first();
}

QList<QUuid> unfinishedSongsByCloseness(AppModel &model)
{
    QList<QUuid> ids;
    for (const SongsModel::SidebarItem &item : model.songsPage().orderedSongs(SongSort::closest))
        if (item.count > 0 && !model.finish().isFinished(item.id))
            ids.append(item.id);
    return ids;
}

std::optional<QUuid> pickUpSong(AppModel &model)
{
    const PickUpStore &store = model.finish().pickUpStore();
    return pickUpChoice(store.picked(), store.touched(), unfinishedSongsByCloseness(model), model.clock().now());
}

QList<QUuid> closestSongsOf(QList<QUuid> candidates, const std::optional<QUuid> &besides)
{
    if (besides)
        candidates.removeAll(*besides);
    if (candidates.size() >= 4)
        candidates.resize(3);
    return candidates;
}

QList<QUuid> closestSongs(AppModel &model, const std::optional<QUuid> &besides)
{
    return closestSongsOf(unfinishedSongsByCloseness(model), besides);
}

} // namespace vellory
