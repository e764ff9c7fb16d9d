#pragma once
// The library load's lengths cache, for its own source and its tests.
#include "library/folder_scan.h"

#include <QString>

namespace vellory::MemoLibrary {

// Full path | size | modification time as seconds since 2001 ("…|2048|763049109.25",
// whole seconds with ".0"): a file changed, replaced or moved is measured again.
QString lengthKey(const FolderScan::AudioFile &file);

// More entries than this and the cache is cut down to the files of the load.
inline constexpr int kLengthsCacheLimit = 20000;

// Forgets the cache, so the next load reads "lengths.json" again as a new process would.
void resetLengthsCacheForTesting();

} // namespace vellory::MemoLibrary
