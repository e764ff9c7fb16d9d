#pragma once
// Which song Home offers to pick up: the one the user picked, else the one worked on last
// within two weeks, else the unfinished song closest to finished.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

namespace vellory {

class AppModel;

inline constexpr qint64 kPickUpFutureSlackSeconds = 60;

// The choice rule over fixed inputs.
std::optional<QUuid> pickUpChoice(const std::optional<QUuid> &picked, const QHash<QUuid, QDateTime> &touched,
                                  const QList<QUuid> &candidates, const QDateTime &now);
// The unfinished songs holding memos, closest to finished first (never Loose ideas).
QList<QUuid> unfinishedSongsByCloseness(AppModel &model);
// The song for the pick-up card now, from the shared pick-up store.
std::optional<QUuid> pickUpSong(AppModel &model);
// The candidates without `besides`, at most three when four or more remain.
QList<QUuid> closestSongs(AppModel &model, const std::optional<QUuid> &besides);
QList<QUuid> closestSongsOf(QList<QUuid> candidates, const std::optional<QUuid> &besides);

} // namespace vellory
