#include "analysis/stems/mono_reader.h"

#include "platform/audio/mono_decoder.h"

namespace vellory {

MonoReader::MonoReader(std::unique_ptr<audio::MonoDecoder> decoder) : m_decoder(std::move(decoder)) {}

MonoReader::~MonoReader() = default;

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
    if (m_ended)
        return std::optional<std::vector<float>>();
    auto run = m_decoder->read();
    if (!run)
        return run.failure();
    if (run->empty()) {
        m_ended = true;
        return std::optional<std::vector<float>>();
    }
    return std::optional<std::vector<float>>(std::move(*run));
}

} // namespace vellory
