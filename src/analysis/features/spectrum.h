#pragma once
#include "platform/dsp/fft.h"

#include <complex>
#include <vector>

namespace vellory {

// The one FFT of the audio analyses: one frame length, a normalised Hann window and
// scratch buffers made once, so a hop loop over a whole memo never allocates.
// Magnitudes are at the packed real FFT's scale (twice the mathematical DFT) and the
// DC and Nyquist values are dropped; every analysis threshold is set for that scale.
// Scratch state for one task at a time; concurrent analyses each make their own.
class Spectrum
{
public:
    // `size` is a power of two; anything else is a programming error and stops the process.
    explicit Spectrum(int size);
    Spectrum(const Spectrum &) = delete;
    Spectrum &operator=(const Spectrum &) = delete;

    int size() const { return m_size; }
    unsigned log2n() const { return m_log2n; }
    const std::vector<float> &window() const { return m_window; }

    // frame: `size` samples; out: room for `size`/2 floats. out[0] is always 0.
    void magnitudes(const float *frame, float *out);

private:
    int m_size;
    unsigned m_log2n;
    std::vector<float> m_window;
    std::vector<float> m_buffer;                 // the windowed frame
    std::vector<std::complex<float>> m_spectrum; // size/2 + 1 values
    dsp::RealFft m_fft;
};

// The note (MIDI number) nearest each of the `frame`/2 bins of a spectrum of `frame` samples
// at `rate`, for the notes `lowest` … `highest`; -1 for a bin outside them. The bins with a
// note run from `first` to `last` (both -1 when none has one).
struct NoteBins
{
    std::vector<int> noteOf;
    int first = -1;
    int last = -1;
};
NoteBins noteBins(int frame, int rate, int lowest, int highest);

} // namespace vellory
