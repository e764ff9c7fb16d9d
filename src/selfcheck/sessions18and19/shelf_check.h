#pragma once
// The drop shelf check of session 19: one memo and then three ticked together, from a song's
// page, Loose ideas and All, dragged as the app's own memo drag onto a song's tile and onto
// the new-song tile, land there, are announced, and go back with the toast's Undo.
#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The song that lists the memo; none for a memo no song holds.
std::optional<QUuid> songHolding(const QString &memoID, AppModel &app);
// Each memo sits where `places` puts it (none: in no song).
bool memosSitWhere(const QHash<QString, std::optional<QUuid>> &places, AppModel &app);

// Twelve cases, one "Shelf test, …" line each (a case with no song to drop on is passed over
// silently); no main window: false, no note.
QCoro::Task<bool> shelfTest(AppModel &app);

} // namespace vellory
