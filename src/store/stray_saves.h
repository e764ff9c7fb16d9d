#pragma once
#include <QString>

namespace vellory {

// Launch-time care of the data folder, before anything loads or saves: makes it private to
// the user (0700) when it is a real folder of ours, and removes the copies that a save cut
// short by a kill left behind (removeStraySaveCopies). Something else at its path (a file,
// a pipe, a link to no folder) is set aside under its set-aside name and logged, so that
// saves make the folder afresh. Makes nothing when the folder does not exist yet.
void prepareDataFolder();

// Removes, in `folder` and in its subfolders one level down, the regular files of ours whose
// names are a state file's name with a save copy's suffix ("sort.json.Ab12Cd"). Never follows
// a link, never touches a file of another user or any other name. Gives the number removed.
int removeStraySaveCopies(const QString &folder);

} // namespace vellory
