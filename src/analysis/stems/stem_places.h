#pragma once
#include "platform/result.h"

#include <QString>

namespace vellory {

// The folder "stems" of the data folder (the folder of sort.json).
QString stemsFolder();
// A memo's own stem folder inside it. Builds the path only; creates nothing.
QString stemFolder(const QString &memoID);
// A file in a memo's stem folder.
QString stemFileURL(const QString &memoID, const QString &fileName);
QString stemVoiceURL(const QString &memoID); // "voice.m4a"
QString stemMusicURL(const QString &memoID); // "music.m4a"

// True when the recording was modified after the memo's voice stem was written. Any date that
// cannot be read (no voice stem, say) answers false.
bool stemsAreOutdated(const QString &memoID, const QString &recordingPath);

// Whether a split's error is a storage problem (full disk, quota, read-only or unwritable place),
// looking through wrapped errors too.
bool isDiskTrouble(const Failure &error);

} // namespace vellory
