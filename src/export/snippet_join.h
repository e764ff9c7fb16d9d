#pragma once
// One WAV of a song's exported snippets joined in order: the sample data of every input, byte
// for byte and back to back, behind one fresh 44-byte header ("fmt " and "data" only). It never
// decodes or converts: every input must be 24-bit integer PCM of one rate and channel count.
// Streams from the inputs into a hidden ".part" file beside the destination, in small blocks,
// and renames it into place without replacing anything. Synchronous; any thread.
#include <QString>
#include <QStringList>

namespace vellory {

// True only when the joined file was written. False, with nothing at the destination, for: no
// inputs; an input that cannot be read, is under 12 bytes or is no RIFF/WAVE file; a "data"
// chunk before its file's "fmt " chunk; a "fmt " chunk running past its file's end; formats
// that differ; no "data" anywhere; a depth other than 24 bits; no sample bytes; sample data
// past WavWriter::kMaxDataBytes (checked before anything is written); an existing item at the
// destination; a failed write. Chunk sizes claiming more than a file holds are cut at its end.
bool joinSnippetWavs(const QStringList &inputs, const QString &destination);

} // namespace vellory
