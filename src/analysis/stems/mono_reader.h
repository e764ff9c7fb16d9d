#pragma once
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace vellory {

namespace audio {
class MonoDecoder;
}

// A recording read as a stream of mono 32-bit float samples at a chosen rate, every audio
// track and channel mixed into one.
class MonoReader
{
public:
    // Fails with the audio reader's failure: noAudio for a file without audio, readFailed for
    // one that cannot be read. Once `stop` is set the stream ends early, as if the recording ended.
    static Result<std::unique_ptr<MonoReader>> open(const QString &path, int sampleRate,
                                                         const std::atomic<bool> *stop = nullptr);
    // The same stream over a recording already decoded at the rate wanted, in runs.
    static std::unique_ptr<MonoReader> over(std::shared_ptr<const std::vector<float>> samples);
    ~MonoReader();

    MonoReader(const MonoReader &) = delete;
    MonoReader &operator=(const MonoReader &) = delete;

    // The next run of samples (of no promised length), or nothing at the end of the recording.
    Result<std::optional<std::vector<float>>> read();

private:
    explicit MonoReader(std::unique_ptr<audio::MonoDecoder> decoder);
    explicit MonoReader(std::shared_ptr<const std::vector<float>> samples);
    std::unique_ptr<audio::MonoDecoder> m_decoder;
    std::shared_ptr<const std::vector<float>> m_samples; // when reading from memory
    size_t m_at = 0;
    bool m_ended = false;
};

} // namespace vellory
