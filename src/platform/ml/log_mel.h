#pragma once
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace vellory::ml {

// The log-mel spectrogram a speech model hears, as its preprocessor_config.json sets it:
// a Hann-windowed short-time spectrum (n_fft, hop_length, centred with mirrored edges) of the
// audio padded or cut to chunk_length seconds, its power through the mel filters, log10 with
// a floor, clamped to 8 below its maximum and scaled as (x + 4) / 4. Read-only once made.
class LogMel
{
public:
    // Fails when the file is not the feature extractor's settings or its filters are malformed.
    static Result<LogMel> fromConfig(const QByteArray &preprocessorConfig);

    int sampleRate() const { return m_sampleRate; }
    int bins() const { return m_bins; }
    int frames() const { return m_samples / m_hop; }  // 3000 for 30 s
    int samples() const { return m_samples; }         // the window the model hears

    // bins() × frames() values, row by row, of the first samples() of `audio` (zero-padded).
    std::vector<float> compute(const float *audio, size_t count) const;

    // The Slaney-scaled triangular filters the reference computes when a file has none:
    // bins × (fftSize / 2 + 1), each filter normalised by its width.
    static std::vector<float> slaneyFilters(int bins, int fftSize, int sampleRate);

private:
    int m_sampleRate = 16000;
    int m_fftSize = 400;
    int m_hop = 160;
    int m_bins = 80;
    int m_samples = 480000;
    std::vector<float> m_filters; // bins × (fftSize/2 + 1)
    std::vector<float> m_window;
};

} // namespace vellory::ml
