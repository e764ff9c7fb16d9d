#pragma once
#include "platform/dsp/fft.h"

#include <complex>
#include <span>
#include <vector>

// Measures of one short frame of sound at the classifier's rate; the window measures and
// the confidences are made from runs of these.
namespace vellory::classifier {

inline constexpr int kFrameSize = 1024; // 64 ms at 16 kHz
inline constexpr int kFrameHop = 320;   // 20 ms: 150 frames per window
inline constexpr double kFrameRate = 16000.0 / kFrameHop;

// The lowest and highest voice pitch looked for.
inline constexpr double kMinPitch = 70;
inline constexpr double kMaxPitch = 1000;

struct FrameFeatures
{
    float level = -120;       // dBFS of the frame's mean square
    float hopLevel = -120;    // dBFS of its middle 20 ms, for sharp onsets and decays
    float harmonicity = 0;    // height of the best autocorrelation peak in the voice range, 0 to 1
    float pitch = 0;          // Hz at that peak (0 when none)
    float centroid = 0;       // spectral centroid, Hz
    float flatness = 0;       // spectral flatness 150 Hz to 5 kHz, 0 (tonal) to 1 (noise)
    float peakiness = 0;      // share of the 300 Hz to 6 kHz power in the strongest peak
    float peakFrequency = 0;  // Hz of that peak
    float lowShare = 0;       // share of the power below 250 Hz
    float highShare = 0;      // share of the power above 2 kHz
    float airShare = 0;       // share of the power above 5 kHz
    float flux = 0;           // rise of the magnitude spectrum over the frame before, relative
    float peakCount = 0;      // spectral peaks within 30 dB of the strongest, 80 Hz to 4 kHz
    float upperShare = 0;     // share of the power above 2.5 times the pitch (0 without one)
    // The frame's strongest partials (150 Hz to 4 kHz) followed from the frame before:
    // the power share of those that moved a little (a voice's vibrato and glides) and of
    // those that held their frequency (a string, a key, a pipe).
    float movingShare = 0;
    float holdingShare = 0;
};

// Computes frame measures; one instance serves one thread.
class FrameAnalyzer
{
public:
    FrameAnalyzer();

    // `frame` holds kFrameSize samples.
    FrameFeatures analyze(std::span<const float> frame);

private:
    void trackPartials(FrameFeatures &f);

    // The frame zero-padded to twice its length: its spectrum, and through it the
    // autocorrelation without wrap-around.
    dsp::RealFft m_fft;
    std::vector<float> m_window;
    std::vector<float> m_windowLag; // the window's own autocorrelation, for the unbiased estimate
    std::vector<float> m_buffer;
    std::vector<std::complex<float>> m_spectrum;
    std::vector<float> m_power;
    std::vector<float> m_magnitude;
    std::vector<float> m_previousMagnitude;
    std::vector<float> m_acf;
    struct Partial
    {
        float frequency;
        float power;
    };
    std::vector<Partial> m_partials;
    std::vector<Partial> m_previousPartials;
};

} // namespace vellory::classifier
