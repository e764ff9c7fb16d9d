#pragma once
// What splits ended midway left in the stem folders.
#include <QDateTime>

namespace vellory {

// Removes the writing files of splits ("voice-writing-" or "music-writing-", eight upper-case
// hex digits, maybe "-kept", ".m4a") in each memo's folder inside "stems" that were last
// changed before `before`: plain files of ours only; links are never followed, neither to a
// memo's folder nor to a file. For the launch (`before` the moment this run began), so a split
// of this run is never touched. Answers how many went.
int removeLeftoverWritingFiles(const QDateTime &before);

} // namespace vellory
