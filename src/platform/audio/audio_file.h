#pragma once
#include "platform/result.h"

#include <QDateTime>
#include <QString>
#include <algorithm>
#include <atomic>
#include <optional>
#include <vector>

// Reading audio files: any local file FFmpeg can demux (m4a, qta, mov, caf, wav, aiff, mp3, flac, …),
// every audio track mixed down to one channel of 32-bit float at the rate asked for.
namespace vellory::audio {

// Failure texts, exactly as Result::error() gives them; callers branch on the kind.
inline constexpr char kNoAudio[] = "no audio";              // noAudio: no audio stream
inline constexpr char kReadFailed[] = "read failed";        // readFailed: cannot open, demux or decode
inline constexpr char kTooLong[] = "too long";              // tooLong: more than maxSamples(rate) to hand out
inline constexpr char kNotLocal[] = "not a local file";     // notLocal: a URL or another protocol
inline constexpr char kBadSampleRate[] = "invalid sample rate"; // failed
inline constexpr char kBadTimeRange[] = "invalid time range";   // failed

// The failure for one of the texts above, with its kind.
Failure readFailure(const char *text);

// The most audio one request may produce: 4 hours at the requested rate, and never more than
// 4 hours at 48 kHz (about 2.8 GB of floats).
inline constexpr double kMaxSeconds = 4 * 3600.0;
inline constexpr qint64 kMaxSamples = qint64(kMaxSeconds) * 48000;
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 192000;
// What audio files carry. A file whose audio track claims a rate or a channel count outside
// these is damaged (a forged or broken header): every reader refuses it with readFailed
// before decoding anything, so no buffer is ever sized by such a claim.
inline constexpr int kMinFileSampleRate = 8000;
inline constexpr int kMaxFileSampleRate = 384000;
inline constexpr int kMaxFileChannels = 64;
inline constexpr qint64 maxSamples(int sampleRate)
{
    return std::min(qint64(kMaxSeconds) * sampleRate, kMaxSamples);
}

struct AudioInfo
{
    double duration = 0;                  // seconds, of the longest audio track (container's when unknown)
    int audioTracks = 0;
    int sampleRate = 0;                   // first audio track, as stored
    int channels = 0;                     // first audio track, as stored
    std::optional<QDateTime> creationTime; // the container's "creation_time" tag, UTC
    QString codec;                        // FFmpeg's codec name of the first audio track ("aac", "pcm_s16le", …)
};

// What to decode. A negative start counts as 0; no duration reads to the end of the file.
struct DecodeRequest
{
    int sampleRate = 22050;
    double start = 0;
    std::optional<double> duration;
    // Polled between packets; once true, decoding stops and what was decoded so far is the result.
    const std::atomic<bool> *stop = nullptr;
};

// Reads the file's header: fails with kNoAudio when it has no audio stream.
Result<AudioInfo> probe(const QString &path);

// Decodes [start, start + duration) of every audio track. Each track is downmixed to mono (equal
// weight per channel) and resampled; the tracks are then averaged, so two tracks of the same level
// keep that level. Encoder priming is skipped and end padding cut at the stream's duration.
// A range that starts past the end, or an audio track holding no sound, gives an empty buffer; a
// file with no audio track fails with kNoAudio. Thread-safe: every call has its own decoder state.
Result<std::vector<float>> readMono(const QString &path, const DecodeRequest &request);

} // namespace vellory::audio
