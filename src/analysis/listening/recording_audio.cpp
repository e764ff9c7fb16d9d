/*
 * Decodes a recording on the first read() and hands later callers the same immutable result. Under
 * one mutex, read() settles the length, takes room for the samples from the allowance and only
 * then decodes all rates in one pass. When it declines to hold the samples it still keeps a
 * Decoded with held false, so that decision is made once. letGo() swaps in such an empty result
 * and gives the room back.
 */
#include "analysis/listening/recording_audio.h"

#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"

#include <algorithm>
#include <cmath>

namespace vellory {

SharedAllowance &RecordingAudio::heldAtOnce()
{
    static SharedAllowance held(kMostBytesAtOnce);
    return held;
}

RecordingAudio::RecordingAudio(QString path, std::vector<int> rates, std::optional<double> seconds,
                               SharedAllowance *held)
    : m_path(std::move(path)), m_rates(std::move(rates)), m_seconds(seconds), m_allowance(held ? *held : heldAtOnce())
{
}

std::shared_ptr<const std::vector<float>> RecordingAudio::Decoded::at(int rate) const
{
    for (size_t i = 0; i < rates.size() && i < samples.size(); ++i)
        if (rates[i] == rate)
            return samples[i];
    return nullptr;
}

bool RecordingAudio::decodes(int rate) const { return std::find(m_rates.begin(), m_rates.end(), rate) != m_rates.end(); }

std::shared_ptr<const RecordingAudio::Decoded> RecordingAudio::read(const std::atomic<bool> &stop)
{
    // Kept through the probe and the decode, so a second caller blocks here and then finds
    // m_decoded set.
    std::lock_guard guard(m_lock);
    if (m_decoded)
        return m_decoded;
    auto decoded = std::make_shared<Decoded>();
    std::optional<double> seconds = m_seconds;
    if (!m_letGo && (!seconds || *seconds <= 0)) {
        Result<audio::AudioInfo> info = audio::probe(m_path);
        if (!info) {
            // A file that cannot be opened gives every stage the failure a decode would.
            decoded->held = true;
            decoded->rates = m_rates;
            decoded->samples.assign(m_rates.size(), std::make_shared<const std::vector<float>>());
            decoded->failure = info.failure();
            m_decoded = decoded;
            return m_decoded;
        }
        seconds = info->duration;
    }
    // Past the bound, or of no known length, the stages read the file themselves.
    if (m_letGo || m_rates.empty() || !seconds || !(*seconds > 0) || *seconds > kMostSeconds) {
        m_decoded = decoded;
        return m_decoded;
    }
    // Room for the samples at every rate among what all listens hold; without it, a read of its own.
    std::int64_t bytes = 0;
    // Rounded up per rate: 60 s at 44100 and 11025 is 2,646,000 + 661,500 samples, 13,230,000
    // bytes.
    for (int rate : m_rates)
        bytes += std::int64_t(std::ceil(*seconds * rate)) * std::int64_t(sizeof(float));
    if (!m_allowance.tryTake(bytes)) {
        m_decoded = decoded;
        return m_decoded;
    }
    // The bytes taken above now belong to m_held, which letGo() empties.
    m_held = SharedAllowance::Share::adopting(m_allowance, bytes);
    audio::DecodeRequest request;
    request.stop = &stop;
    audio::MonoAtRates read = audio::MonoDecoder::readAllAt(m_path, request, m_rates);
    decoded->held = true;
    decoded->rates = m_rates;
    for (std::vector<float> &samples : read.samples)
        decoded->samples.push_back(std::make_shared<const std::vector<float>>(std::move(samples)));
    // Keeps one entry per rate even if the read returned fewer, so at() gives an empty vector, not
    // null, for a rate that was asked for.
    decoded->samples.resize(m_rates.size(), std::make_shared<const std::vector<float>>());
    decoded->failure = read.failure;
    decoded->stopped = read.stopped;
    // A failed or stopped read is kept too; later calls do not try again.
    m_decoded = decoded;
    return m_decoded;
}

void RecordingAudio::letGo()
{
    std::lock_guard guard(m_lock);
    m_letGo = true;
    m_decoded = std::make_shared<Decoded>();
    m_held.giveBackAll();
}

} // namespace vellory
