#pragma once
// Listing an import source's folder into memos, and telling which known memos are files
// that moved inside their source.
#include "library/memo.h"
#include "model/import/import_source.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace vellory {

// The recordings below `folder` (hidden entries left out, subfolders walked, links not
// followed), each made a memo of `source`; listing order. None when the folder cannot be
// listed at all (gone, not a folder, no permission): the caller treats it as out of reach,
// never as empty. `count`, when given, holds the number found so far. Any thread.
std::optional<QList<Memo>> scanImportFolder(const QString &folder, const ImportSource &source,
                                             ScanCount *count = nullptr, const std::atomic<bool> *stop = nullptr);

// The harness's pause at each file the folder search counts, in whole milliseconds; none at
// launch. Set on the main thread, read by the search on its own thread.
std::optional<int> importScanPause();
void setImportScanPause(std::optional<int> ms);
// How the search sleeps its pause (the thread's own sleep unless a test gives its own);
// none puts the thread's sleep back.
void setImportScanSleepForTests(std::function<void(int ms)> sleep);

// Old memo id to new memo id for a file of `old` that vanished while exactly one fresh
// listed file has its date and duration. Pure.
QHash<QString, QString> matchMovedFiles(const QList<Memo> &old, const QList<Memo> &listed);

// The fixed examples of moved files hold.
bool movedMemoExamplesHold();

} // namespace vellory
