#pragma once
// A WAV file's samples read straight from its "data" chunk, for copies that need no decoder:
// integer PCM of 8, 16, 24 or 32 bits and 32- or 64-bit float, plain or extensible, turned to
// float exactly as the decoding reader turns them. Anything else (compressed, RF64, a data
// chunk of unknown length, fewer valid bits than stored) is not read here, and the caller
// decodes the file instead. One source is read by one thread.
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace vellory::WavWriter {

class WavSource
{
public:
    // None when the file is not a WAV this reads straight.
    static std::unique_ptr<WavSource> open(const QString &path);
    ~WavSource();
    WavSource(const WavSource &) = delete;
    WavSource &operator=(const WavSource &) = delete;

    int rate() const { return m_rate; }
    int channels() const { return m_channels; }
    // Whole frames the data chunk holds (bounded by what the file really holds).
    qint64 frames() const { return m_frames; }

    // Moves to a frame (clamped to frames()).
    void seek(qint64 frame);
    // Up to `maxFrames` interleaved frames as float from the current frame on; empty at the
    // end. False when the file could not be read.
    bool read(qint64 maxFrames, std::vector<float> &out);

private:
    enum class Kind { unsigned8, signed16, signed24, signed32, float32, float64 };
    WavSource() = default;

    int m_fd = -1;
    int m_rate = 0;
    int m_channels = 0;
    int m_bytesPerSample = 0;
    Kind m_kind = Kind::signed16;
    qint64 m_dataOffset = 0;
    qint64 m_frames = 0;
    qint64 m_position = 0;
    std::vector<unsigned char> m_bytes;
};

} // namespace vellory::WavWriter
