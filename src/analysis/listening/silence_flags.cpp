/*
 * Cuts mono samples into back-to-back windows and flags the quiet ones; the path version first
 * reads the file at the rate the window length assumes.
 */
#include "analysis/listening/silence_flags.h"

#include "platform/audio/audio_file.h"

#include <cmath>

namespace vellory {

std::vector<bool> silenceFlagsOfSamples(const std::vector<float> &samples)
{
    std::vector<bool> flags;
    flags.reserve(samples.size() / kSilenceWindow);
    for (size_t start = 0; start + kSilenceWindow <= samples.size(); start += kSilenceWindow) {
        double sum = 0;
        for (size_t i = start; i < start + kSilenceWindow; ++i)
            sum += double(samples[i]) * double(samples[i]);
        const double rms = std::sqrt(sum / kSilenceWindow);
        // The floor keeps log10 away from zero when a window is all zeros. An RMS of 0.005 is
        // about -46 dB and gets flagged; 0.006 is about -44.4 dB and does not.
        const double db = rms <= 1e-9 ? -180.0 : 20.0 * std::log10(rms);
        flags.push_back(db < kSilenceDb);
    }
    return flags;
}

std::optional<std::vector<bool>> silenceFlags(const QString &path)
{
    audio::DecodeRequest request;
    request.sampleRate = kSilenceRate;
    Result<std::vector<float>> samples = audio::readMono(path, request);
    if (!samples)
        return std::nullopt;
    return silenceFlagsOfSamples(*samples);
}

} // namespace vellory
