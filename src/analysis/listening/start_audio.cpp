#include "analysis/listening/start_audio.h"

#include "platform/audio/audio_file.h"

#include <algorithm>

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

void StartAudio::gather(const std::vector<float> &run)
{
    constexpr std::size_t whole = std::size_t(kRate * kSeconds);
    std::lock_guard guard(m_lock);
    if (m_read || m_gathering.size() >= whole)
        return;
    const std::size_t take = std::min(run.size(), whole - m_gathering.size());
    m_gathering.insert(m_gathering.end(), run.begin(), run.begin() + std::ptrdiff_t(take));
}

void StartAudio::finishGathering(bool readToTheEnd)
{
    constexpr std::size_t whole = std::size_t(kRate * kSeconds);
    std::lock_guard guard(m_lock);
    if (!m_read && (readToTheEnd || m_gathering.size() >= whole)) {
        m_read.emplace(std::move(m_gathering));
        m_gathered = true;
    }
    m_gathering = {};
}

bool StartAudio::gathered() const
{
    std::lock_guard guard(m_lock);
    return m_gathered;
}

} // namespace vellory
