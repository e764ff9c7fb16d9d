#pragma once
// The WAV file the app writes, byte for byte: 44-byte header, 24-bit samples, then (with
// details) a "LIST"/"INFO" chunk and an "id3 " chunk holding an ID3 2.4 tag. Pure functions.
#include "export/export_metadata.h"

#include <QByteArray>
#include <QMap>
#include <QStringList>
#include <optional>
#include <span>

namespace vellory::WavWriter {

// The data is kept at or below this many bytes so every 32-bit size fits with room to spare.
inline constexpr quint64 kMaxDataBytes = 4293918718ULL;

// The 44 header bytes with both sizes 0; the rate rounded, halves away from zero.
QByteArray header(int channels, double rate);
// 3 bytes per sample, little-endian two's complement; ±1 and beyond clip to ±8388607,
// and a sample that is not a number writes 0.
QByteArray pack24(std::span<const float> samples);
// The same into `out`, which must hold 3 × samples.size() bytes.
void pack24Into(std::span<const float> samples, char *out);
QByteArray infoChunk(const ExportMetadata &metadata);
QByteArray id3Chunk(const ExportMetadata &metadata);

// What a WAV file holds, read back.
struct Inspection
{
    int bits = 0;
    int rate = 0;
    int channels = 0;
    QStringList chunks;
    QMap<QString, QString> info;
    QMap<QString, QString> id3;
};

// None when the file cannot be read, is shorter than 12 bytes, is no RIFF/WAVE file or
// claims a rate past the largest int.
// Never reads past the end, whatever the sizes inside claim.
std::optional<Inspection> inspect(const QString &path);

} // namespace vellory::WavWriter

namespace vellory {
// Builds a small file with known details and checks each comes back through inspect().
bool wavMetadataExamplesHold();
} // namespace vellory
