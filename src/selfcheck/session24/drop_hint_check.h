#pragma once
// The drop hint check: four tone recordings of its own, dragged in from "outside" over Home,
// a song card, the Loose ideas card, the other tabs and the All tab (the hints only), then
// dropped on the card, the song's open page, Loose ideas and empty page space, with their
// toasts and undos. The four memos stay in the library; only the recordings' folder goes.
// Main thread.
#include <QList>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// The songs whose cards Home shows now, in their order on the page (read from the page).
QList<QUuid> homeSongCardIDs(QWidget *window);
// The song the check drops on: the first of Home's cards, else the first song of the sort,
// else none.
std::optional<QUuid> dropHintSong(const QList<QUuid> &homeCards, const QList<QUuid> &sortSongs);

QCoro::Task<bool> session24DropHintTest(AppModel &app);

} // namespace vellory
