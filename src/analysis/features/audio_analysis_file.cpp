// Reading recordings for the analyses.
#include "analysis/features/audio_analysis.h"

#include "platform/audio/audio_file.h"
#include "platform/logger.h"

#include <algorithm>

namespace vellory::AudioAnalysis {

Result<std::vector<float>> readMono(const QString &path, double start, double seconds)
{
    audio::DecodeRequest request;
    request.sampleRate = kSampleRate;
    request.start = std::max(start, 0.0);
    request.duration = std::max(seconds, 0.0);
    Result<std::vector<float>> samples = audio::readMono(path, request);
    // The decoder reports an audio track that holds no sound as "no audio"; such a recording
    // (one stopped as soon as it started) is readable and simply has nothing in it.
    if (!samples && samples.error() == QLatin1String(audio::kNoAudio)) {
        const Result<audio::AudioInfo> info = audio::probe(path);
        if (info && info->audioTracks > 0)
            return std::vector<float>{};
    }
    return samples;
}

std::optional<Estimate> estimateFromFile(const QString &path, double start)
{
    const Result<std::vector<float>> samples = readMono(path, start, kKeyTempoSeconds);
    if (!samples) {
        appLogger().error("Could not analyse a memo: %{public}s", samples.error());
        return std::nullopt;
    }
    return estimate(*samples);
}

} // namespace vellory::AudioAnalysis
