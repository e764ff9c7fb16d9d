#include "analysis/features/spectrum.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fftw3.h>
#include <mutex>

namespace vellory {

namespace {

// FFTW's planner is not thread-safe; execution of a finished plan is.
std::mutex &plannerMutex()
{
    static std::mutex m;
    return m;
}

[[noreturn]] void stop(const char *why)
{
    std::fprintf(stderr, "Spectrum: %s\n", why);
    std::abort();
}

} // namespace

Spectrum::Spectrum(int size) : m_size(size)
{
    if (size < 2 || (size & (size - 1)) != 0)
        stop("the frame length must be a power of two");
    m_log2n = static_cast<unsigned>(std::lround(std::log2(static_cast<double>(size))));

    // The platform's normalised Hann window: 0.8165 · (1 − cos(2πn/size)).
    m_window.resize(size);
    for (int n = 0; n < size; ++n)
        m_window[n] = static_cast<float>(0.8165 * (1.0 - std::cos(2.0 * M_PI * n / size)));

    m_buffer = static_cast<float *>(fftwf_malloc(sizeof(float) * size));
    m_spectrum = static_cast<float *>(fftwf_malloc(sizeof(fftwf_complex) * (size / 2 + 1)));
    if (!m_buffer || !m_spectrum)
        stop("out of memory");
    std::lock_guard lock(plannerMutex());
    m_plan = fftwf_plan_dft_r2c_1d(size, m_buffer, reinterpret_cast<fftwf_complex *>(m_spectrum),
                                   FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    if (!m_plan)
        stop("no FFT plan for this length");
}

Spectrum::~Spectrum()
{
    {
        std::lock_guard lock(plannerMutex());
        fftwf_destroy_plan(m_plan);
    }
    fftwf_free(m_buffer);
    fftwf_free(m_spectrum);
}

void Spectrum::magnitudes(const float *frame, float *out)
{
    const int n = m_size;
    const float *w = m_window.data();
    for (int i = 0; i < n; ++i)
        m_buffer[i] = frame[i] * w[i];
    fftwf_execute(m_plan);

    // The packed real FFT gives 2·X[k]; its first pair holds DC and Nyquist, both dropped.
    const int half = n / 2;
    out[0] = 0.0f;
    for (int k = 1; k < half; ++k) {
        const float re = 2.0f * m_spectrum[2 * k];
        const float im = 2.0f * m_spectrum[2 * k + 1];
        out[k] = std::sqrt(re * re + im * im);
    }
}

} // namespace vellory
