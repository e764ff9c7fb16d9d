#pragma once
// What earlier runs may have left, cleared as the app launches: unpacked archives, database
// copies and day-old share copies in the private temporary folder, part files of killed
// exports in the folders exports wrote to, and permissions others could read by.
#include <QDateTime>
#include <QString>

namespace vellory {

class Clock;

namespace LaunchSweep {

// The temporary folder's leftovers; quick, before any drop or library read of this run.
void clearTemporaryLeftovers(const Clock &clock);
// Part files of earlier runs in the remembered export folders, and the data folder's and the
// settings folder's permissions (the folder of `settingsPath`); walks folders, so callers run
// it off the main thread.
void clearFileLeftovers(const QDateTime &launchedAt, const QString &settingsPath);

// Takes group and other permissions away from `folder` and everything below it that is ours:
// folders keep at most 0700, files 0600. Links are never followed, nor anything below one.
// Answers how many items were changed.
int makeTreePrivate(const QString &folder);

} // namespace LaunchSweep

} // namespace vellory
