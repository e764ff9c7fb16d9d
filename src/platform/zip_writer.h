#pragma once
// Writing a zip archive of one folder, in this process, on the calling thread: the folder
// is the archive's top folder, its files and subfolders below it in name order. Links are
// stored as nothing (never followed), so an archive holds only what lies in the folder.
#include <QString>

namespace vellory {

// Packs `folder` into a new zip at `zipPath` (replaced when it exists), the folder's own
// name first in every entry name. False when the folder cannot be read or the archive not
// written; a partly written archive is removed.
bool zipFolder(const QString &folder, const QString &zipPath);

} // namespace vellory
