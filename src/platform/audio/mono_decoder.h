#pragma once
#include "platform/audio/audio_file.h"

#include <memory>

namespace vellory::audio {

// A stream of mono float samples from one file, as readMono gives them in one piece: all audio
// tracks downmixed, resampled and averaged, priming and end padding cut. One decoder is used by one
// thread at a time; separate decoders run in parallel freely.
class MonoDecoder
{
public:
    static Result<std::unique_ptr<MonoDecoder>> open(const QString &path, const DecodeRequest &request);
    ~MonoDecoder();

    MonoDecoder(const MonoDecoder &) = delete;
    MonoDecoder &operator=(const MonoDecoder &) = delete;

    // The next run of samples (a few thousand; callers assume no length); empty at the end.
    // Fails with kReadFailed when the file stops being readable part-way.
    Result<std::vector<float>> read();

    // Everything that is left, in one buffer.
    Result<std::vector<float>> readAll();

    // True once the stop flag was seen; the samples given so far are all there will be.
    bool stopped() const;

    // Samples handed out so far.
    qint64 position() const;

private:
    struct State;
    explicit MonoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vellory::audio
