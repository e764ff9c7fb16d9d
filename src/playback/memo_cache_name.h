#pragma once
#include <QString>

namespace vellory {

// The file name (without extension) of a memo's cache files in "peaks" and "waveforms". The id
// itself when it is a plain name; else the SHA-256 of its UTF-8 bytes in 64 lower-case hex
// digits: for "import:" ids, ids holding a character that cannot stand in a file name here
// ("/", ":", "\", "?", "*", "\"", "<", ">", "|", " "), ids over 200 bytes, and "", "." and "..".
// Hashing rather than replacing keeps two ids from sharing one file.
QString memoCacheName(const QString &memoID);

// The data folder's "peaks" and "waveforms" folders, and a memo's file in each.
QString peaksFolder();
QString waveformsFolder();
QString peaksFilePath(const QString &memoID);
QString waveformFilePath(const QString &memoID);

} // namespace vellory
