#pragma once
// Writing a recording, or a stretch of it, as a 24-bit WAV file with its details. Decoded by
// the platform's reader to float at the chosen rate and channel count (a WAV of that rate is
// read straight from its data chunk instead, to the same floats), streamed run by run
// into a hidden ".part" file beside the destination, finished, dated and renamed into place
// without replacing anything. Runs on any thread but the main one; each call owns its files.
#include "export/export_metadata.h"
#include "export/file_placing.h"
#include "platform/result.h"

#include <atomic>
#include <optional>
#include <utility>

namespace vellory::WavWriter {

// The writer's own failures. Failures carry ErrorKind::noAudio / readFailed / tooLong and the
// bare case name as their text ("noAudio"), which is what the export's log line shows.
enum class WavError { noAudio, readFailed, tooLong };
Failure failureOf(WavError error);

struct OutputFormat
{
    double rate = 44100;
    int channels = 1;
};

// Writes `source` (seconds `range`, or all of it) to `destination`, which must not exist.
// Without metadata a plain WAV (no "LIST", no "id3 ", not dated). Setting `stop` cancels
// within one run of samples (a cancellation failure). Nothing stands at the destination
// unless the call succeeds.
Status write(const QString &source, std::optional<std::pair<double, double>> range, const QString &destination,
             const std::optional<ExportMetadata> &metadata, std::optional<OutputFormat> format = std::nullopt,
             const std::atomic<bool> *stop = nullptr);

// The same into `name` of the open folder: the part file is made there and renamed there, never
// through a link at either name.
Status writeInto(const QString &source, std::optional<std::pair<double, double>> range, const OpenFolder &folder,
                 const QString &name, const std::optional<ExportMetadata> &metadata,
                 std::optional<OutputFormat> format = std::nullopt, const std::atomic<bool> *stop = nullptr);

// The same through the decoding reader whatever the source: write() takes it unless the source
// is a WAV that copiesStraight() reads without a decoder, which gives the same bytes.
Status writeDecoded(const QString &source, std::optional<std::pair<double, double>> range, const QString &destination,
                    const std::optional<ExportMetadata> &metadata, std::optional<OutputFormat> format = std::nullopt,
                    const std::atomic<bool> *stop = nullptr);

// Whether write() copies `source` straight: a plain PCM or float WAV of the output's rate and
// channel count (or one channel to two), so no decoder or resampler runs.
bool copiesStraight(const QString &source, std::optional<OutputFormat> format = std::nullopt);

// The first audio track's rate and channel count (1, or 2 for two or more); none when the file
// cannot be read, has no audio or no rate.
std::optional<OutputFormat> sourceFormat(const QString &source);

} // namespace vellory::WavWriter
