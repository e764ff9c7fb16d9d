#pragma once
#include <complex>
#include <span>

// Real FFTs on FFTW (single precision).
//
// Scaling, exactly:
//   forward:  X[k] = sum_{n<N} x[n] · e^(−2πi·k·n/N), k = 0 … N/2   (the plain DFT, no factor)
//   inverse:  x[n] = sum_{k<N} X[k] · e^(+2πi·k·n/N)                  (unnormalised: N × the true inverse;
//             the upper half is taken as the conjugate mirror, Im X[0] and Im X[N/2] are ignored)
// So inverse(forward(x)) = N · x.
//
// The analyses' thresholds were set on a packed real FFT whose forward output is twice the DFT.
// Use kPackedRealFftScale (or packedMagnitudes) wherever a value must be at that packed scale.
namespace vellory::dsp {

inline constexpr float kPackedRealFftScale = 2.0f;

// One transform size. Plans are made once per size for the whole process and shared; every RealFft
// has its own aligned scratch, so one instance serves one thread at a time while any number of
// instances run in parallel. Sizes must be even and at least 2 (a programming error otherwise).
class RealFft
{
public:
    explicit RealFft(int size);
    ~RealFft();

    RealFft(const RealFft &) = delete;
    RealFft &operator=(const RealFft &) = delete;

    int size() const { return m_size; }
    int bins() const { return m_size / 2 + 1; } // forward output length

    // in: size() samples; out: bins() values.
    void forward(std::span<const float> in, std::span<std::complex<float>> out);
    // in: bins() values (left untouched); out: size() samples.
    void inverse(std::span<const std::complex<float>> in, std::span<float> out);

private:
    int m_size;
    void *m_forwardPlan;
    void *m_inversePlan;
    float *m_real;                // size() floats, FFTW-aligned
    std::complex<float> *m_spectrum; // bins() values, FFTW-aligned
};

// out[k] = scale · |spectrum[k]|; out must hold spectrum.size() values.
void magnitudes(std::span<const std::complex<float>> spectrum, std::span<float> out, float scale = 1.0f);

// Magnitudes at the packed real-FFT scale: 2 · |X[k]|.
inline void packedMagnitudes(std::span<const std::complex<float>> spectrum, std::span<float> out)
{
    magnitudes(spectrum, out, kPackedRealFftScale);
}

} // namespace vellory::dsp
