#pragma once
// Per-second loudness and 12-bin chroma of a recording at 11025 Hz mono: the measurement
// the good-bit finder, the memo moments and the duplicate check read.
#include "analysis/features/spectrum.h"
#include "analysis/listening/good_bit_finder.h"
#include "platform/result.h"

#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <vector>

namespace vellory {

// One analyser with its own FFT buffers: one task at a time, never shared.
class SecondFeatureMeter
{
public:
    static constexpr int kRate = 11025;
    static constexpr int kSize = 8192;

    SecondFeatureMeter();

    struct Measure
    {
        std::array<float, 12> chroma{}; // not normalised; C = 0
        float rms = 0;
    };
    // Any number of samples; only the first 8192 reach the spectrum, all count for the RMS.
    Measure measure(const float *samples, std::size_t count);

    // MIDI note of each of the 4096 bins, −1 outside C3 … B6.
    const std::vector<int> &noteOfBin() const;

    // One measure per whole second of the file, streamed (a partial last second is dropped).
    // Fails with noAudio when the file holds no audio track, with the decoder's failure on a
    // read error, and with a cancellation once `stop` is seen.
    static Result<SecondFeatures> load(const QString &path, const std::atomic<bool> *stop = nullptr);
    // The same, handing every decoded run to `tap` too, so one decode can serve other readers.
    static Result<SecondFeatures> load(const QString &path, const std::atomic<bool> *stop,
                                       const std::function<void(const std::vector<float> &run)> &tap);
    // The same over samples already in memory.
    static SecondFeatures seconds(const std::vector<float> &samples);

private:
    Spectrum m_spectrum;
    std::vector<float> m_buffer;
    std::vector<float> m_magnitudes;
};

} // namespace vellory
