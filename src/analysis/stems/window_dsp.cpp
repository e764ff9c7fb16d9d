#include "analysis/stems/window_dsp.h"

#include "platform/dsp/window.h"

#include <algorithm>

namespace vellory {

namespace {

// Bins per tile when the spectra move between frame order and the model's bin-by-bin order.
constexpr int kTile = 32;
constexpr int kSpectrum = WindowDSP::bins + 1; // what the FFT gives per frame
// Frame t of the window sits at (t + 2) × hop in the padded signal. The two frames either side
// that the padding allows are never made, but they count in the overlap-add normaliser.
constexpr int kFirstFrame = 2;
constexpr int kAllFrames = WindowDSP::frames + 2 * kFirstFrame; // 340, covering paddedLength exactly
static_assert(qsizetype(kAllFrames - 1) * WindowDSP::hop + WindowDSP::n == WindowDSP::paddedLength);

} // namespace

std::vector<float> reflectPad(std::span<const float> x, qsizetype left, qsizetype right)
{
    const qsizetype c = qsizetype(x.size());
    Q_ASSERT(left < c && right < c);
    std::vector<float> out(size_t(left + c + right));
    for (qsizetype i = 0; i < left; ++i)
        out[size_t(i)] = x[size_t(left - i)];
    std::copy(x.begin(), x.end(), out.begin() + left);
    for (qsizetype j = 0; j < right; ++j)
        out[size_t(left + c + j)] = x[size_t(c - 2 - j)];
    return out;
}

WindowDSP::WindowDSP()
    : m_fft(n), m_hann(dsp::hannPeriodic(n)), m_envelope(size_t(paddedLength), 0.0f), m_frame(size_t(n)),
      m_spectra(size_t(frames) * kSpectrum)
{
    std::vector<float> made(size_t(paddedLength), 0.0f);
    for (int k = 0; k < kAllFrames; ++k) {
        const bool isMade = k >= kFirstFrame && k < kFirstFrame + frames;
        float *at = m_envelope.data() + qsizetype(k) * hop;
        float *madeAt = made.data() + qsizetype(k) * hop;
        for (int j = 0; j < n; ++j) {
            const float w = m_hann[size_t(j)] * m_hann[size_t(j)];
            at[j] += w;
            if (isMade)
                madeAt[j] += w;
        }
    }
    constexpr qsizetype first = centrePad + leftPad;
    m_madeHead.assign(made.begin() + first, made.begin() + first + headSamples);
    m_madeTail.assign(made.begin() + first + length - tailSamples, made.begin() + first + length);
}

void WindowDSP::forward(std::span<const float> window, MultiArray &spec)
{
    Q_ASSERT(qsizetype(window.size()) == length);
    // Frame t covers samples t × hop … t × hop + n − 1 of the mirror-padded window; the outer
    // 2048-sample padding on either side lies wholly outside the frames that are kept.
    const std::vector<float> padded = reflectPad(window, leftPad, rightPad);
    for (int t = 0; t < frames; ++t) {
        const float *frame = padded.data() + qsizetype(t) * hop;
        dsp::applyWindow({frame, size_t(n)}, m_hann, m_frame);
        m_fft.forward(m_frame, {m_spectra.data() + qsizetype(t) * kSpectrum, size_t(kSpectrum)});
    }
    // Out to the model's layout a tile of bins at a time, so both sides are read and written
    // along their rows.
    const std::span<const qsizetype> s = spec.strides();
    float *out = spec.floats();
    constexpr float scale = 1.0f / 64; // the DFT of the windowed frame, divided by 64
    for (int k0 = 0; k0 < bins; k0 += kTile) {
        for (int t = 0; t < frames; ++t) {
            const std::complex<float> *row = m_spectra.data() + qsizetype(t) * kSpectrum;
            for (int k = k0; k < k0 + kTile; ++k) {
                const std::complex<float> v = row[k] * scale;
                const float im = k == 0 ? 0.0f : v.imag();
                const qsizetype at = k * s[2] + t * s[3];
                out[at] = v.real();
                out[at + s[1]] = im;
                out[at + 2 * s[1]] = v.real();
                out[at + 3 * s[1]] = im;
            }
        }
    }
}

std::vector<float> WindowDSP::inverse(const MultiArray &specOut, int source, WindowEnds ends)
{
    return withFloatElements(specOut, [&](const float *elements, std::span<const qsizetype> strides) {
        return inverse(elements, strides, source, ends);
    });
}

std::vector<float> WindowDSP::inverse(const float *elements, std::span<const qsizetype> s, int source, WindowEnds ends)
{
    const float *base = elements + source * s[1];
    constexpr float scale = 1.0f / 128;
    for (int k0 = 0; k0 < bins; k0 += kTile) {
        for (int t = 0; t < frames; ++t) {
            std::complex<float> *row = m_spectra.data() + qsizetype(t) * kSpectrum;
            for (int k = k0; k < k0 + kTile; ++k) {
                const float *c = base + k * s[3] + t * s[4];
                row[k] = {(c[0] + c[2 * s[2]]) * scale, (c[s[2]] + c[3 * s[2]]) * scale};
            }
        }
    }
    std::vector<float> out(size_t(paddedLength), 0.0f);
    for (int t = 0; t < frames; ++t) {
        std::complex<float> *spectrum = m_spectra.data() + qsizetype(t) * kSpectrum;
        spectrum[0] = {spectrum[0].real(), 0.0f};
        spectrum[bins] = {0.0f, 0.0f};
        m_fft.inverse({spectrum, size_t(kSpectrum)}, m_frame);
        float *at = out.data() + qsizetype(t + kFirstFrame) * hop;
        for (int j = 0; j < n; ++j)
            at[j] += m_frame[size_t(j)] * m_hann[size_t(j)];
    }

    std::vector<float> y(static_cast<size_t>(length));
    constexpr qsizetype first = centrePad + leftPad; // 3584
    for (qsizetype i = 0; i < length; ++i) {
        const float e = m_envelope[size_t(first + i)];
        y[size_t(i)] = e > 1e-11f ? out[size_t(first + i)] / e : 0.0f;
    }
    if (ends == WindowEnds::whole) {
        for (qsizetype i = 0; i < headSamples; ++i)
            y[size_t(i)] = out[size_t(first + i)] / m_madeHead[size_t(i)];
        for (qsizetype i = 0; i < tailSamples; ++i)
            y[size_t(length - tailSamples + i)] = out[size_t(first + length - tailSamples + i)] / m_madeTail[size_t(i)];
    }
    return y;
}

void WindowDSP::addWave(const MultiArray &waveOut, int source, std::span<float> target)
{
    withFloatElements(waveOut, [&](const float *elements, std::span<const qsizetype> strides) {
        addWave(elements, strides, source, target);
        return 0;
    });
}

void WindowDSP::addWave(const float *elements, std::span<const qsizetype> s, int source, std::span<float> target)
{
    const float *left = elements + source * s[1];
    const float *right = left + s[2];
    for (size_t i = 0; i < target.size(); ++i)
        target[i] += 0.5f * (left[qsizetype(i) * s[3]] + right[qsizetype(i) * s[3]]);
}

} // namespace vellory
