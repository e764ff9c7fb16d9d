/*
 * Loads and saves the heard words and answers questions about them. What load() reads goes through
 * fromRead(), so the store it returns carries kVersion, and a later save() writes that version.
 */
#include "analysis/listening/lyrics_file.h"

#include "songs/song_listing.h"
#include "store/state_file.h"

namespace vellory {

LyricsFile LyricsFile::fromRead(const LyricsFile &read)
{
    if (read.version == kVersion)
        return read;
    // Carrying the read version on would make every later launch see "another version"
    // again and throw away all the words heard since.
    LyricsFile kept;
    kept.locale = read.locale;
    kept.notThat = read.notThat;
    return kept;
}

LyricsFile LyricsFile::load()
{
    const std::optional<LyricsFile> read = loadStateFile<LyricsFile>(QLatin1String(kFileName));
    return read ? fromRead(*read) : LyricsFile{};
}

void LyricsFile::save() const
{
    saveStateFile(*this, QLatin1String(kFileName));
}

QList<HeardLine> heardLines(const LyricsFile &lyrics, const QString &memoID, bool stemsAvailable)
{
    if (!stemsAvailable)
        return {};
    // A memo never heard and one heard without usable words both give an empty list here; only the
    // presence of its key in `memos` tells them apart.
    return lyrics.memos.value(memoID);
}

int countMemosWithLyrics(const SongListing &songs, const std::function<QStringList(const Memo &)> &labels,
                         const std::function<QList<HeardLine>(const QString &)> &heardLinesOf)
{
    int count = 0;
    // Labels are asked first, so heard lines are fetched only for memos labelled "Vocals".
    for (const Memo &memo : songs.allMemos()) {
        if (labels(memo).contains(QStringLiteral("Vocals")) && !heardLinesOf(memo.id).isEmpty())
            ++count;
    }
    return count;
}

} // namespace vellory
