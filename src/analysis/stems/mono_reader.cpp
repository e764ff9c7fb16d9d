#include "analysis/stems/mono_reader.h"

#include "platform/audio/mono_decoder.h"

namespace vellory {

namespace {

SplitError readError(const QString &reason)
{
    if (reason == QLatin1String(audio::kNoAudio))
        return SplitError::app(SplitError::fileReadCorruptFile, reason);
    return SplitError::app(SplitError::fileReadUnknown, reason);
}

} // namespace

MonoReader::MonoReader(std::unique_ptr<audio::MonoDecoder> decoder) : m_decoder(std::move(decoder)) {}

MonoReader::~MonoReader() = default;

SplitResult<std::unique_ptr<MonoReader>> MonoReader::open(const QString &path, int sampleRate,
                                                          const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = sampleRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return readError(decoder.error());
    return std::unique_ptr<MonoReader>(new MonoReader(std::move(*decoder)));
}

SplitResult<std::optional<std::vector<float>>> MonoReader::read()
{
    if (m_ended)
        return std::optional<std::vector<float>>();
    auto run = m_decoder->read();
    if (!run)
        return readError(run.error());
    if (run->empty()) {
        m_ended = true;
        return std::optional<std::vector<float>>();
    }
    return std::optional<std::vector<float>>(std::move(*run));
}

} // namespace vellory
