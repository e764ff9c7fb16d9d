#pragma once
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vellory::audio {

// Why writing an audio file failed. `posixCode` holds the errno value when the system refused
// (no space, quota, read-only, permission…), 0 for the encoder's or muxer's own failures.
struct AudioWriteError
{
    int posixCode = 0;
    QString description;
};

// Writes mono 32-bit float samples as AAC in an M4A file: one channel at the rate asked for,
// 128000 bits per second. Samples go to the encoder as they arrive; finish() completes the
// file. One writer serves one thread at a time.
class AACWriter
{
public:
    // Removes any file at `path` first (a failure to remove is ignored), then opens it for
    // writing. Only plain local paths are written.
    static std::unique_ptr<AACWriter> create(const QString &path, int sampleRate, AudioWriteError *error);
    // Finishes the file when finish() was not called (any error then is lost).
    ~AACWriter();

    AACWriter(const AACWriter &) = delete;
    AACWriter &operator=(const AACWriter &) = delete;

    // An empty run writes nothing.
    std::optional<AudioWriteError> write(std::span<const float> samples);
    // Encodes what is left, writes the file's index and closes it. A file whose finish failed
    // is incomplete. Later calls do nothing.
    std::optional<AudioWriteError> finish();

    qint64 samplesWritten() const;

private:
    struct State;
    explicit AACWriter(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vellory::audio
