#pragma once
// Sending a file or folder to the desktop's Trash.
#include <QString>

namespace vellory {

// Moves `path` (a link itself, never what it points to) to the Trash, with its restore
// record. False, with nothing moved, when there is no Trash folder to be had: the home Trash
// is made first when missing, and something else standing in its place counts as no Trash
// (the system's move would otherwise put the item in the working folder).
bool moveToTrash(const QString &path);

} // namespace vellory
