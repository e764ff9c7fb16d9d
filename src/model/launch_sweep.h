#pragma once
// What earlier runs may have left, cleared as the app launches: unpacked archives, database
// copies, kept settings and day-old share copies in the private temporary folder, part files of
// killed exports in the folders exports wrote to, writing files of splits ended midway, and
// permissions others could read by.
#include <QDateTime>
#include <QString>

namespace vellory {

class Clock;

namespace LaunchSweep {

// The temporary folder's leftovers; quick, before any drop or library read of this run.
// `settingsInUse` is this run's settings file, which stays wherever it is.
void clearTemporaryLeftovers(const Clock &clock, const QString &settingsInUse);
// Part files of earlier runs in the remembered export folders, the writing files of splits
// earlier runs ended midway (both from before `launchedAt`), and the data folder's and the
// settings folder's permissions (the folder of `settingsPath`); walks folders, so callers run
// it off the main thread.
void clearFileLeftovers(const QDateTime &launchedAt, const QString &settingsPath);

// Takes group and other permissions away from `folder` and everything below it that is ours:
// folders keep at most 0700, files 0600. Links are never followed, nor anything below one.
// Answers how many items were changed.
int makeTreePrivate(const QString &folder);

} // namespace LaunchSweep

} // namespace vellory
