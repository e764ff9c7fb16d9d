#include "analysis/listening/start_audio.h"

#include "platform/audio/audio_file.h"

namespace vellory {

Result<std::vector<float>> StartAudio::decode(const QString &path, const std::atomic<bool> &stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kRate;
    request.duration = kSeconds;
    request.stop = &stop;
    return audio::readMono(path, request);
}

const Result<std::vector<float>> &StartAudio::read(const QString &path, const std::atomic<bool> &stop)
{
    std::lock_guard guard(m_lock);
    if (m_read)
        return *m_read;
    m_read.emplace(decode(path, stop));
    return *m_read;
}

} // namespace vellory
