/*
 * Hands out a mono recording in runs, either from a decoder or from samples in memory. Each
 * factory fills just one of m_decoder and m_samples, and read() picks its source by whether
 * m_samples is set.
 */
#include "analysis/stems/mono_reader.h"

#include "platform/audio/mono_decoder.h"

#include <algorithm>

namespace vellory {

MonoReader::MonoReader(std::unique_ptr<audio::MonoDecoder> decoder) : m_decoder(std::move(decoder)) {}

MonoReader::MonoReader(std::shared_ptr<const std::vector<float>> samples) : m_samples(std::move(samples)) {}

MonoReader::~MonoReader() = default;

std::unique_ptr<MonoReader> MonoReader::over(std::shared_ptr<const std::vector<float>> samples)
{
    // An empty vector stands in for null, since read() would take a null m_samples to mean that
    // there is a decoder.
    if (!samples)
        samples = std::make_shared<const std::vector<float>>();
    return std::unique_ptr<MonoReader>(new MonoReader(std::move(samples)));
}

Result<std::unique_ptr<MonoReader>> MonoReader::open(const QString &path, int sampleRate,
                                                          const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = sampleRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return decoder.failure();
    return std::unique_ptr<MonoReader>(new MonoReader(std::move(*decoder)));
}

Result<std::optional<std::vector<float>>> MonoReader::read()
{
    // Has to come first: after m_samples is released, a further read would otherwise reach the
    // null m_decoder.
    if (m_ended)
        return std::optional<std::vector<float>>();
    if (m_samples) {
        constexpr size_t kRun = 16384;
        if (m_at >= m_samples->size()) {
            m_ended = true;
            m_samples.reset(); // the memory goes once the stream has been read
            return std::optional<std::vector<float>>();
        }
        // 40000 samples come out as runs of 16384, 16384 and 7232, and the read after those
        // reports the end.
        const size_t count = std::min(kRun, m_samples->size() - m_at);
        std::vector<float> run(m_samples->begin() + std::ptrdiff_t(m_at), m_samples->begin() + std::ptrdiff_t(m_at + count));
        m_at += count;
        return std::optional<std::vector<float>>(std::move(run));
    }
    auto run = m_decoder->read();
    // A failure leaves m_ended unset, so the next call asks the decoder again.
    if (!run)
        return run.failure();
    if (run->empty()) {
        m_ended = true;
        return std::optional<std::vector<float>>();
    }
    return std::optional<std::vector<float>>(std::move(*run));
}

} // namespace vellory
