#include "analysis/listening/best_take_file.h"

#include "store/state_file.h"

namespace vellory {

BestTakeFile BestTakeFile::fromRead(const BestTakeFile &read)
{
    if (read.version == kVersion)
        return read;
    BestTakeFile kept = read;
    kept.measures.clear();
    // Saved from now on as this version, so the next launch keeps the new measures.
    kept.version = kVersion;
    return kept;
}

BestTakeFile BestTakeFile::load()
{
    const std::optional<BestTakeFile> read = loadStateFile<BestTakeFile>(QString::fromLatin1(kFileName));
    return read ? fromRead(*read) : BestTakeFile();
}

} // namespace vellory
