#pragma once
// The your-parts check: a part typed into one song's memo menu shows under "Your parts" in
// another song's Parts menu with a trash icon, the trash takes it out of every menu, the
// app's undo brings it back; the part list and the memo parts are put back as found, in
// memory and on disk. Works on the menu rows, not drawn menus. Main thread.
#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
class SongsModel;
class UndoFloor;

// The ten built-in parts in menu order.
const QStringList &builtInPartTitles();

// The undo after the trash: one step, only when the trash ran and made a step above
// `floor` (the newest step before it); never one of the user's own. Gives whether it undid.
bool undoTrashStep(SongsModel &songs, const UndoFloor &floor, bool trashRan);

// Writes "Your parts test: …" (or the one line when fewer than two songs have a memo) and
// gives whether both notes hold.
QCoro::Task<bool> session26YourPartsTest(AppModel &app);

} // namespace vellory
