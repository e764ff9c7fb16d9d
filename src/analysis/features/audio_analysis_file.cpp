// Reading recordings for the analyses.
#include "analysis/features/audio_analysis.h"

#include "platform/audio/audio_file.h"
#include "platform/logger.h"

#include <algorithm>

namespace vellory::AudioAnalysis {

// Negative arguments are raised to 0 here, so a negative length asks for no sound rather than
// reaching the decoder.
Result<std::vector<float>> readMono(const QString &path, double start, double seconds, const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kSampleRate;
    request.start = std::max(start, 0.0);
    request.duration = std::max(seconds, 0.0);
    request.stop = stop;
    return audio::readMono(path, request);
}

double meanSquareOf(std::span<const float> samples)
{
    double sum = 0;
    // Widening before the product keeps small squares from being lost in a sum over up to
    // 1,984,500 samples (90 s).
    for (float v : samples)
        sum += double(v) * v;
    return samples.empty() ? 0 : sum / double(samples.size());
}

std::optional<Estimate> estimateFromFile(const QString &path, double start, const std::atomic<bool> *stop,
                                         double *meanSquare, std::vector<float> *samplesRead)
{
    Result<std::vector<float>> samples = readMono(path, start, kKeyTempoSeconds, stop);
    // The samples are not asked for here, which spares a copy: they are moved out below, and a
    // result in hand proves that the read succeeded.
    std::optional<Estimate> out = estimateFromRead(samples, stop, meanSquare);
    if (out && samplesRead)
        *samplesRead = std::move(*samples);
    return out;
}

std::optional<Estimate> estimateFromRead(const Result<std::vector<float>> &samples, const std::atomic<bool> *stop,
                                         double *meanSquare, std::vector<float> *samplesRead)
{
    // Tested before the error, so that a cancelled read is neither logged nor estimated from its
    // partial samples. On either early return the caller's outputs stay untouched.
    if (stop && stop->load())
        return std::nullopt;
    if (!samples) {
        appLogger().error("Could not analyse a memo: %{public}s", samples.error());
        return std::nullopt;
    }
    if (meanSquare)
        *meanSquare = meanSquareOf(*samples);
    Estimate out = estimate(*samples);
    if (samplesRead)
        *samplesRead = *samples;
    return out;
}

} // namespace vellory::AudioAnalysis
