#pragma once
// Listing an import source's folder into memos, and telling which known memos are files
// that moved inside their source.
#include "library/memo.h"
#include "model/import/import_source.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>

namespace vellory {

// The recordings below `folder` (walked as walkImportFolder walks), each made a memo of
// `source`; listing order. None when the folder cannot be listed at all (gone, not a folder,
// no permission): the caller treats it as out of reach, never as empty. `count`, when given,
// holds the number found so far. A memo is dated by its container's creation time unless that
// lies more than a day after `now` (a far date read back wrong), else by its file's dates, else
// `now`; the shared clock's time when none is given. Any thread.
// Self-checks: while set, the counted search (the one the import sheet starts, which asks for
// a count) sleeps this many milliseconds after each recording it finds, so that a search is
// slow enough to watch. None at launch; set before a search starts.
void setImportScanPause(std::optional<int> milliseconds);
std::optional<int> importScanPause();
// How the pause sleeps: the thread's own sleep unless a test hands in another; none puts
// that back.
void setImportScanSleep(std::function<void(int milliseconds)> sleep);

// Calls `visit` with each file below `folder` (a link to a file too), its subfolders walked as
// they come: hidden entries and links to folders left out, and never our own data folder (a
// folder of ours that the import passes by), nor anything when `folder` is our data folder.
// `visit` answers false to stop the walk.
void walkImportFolder(const QString &folder, const std::function<bool(const QString &path, const QFileInfo &info)> &visit);

std::optional<QList<Memo>> scanImportFolder(const QString &folder, const ImportSource &source,
                                             ScanCount *count = nullptr, const std::atomic<bool> *stop = nullptr,
                                             std::optional<QDateTime> now = std::nullopt);

// Old memo id to new memo id for a file of `old` that vanished while exactly one fresh
// listed file has its date and duration. Pure.
QHash<QString, QString> matchMovedFiles(const QList<Memo> &old, const QList<Memo> &listed);

// The fixed examples of moved files hold.
bool movedMemoExamplesHold();

} // namespace vellory
