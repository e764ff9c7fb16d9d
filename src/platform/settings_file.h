#pragma once
// The settings file's limits, and what earlier runs kept in its stead.
#include <QDateTime>
#include <QString>

namespace vellory {

// Far larger than any settings file of ours (a long list of memo ids is a few megabytes): a
// larger file is never read, but set aside, and the run starts with defaults.
inline constexpr qint64 kLargestSettingsFile = 16LL * 1024 * 1024;

// A run whose settings file could not be used keeps its settings in the private temporary
// folder, in a file named this prefix and an upper-case UUID.
inline constexpr char kTemporarySettingsPrefix[] = "Vellory-settings-";

// Removes such files of earlier runs (and the lock and save files beside them): plain files
// of ours in the private temporary folder last changed before `before`, never `inUse` (this
// run's settings file) or one of its own; links are never followed. Answers how many went.
int removeLeftoverSettingsFiles(const QString &inUse, const QDateTime &before);

} // namespace vellory
