#pragma once
// A recording decoded into memory in the background, from its head on: the render thread reads
// what has arrived without a lock while the rest is still being decoded.
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

namespace vellory {

namespace audio {
class MultichannelReader;
}

class SourceAudio
{
public:
    // Opens the file and decodes its first run before returning, so a file that cannot be
    // played fails here; the rest follows on a thread of its own, at once or, with `restLater`,
    // from decodeRest(). One or two channels (more are folded into two) at the file's own rate.
    static Result<std::shared_ptr<SourceAudio>> open(const QString &path, bool restLater = false);
    // Starts the thread that decodes the rest, unless it runs or ran.
    void decodeRest();
    ~SourceAudio();
    SourceAudio(const SourceAudio &) = delete;
    SourceAudio &operator=(const SourceAudio &) = delete;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    int fileChannels() const { return m_fileChannels; }
    // The length in frames: exact once decoding finished, the container's figure before.
    qint64 frames() const;
    qint64 available() const { return m_available.load(std::memory_order_acquire); }
    bool complete() const { return m_complete.load(std::memory_order_acquire); }
    // Two channels whose difference stays far below their sum through the whole file (many
    // phone memos are one voice on two channels). Known once decoding finished; false before.
    bool sidesAlike() const { return m_sidesAlike.load(std::memory_order_acquire); }
    // Waits until decoding ended (tests and tools).
    void waitUntilComplete() const;

    // Render thread: copies up to `count` frames from `from` into the planar buffers (the right
    // one is ignored for one channel). Gives the frames copied (fewer when not yet decoded).
    qint64 read(qint64 from, qint64 count, float *left, float *right) const;

private:
    static constexpr qint64 kBlockFrames = 1 << 15;
    SourceAudio() = default;
    void append(const float *interleaved, qint64 frames);

    int m_rate = 0;
    int m_channels = 0;
    int m_fileChannels = 0;
    qint64 m_expected = 0;
    qint64 m_capacityBlocks = 0;
    std::unique_ptr<std::atomic<float *>[]> m_blocks;
    std::atomic<qint64> m_available{0};
    std::atomic<bool> m_complete{false};
    std::atomic<bool> m_sidesAlike{false};
    double m_sumEnergy = 0, m_differenceEnergy = 0; // decoding thread
    std::atomic<bool> m_stop{false};
    std::unique_ptr<audio::MultichannelReader> m_rest; // until decodeRest() takes it
    std::thread m_thread;
};

} // namespace vellory
