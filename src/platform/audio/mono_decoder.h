#pragma once
#include "platform/audio/audio_file.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace vellory::audio {

// One decode of a file at several rates (see MonoDecoder::readAllAt).
struct MonoAtRates
{
    std::vector<std::vector<float>> samples; // one buffer per rate asked, in that order
    std::optional<Failure> failure;          // set when the read failed; the samples before it stay
    bool stopped = false;                    // the stop flag ended the read early
};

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
    // The same run, in a buffer the decoder keeps and fills again at its next read: valid until
    // then. A long decode run by run then allocates nothing of its own once under way, so it
    // keeps off the allocator's lock that the interface thread takes too.
    Result<std::span<const float>> readRun();

    // Everything that is left, in one buffer.
    Result<std::vector<float>> readAll();

    // True once the stop flag was seen; the samples given so far are all there will be.
    bool stopped() const;

    // Samples handed out so far.
    qint64 position() const;

    // The whole of [start, start + duration) decoded once for every rate in `rates` (the request's
    // own rate is not read): one packet loop, one decoder per track and a resampler per rate, so
    // each rate's buffer holds exactly what readMono gives at that rate. A read that fails
    // part-way keeps, at every rate, the samples decoded before the failure beside it.
    static MonoAtRates readAllAt(const QString &path, const DecodeRequest &request, const std::vector<int> &rates);

    // Files opened for decoding so far in this process, any thread: how the benches and tests
    // count decodes.
    static qint64 opensSoFar();

private:
    struct State;
    explicit MonoDecoder(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

} // namespace vellory::audio
