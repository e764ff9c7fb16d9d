#pragma once
// M4A copies: an M4A recording's audio copied unchanged, any other encoded as AAC, with the
// details as the container's items. Written to a hidden ".part" file beside the destination,
// dated and renamed into place without replacing anything. Failures are logged and answered
// with false. Runs off the main thread; setting `stop` cancels.
#include "export/export_metadata.h"
#include "export/file_placing.h"

#include <QDateTime>
#include <atomic>

namespace vellory::WavWriter {

// With the details: title, album (the song, also when empty), date text, "Vellory" as the
// tool, the comment text and the tempo. The notes are not written. An empty title or song
// gives no item (the muxer leaves empty texts out).
bool exportM4A(const QString &source, const QString &destination, const ExportMetadata &metadata,
               const std::atomic<bool> *stop = nullptr);
// The same into `name` of the open folder, made and renamed there, never through a link.
bool exportM4AInto(const QString &source, const OpenFolder &folder, const QString &name, const ExportMetadata &metadata,
                   const std::atomic<bool> *stop = nullptr);

} // namespace vellory::WavWriter

namespace vellory {

// Any recording encoded as AAC in an M4A file dated `date`; logs "Conversion failed: …".
bool convertToM4A(const QString &source, const QString &destination, const QDateTime &date,
                  const std::atomic<bool> *stop = nullptr);
bool convertToM4AInto(const QString &source, const OpenFolder &folder, const QString &name, const QDateTime &date,
                      const std::atomic<bool> *stop = nullptr);

} // namespace vellory
