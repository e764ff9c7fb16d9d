#include "platform/dsp/fft.h"

#include <QtGlobal>
#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <mutex>
#include <unordered_map>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vellory::dsp {
namespace {

struct Plans
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
};

// FFTW's planner is not thread-safe: every plan is made under this lock, once per size, and kept
// for the life of the process. Executing a plan on new arrays (fftwf_execute_dft_*) is thread-safe.
std::mutex &plannerLock()
{
    static std::mutex lock;
    return lock;
}

// Never destroyed: RealFfts in other static objects may outlive a destroyed cache, and the plans
// stay reachable from here to the end, so the leak checker does not take them for lost.
std::unordered_map<int, Plans> &planCache()
{
    static auto *cache = new std::unordered_map<int, Plans>;
    return *cache;
}

Plans plansFor(int size)
{
    std::lock_guard guard(plannerLock());
    auto &cache = planCache();
    auto found = cache.find(size);
    if (found != cache.end())
        return found->second;
    float *real = fftwf_alloc_real(size_t(size));
    fftwf_complex *spectrum = fftwf_alloc_complex(size_t(size / 2 + 1));
    if (!real || !spectrum)
        qFatal("FFT buffers of %d points cannot be allocated", size);
    // FFTW_ESTIMATE: planning takes about a millisecond and always picks the same algorithm, so
    // results are identical from run to run. Measured plans run 10-20 % faster but cost 0.1-0.6 s
    // per size in every process and may differ in the last bit between runs.
    Plans plans;
    plans.forward = fftwf_plan_dft_r2c_1d(size, real, spectrum, FFTW_ESTIMATE);
    plans.inverse = fftwf_plan_dft_c2r_1d(size, spectrum, real, FFTW_ESTIMATE);
    fftwf_free(real);
    fftwf_free(spectrum);
    if (!plans.forward || !plans.inverse)
        qFatal("no FFT plan for %d points", size);
    cache.emplace(size, plans);
    return plans;
}

bool aligned(const void *pointer) { return fftwf_alignment_of(static_cast<float *>(const_cast<void *>(pointer))) == 0; }

bool overlaps(const void *a, size_t aBytes, const void *b, size_t bBytes)
{
    const auto *x = static_cast<const char *>(a);
    const auto *y = static_cast<const char *>(b);
    return x < y + bBytes && y < x + aBytes;
}

} // namespace

RealFft::RealFft(int size) : m_size(size)
{
    if (size < 2 || size % 2 != 0 || size > (1 << 26))
        qFatal("RealFft needs an even size from 2 to 2^26, not %d", size);
    const Plans plans = plansFor(size);
    m_forwardPlan = plans.forward;
    m_inversePlan = plans.inverse;
    m_real = fftwf_alloc_real(size_t(size));
    m_spectrum = reinterpret_cast<std::complex<float> *>(fftwf_alloc_complex(size_t(bins())));
    if (!m_real || !m_spectrum)
        qFatal("FFT buffers of %d points cannot be allocated", size);
}

RealFft::~RealFft()
{
    fftwf_free(m_real);
    fftwf_free(m_spectrum);
}

void RealFft::forward(std::span<const float> in, std::span<std::complex<float>> out)
{
    Q_ASSERT(in.size() >= size_t(m_size) && out.size() >= size_t(bins()));
    auto plan = static_cast<fftwf_plan>(m_forwardPlan);
    // The forward transform keeps its input, so aligned caller arrays are used as they are.
    const bool direct = aligned(in.data()) && aligned(out.data())
                        && !overlaps(in.data(), size_t(m_size) * sizeof(float), out.data(),
                                     size_t(bins()) * sizeof(std::complex<float>));
    if (direct) {
        fftwf_execute_dft_r2c(plan, const_cast<float *>(in.data()), reinterpret_cast<fftwf_complex *>(out.data()));
        return;
    }
    std::memcpy(m_real, in.data(), size_t(m_size) * sizeof(float));
    fftwf_execute_dft_r2c(plan, m_real, reinterpret_cast<fftwf_complex *>(m_spectrum));
    std::memcpy(out.data(), m_spectrum, size_t(bins()) * sizeof(std::complex<float>));
}

void RealFft::inverse(std::span<const std::complex<float>> in, std::span<float> out)
{
    Q_ASSERT(in.size() >= size_t(bins()) && out.size() >= size_t(m_size));
    auto plan = static_cast<fftwf_plan>(m_inversePlan);
    // FFTW's complex-to-real transform overwrites its input: always work on a copy.
    std::memcpy(m_spectrum, in.data(), size_t(bins()) * sizeof(std::complex<float>));
    if (aligned(out.data())) {
        fftwf_execute_dft_c2r(plan, reinterpret_cast<fftwf_complex *>(m_spectrum), out.data());
        return;
    }
    fftwf_execute_dft_c2r(plan, reinterpret_cast<fftwf_complex *>(m_spectrum), m_real);
    std::memcpy(out.data(), m_real, size_t(m_size) * sizeof(float));
}

void magnitudes(std::span<const std::complex<float>> spectrum, std::span<float> out, float scale)
{
    Q_ASSERT(out.size() >= spectrum.size());
    const size_t count = spectrum.size();
    const float *pairs = reinterpret_cast<const float *>(spectrum.data());
    float *target = out.data();
    size_t k = 0;
#if defined(__SSE2__)
    // At -O2 the compiler keeps this loop scalar (sqrt may set errno); four bins at a time is ~4x faster.
    const __m128 factor = _mm_set1_ps(scale);
    for (; k + 4 <= count; k += 4) {
        const __m128 a = _mm_loadu_ps(pairs + 2 * k);
        const __m128 b = _mm_loadu_ps(pairs + 2 * k + 4);
        const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 power = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        _mm_storeu_ps(target + k, _mm_mul_ps(factor, _mm_sqrt_ps(power)));
    }
#endif
    for (; k < count; ++k) {
        const float re = pairs[2 * k];
        const float im = pairs[2 * k + 1];
        target[k] = scale * std::sqrt(re * re + im * im);
    }
}

} // namespace vellory::dsp
