/*
 * Turns audio frames into half-spectra of magnitudes and maps spectrum bins to their nearest MIDI
 * notes.
 */
#include "analysis/features/spectrum.h"

#include "platform/dsp/window.h"

#include <QtGlobal>
#include <cmath>
#include <span>

namespace vellory {

namespace {

// Runs in the initialiser of m_size, the first member declared, so a bad size stops the process
// before any buffer is built.
int checkedSize(int size)
{
    // A power of two has one set bit: 8 & 7 is 0, while 12 & 11 is 8.
    if (size < 2 || (size & (size - 1)) != 0)
        qFatal("Spectrum needs a power of two, not %d", size);
    return size;
}

} // namespace

Spectrum::Spectrum(int size)
    : m_size(checkedSize(size)),
      m_log2n(static_cast<unsigned>(std::lround(std::log2(static_cast<double>(size))))),
      m_window(dsp::hannNormalised(size)),
      m_buffer(size),
      m_spectrum(size / 2 + 1),
      m_fft(size)
{
}

void Spectrum::magnitudes(const float *frame, float *out)
{
    const int n = m_size;
    const float *w = m_window.data();
    float *buffer = m_buffer.data();
    for (int i = 0; i < n; ++i)
        buffer[i] = frame[i] * w[i];
    m_fft.forward(m_buffer, m_spectrum);
    // At the packed real-FFT scale (2·|X[k]|); the packed layout's first pair holds DC and Nyquist, both dropped.
    const int half = n / 2;
    dsp::packedMagnitudes(std::span(m_spectrum).first(half), std::span(out, half));
    out[0] = 0.0f;
}

NoteBins noteBins(int frame, int rate, int lowest, int highest)
{
    NoteBins out;
    out.noteOf.assign(size_t(frame / 2), -1);
    // Bin 0 keeps -1: its frequency is 0, whose logarithm has no note to round to.
    for (int b = 1; b < frame / 2; ++b) {
        const double f = b * double(rate) / frame;
        // With frame 2048 at 22050 Hz, bin 41 is 441.4 Hz and rounds to 69.
        const long note = std::lround(69.0 + 12.0 * std::log2(f / 440.0));
        if (note >= lowest && note <= highest) {
            out.noteOf[size_t(b)] = static_cast<int>(note);
            if (out.first < 0)
                out.first = b;
            out.last = b;
        }
    }
    return out;
}

} // namespace vellory
