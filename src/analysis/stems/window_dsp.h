#pragma once
#include "analysis/stems/multi_array.h"
#include "platform/dsp/fft.h"

#include <span>
#include <vector>

namespace vellory {

// Mirror padding without repeating the edge samples: [1, 2, 3, 4] padded by 2 and 2 gives
// [3, 2, 1, 2, 3, 4, 3, 2]. Both counts must be smaller than the input's count.
std::vector<float> reflectPad(std::span<const float> x, qsizetype left, qsizetype right);

// How the inverse gives back a window's two ends. Its normaliser is the window sum over every
// frame the padding allows, the two either side that are never made included, as in the inverse
// the stem model was trained through: the first 1536 and last 1452 samples come back scaled
// down (the first by half), and the trained model's spectra make up for that. A mask over the
// window's own spectrum (the stand-in's) wants them back whole: there the normaliser counts only
// the frames made.
enum class WindowEnds { asTrained, whole };

// The short-time spectrum of one model window and its way back. One object serves one thread:
// a split job owns two, one per pipeline stage.
class WindowDSP
{
public:
    static constexpr int n = 4096;          // FFT and frame length
    static constexpr int hop = 1024;
    static constexpr int frames = 336;      // frames per window given to and read from the model
    static constexpr int bins = 2048;       // bins kept (the one at 2048 is dropped)
    static constexpr qsizetype length = 343980; // samples per window
    static constexpr int log2n = 12;
    static constexpr qsizetype leftPad = 1536;
    static constexpr qsizetype rightPad = 345600 - 343980;
    static constexpr qsizetype centrePad = 2048;
    static constexpr qsizetype paddedLength = length + leftPad + rightPad + 2 * centrePad; // 351232

    WindowDSP();

    // Fills "spec" [1, 4, 2048, 336]: left real, left imaginary, right real, right imaginary.
    // `window` holds exactly `length` samples.
    void forward(std::span<const float> window, MultiArray &spec);

    // One source of "spec_out" [batch, source, component, bin, frame] back to `length` samples.
    std::vector<float> inverse(const MultiArray &specOut, int source, WindowEnds ends);
    // The same over elements already read as 32-bit floats (withFloatElements).
    std::vector<float> inverse(const float *elements, std::span<const qsizetype> strides, int source, WindowEnds ends);

    // target[i] += 0.5 × (wave_out[0, s, 0, i] + wave_out[0, s, 1, i]).
    static void addWave(const MultiArray &waveOut, int source, std::span<float> target);
    static void addWave(const float *elements, std::span<const qsizetype> strides, int source, std::span<float> target);

    const std::vector<float> &hann() const { return m_hann; }
    const std::vector<float> &envelope() const { return m_envelope; }

private:
    dsp::RealFft m_fft;
    std::vector<float> m_hann;
    std::vector<float> m_envelope; // over all 340 frames
    // The window sum of the frames made alone, where it differs from the envelope: the first
    // `headSamples` and the last `tailSamples` of the window.
    static constexpr qsizetype headSamples = 1536, tailSamples = 1452;
    std::vector<float> m_madeHead, m_madeTail;
    // Scratch, made once.
    std::vector<float> m_frame;
    std::vector<std::complex<float>> m_spectra; // every frame's spectrum, frame by frame
};

} // namespace vellory
