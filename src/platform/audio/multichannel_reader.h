#pragma once
// Reading a recording with its channels kept, for playing and exporting: interleaved 32-bit
// float at the file's own rate and channel count, or at a rate and channel count asked for
// (one channel to two copies it to both sides at full level). Reads from the head of the file
// a run at a time, so playing can begin before the whole memo is decoded. Encoder priming is
// skipped and the end padding cut at the stream's duration, so the frame count is exact.
// Reads the first audio track that decodes. One reader is used by one thread at a time.
#include "platform/audio/audio_file.h"

#include <memory>
#include <optional>
#include <span>

namespace vellory::audio {

struct MultichannelRequest
{
    int sampleRate = 0; // 0: the file's own
    int channels = 0;   // 0: the file's own; else 1 or 2
    const std::atomic<bool> *stop = nullptr;
    // Only the frames from `start` seconds to `end` seconds (none: to the end of the file) are
    // handed out; the edges are counted in output frames, so they are exact.
    double start = 0;
    std::optional<double> end;
    // For callers that stream run by run and bound the total themselves (the WAV writer):
    // no cap on the length.
    bool uncapped = false;
};

class MultichannelReader
{
public:
    static Result<std::unique_ptr<MultichannelReader>> open(const QString &path, const MultichannelRequest &request = {});
    ~MultichannelReader();
    MultichannelReader(const MultichannelReader &) = delete;
    MultichannelReader &operator=(const MultichannelReader &) = delete;

    int sampleRate() const;
    int channels() const;
    // The file's own channel count (may be more than channels()).
    int fileChannels() const;
    // The container's length in frames at sampleRate(), before decoding; 0 when unknown.
    qint64 expectedFrames() const;

    // The next run of interleaved frames (a few thousand); empty at the end.
    Result<std::vector<float>> read();
    // The same run, in a buffer the reader keeps and fills again at its next read: valid until
    // then. A long decode run by run then allocates nothing of its own once under way, so it
    // keeps off the allocator's lock that the interface thread takes too.
    Result<std::span<const float>> readRun();
    Result<std::vector<float>> readAll();
    // Frames handed out so far.
    qint64 position() const;
    bool stopped() const;

private:
    struct State;
    explicit MultichannelReader(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vellory::audio
