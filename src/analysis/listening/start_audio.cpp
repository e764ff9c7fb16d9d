/*
 * Supplies the opening stretch of a recording from the cheapest source at hand. A finished
 * gathering fills the result ahead of time; otherwise the first read takes it from a shared
 * recording or decodes the file. Once set, the result is not replaced, so references returned by
 * read stay valid as long as the object lives.
 */
#include "analysis/listening/start_audio.h"

#include "analysis/listening/recording_audio.h"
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
    // Held through the decode, so threads that ask at the same time wait and share one result.
    std::lock_guard guard(m_lock);
    if (m_read)
        return *m_read;
    if (m_recording) {
        const std::shared_ptr<const RecordingAudio::Decoded> decoded = m_recording->read(stop);
        if (const std::shared_ptr<const std::vector<float>> whole = decoded->held ? decoded->at(kRate) : nullptr) {
            // 11025 samples a second for 120 seconds make 1,323,000 samples.
            constexpr std::size_t kStart = std::size_t(kRate * kSeconds);
            // A failure after the start leaves the start whole, as the start's own decode would.
            if (decoded->failure && whole->size() < kStart)
                m_read.emplace(*decoded->failure);
            else
                m_read.emplace(std::vector<float>(whole->begin(), whole->begin() + std::ptrdiff_t(std::min(kStart, whole->size()))));
            return *m_read;
        }
    }
    m_read.emplace(decode(path, stop));
    return *m_read;
}

void StartAudio::readFrom(std::shared_ptr<RecordingAudio> recording)
{
    std::lock_guard guard(m_lock);
    // A recording that does not decode at this rate is dropped, which leaves read to its own
    // decode.
    m_recording = recording && recording->decodes(kRate) ? std::move(recording) : nullptr;
}

void StartAudio::gather(const std::vector<float> &run)
{
    constexpr std::size_t whole = std::size_t(kRate * kSeconds);
    std::lock_guard guard(m_lock);
    if (m_read || m_gathering.size() >= whole)
        return;
    // Takes just what is still missing: with 1,322,000 samples held, a run of 4096 adds 1000.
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
    // An incomplete gathering is thrown away here, so a later one starts from nothing.
    m_gathering = {};
}

bool StartAudio::gathered() const
{
    std::lock_guard guard(m_lock);
    return m_gathered;
}

} // namespace vellory
