#include "platform/classifier/frame_features.h"

#include "platform/dsp/window.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace vellory::classifier {

namespace {

constexpr int kPadded = 2 * kFrameSize;
constexpr int kBins = kPadded / 2 + 1;
constexpr double kRate = 16000.0;
constexpr double kBinHz = kRate / kPadded;
constexpr float kTiny = 1e-12f;
constexpr float kNoiseSmoothing = 0.3f; // weight of the newest frame in the smoothed power
constexpr int kRunFrames = 50;          // one second per sub-window of the noise minimum
constexpr size_t kPastRuns = 4;         // and the noise is the lowest of about five seconds
constexpr float kOverSubtraction = 2.5f; // a minimum lies below the noise's mean
constexpr float kNoiseGate = 10.0f;      // and what is left counts only this far above the minimum
constexpr double kNoiseTrace = 0.02;     // share of a bin's power kept where the noise takes it all
constexpr size_t kShareParticipants = 12; // partials whose power makes the moving, holding, ... shares
constexpr double kHarmonicTop = 3000;    // the voice's harmonics weighed for its mouth's shape lie under this
constexpr int kMostHarmonics = int(kHarmonicTop / kMinPitch) + 1;
constexpr double kSamePitchCents = 50;   // a pitch that moves less from one frame to the next holds its note
// A harmonic whose level over the first two's spans more than this within a note leaves their course.
constexpr float kOwnCourseDb = 6;
const float kOwnCourseRatio = float(std::pow(10.0, kOwnCourseDb / 10.0));
// The first two harmonics rising this much in one frame start a note again (a sharp onset's 9 dB in 60 ms).
constexpr float kNewNoteRiseDb = 3;
constexpr int kHarmonicBins = 3;         // bins either side of a harmonic's own that its partial spreads over

// The nearest whole number to x ≥ 0, halves rounded up, as std::lround does without its call.
int roundedUp(double x)
{
    const int whole = int(x);
    return x - whole >= 0.5 ? whole + 1 : whole;
}

int binOf(double hz) { return std::clamp(roundedUp(hz / kBinHz), 0, kBins - 1); }

// The first bin whose frequency is `hz` or above.
int firstBinFrom(double hz)
{
    int k = 0;
    while (k * kBinHz < hz)
        ++k;
    return k;
}

float decibels(double meanSquare) { return meanSquare <= 1e-12 ? -120.0f : float(10.0 * std::log10(meanSquare)); }

// Bins of the bands measured.
const int kFlatFrom = binOf(150), kFlatTo = binOf(5000);
const int kNoiseBandFrom = binOf(2500), kNoiseBandTo = binOf(7500);
const int kToneFrom = binOf(250);
const int kShapeFrom = binOf(50), kLowTo = firstBinFrom(250), kHighFrom = firstBinFrom(2000), kAirFrom = firstBinFrom(5000);
const int kPeakFrom = binOf(300), kPeakTo = binOf(6000);
const int kCountFrom = std::max(2, binOf(80)), kCountTo = binOf(4000);
const int kPartialFrom = std::max(2, binOf(150)), kPartialTo = binOf(4000);
const int kMinLag = int(std::floor(kRate / kMaxPitch));
const int kMaxLag = int(std::ceil(kRate / kMinPitch));

// The edges of the bands above, from the lowest up: the spectrum is summed once between each two.
const std::vector<int> &stretchEdges()
{
    static const std::vector<int> edges = [] {
        std::vector<int> all = {0, kShapeFrom, kLowTo, kToneFrom, kPeakFrom, kHighFrom, kNoiseBandFrom, kAirFrom, kPeakTo,
                                kNoiseBandTo, kBins};
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    }();
    return edges;
}

// The sums run over hundreds of bins, several side by side: the result differs from adding bin
// after bin only in the last bits of a double, far under a float's.
#if defined(__SSE2__)
double laneSum(__m128d x) { return _mm_cvtsd_f64(x) + _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); }
#endif

// The sum of values[from, to), in double.
double sumOf(const float *values, int from, int to)
{
    int k = from;
    double sum = 0;
#if defined(__SSE2__)
    __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd(), c = _mm_setzero_pd(), d = _mm_setzero_pd();
    for (; k + 8 <= to; k += 8) {
        const __m128 x = _mm_loadu_ps(values + k), y = _mm_loadu_ps(values + k + 4);
        a = _mm_add_pd(a, _mm_cvtps_pd(x));
        b = _mm_add_pd(b, _mm_cvtps_pd(_mm_movehl_ps(x, x)));
        c = _mm_add_pd(c, _mm_cvtps_pd(y));
        d = _mm_add_pd(d, _mm_cvtps_pd(_mm_movehl_ps(y, y)));
    }
    sum = laneSum(_mm_add_pd(_mm_add_pd(a, b), _mm_add_pd(c, d)));
#endif
    for (; k < to; ++k)
        sum += values[k];
    return sum;
}

// The sum of a[k] + b[k] over [from, to), in double.
double sumOf(const float *a, const float *b, int from, int to)
{
    int k = from;
    double sum = 0;
#if defined(__SSE2__)
    __m128d low = _mm_setzero_pd(), high = _mm_setzero_pd();
    for (; k + 4 <= to; k += 4) {
        const __m128 x = _mm_loadu_ps(a + k), y = _mm_loadu_ps(b + k);
        low = _mm_add_pd(low, _mm_add_pd(_mm_cvtps_pd(x), _mm_cvtps_pd(y)));
        high = _mm_add_pd(high, _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_cvtps_pd(_mm_movehl_ps(y, y))));
    }
    sum = laneSum(_mm_add_pd(low, high));
#endif
    for (; k < to; ++k)
        sum += double(a[k]) + double(b[k]);
    return sum;
}

// The sum of values[k] times the frequency of bin k over [from, to).
double frequencyWeightedSum(const float *values, int from, int to)
{
    int k = from;
    double sum = 0;
#if defined(__SSE2__)
    const __m128d binHz = _mm_set1_pd(kBinHz), step = _mm_set1_pd(4.0);
    __m128d a = _mm_setzero_pd(), b = _mm_setzero_pd();
    __m128d binsA = _mm_set_pd(k + 1, k), binsB = _mm_set_pd(k + 3, k + 2);
    for (; k + 4 <= to; k += 4) {
        const __m128 x = _mm_loadu_ps(values + k);
        a = _mm_add_pd(a, _mm_mul_pd(_mm_cvtps_pd(x), _mm_mul_pd(binsA, binHz)));
        b = _mm_add_pd(b, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_mul_pd(binsB, binHz)));
        binsA = _mm_add_pd(binsA, step);
        binsB = _mm_add_pd(binsB, step);
    }
    sum = laneSum(_mm_add_pd(a, b));
#endif
    for (; k < to; ++k)
        sum += double(values[k]) * (k * kBinHz);
    return sum;
}

// lifted[k - from] = max(heard[k] − taken[k], kNoiseTrace · heard[k]) + 1e-10 over [from, to):
// what stands above what is taken away, a bin it takes all of keeping a trace of its own shape,
// each lifted a hair off zero for the logarithms.
void liftAbove(const float *heard, const float *taken, int from, int to, double *lifted)
{
    int k = from;
#if defined(__SSE2__)
    const __m128d hair = _mm_set1_pd(1e-10), share = _mm_set1_pd(kNoiseTrace);
    for (; k + 4 <= to; k += 4) {
        const __m128 x = _mm_loadu_ps(heard + k), y = _mm_loadu_ps(taken + k);
        const __m128d xLow = _mm_cvtps_pd(x), xHigh = _mm_cvtps_pd(_mm_movehl_ps(x, x));
        const __m128d low = _mm_max_pd(_mm_sub_pd(xLow, _mm_cvtps_pd(y)), _mm_mul_pd(share, xLow));
        const __m128d high = _mm_max_pd(_mm_sub_pd(xHigh, _mm_cvtps_pd(_mm_movehl_ps(y, y))), _mm_mul_pd(share, xHigh));
        _mm_storeu_pd(lifted + (k - from), _mm_add_pd(low, hair));
        _mm_storeu_pd(lifted + (k - from) + 2, _mm_add_pd(high, hair));
    }
#endif
    for (; k < to; ++k)
        lifted[k - from] = std::max(double(heard[k]) - taken[k], kNoiseTrace * heard[k]) + 1e-10;
}

// The geometric over the arithmetic mean of `count` values. Their product is kept as a fraction
// and a power of two, so that a single logarithm takes it at the end: sixteen powers between 1e-10
// and a full-scale tone's 3e5 multiply well within a double's range, so the fraction is taken
// out of every sixteen.
double flatnessOf(const double *values, int count)
{
    double sum = 0, fraction = 1;
    long exponent = 0;
    auto keep = [&](double product) {
        int e = 0;
        fraction = std::frexp(fraction * product, &e);
        exponent += e;
    };
    int k = 0;
#if defined(__SSE2__)
    __m128d sums = _mm_setzero_pd();
    for (; k + 16 <= count; k += 16) {
        __m128d a = _mm_loadu_pd(values + k), b = _mm_loadu_pd(values + k + 2);
        __m128d sumA = a, sumB = b;
        for (int i = 4; i < 16; i += 4) {
            const __m128d x = _mm_loadu_pd(values + k + i), y = _mm_loadu_pd(values + k + i + 2);
            a = _mm_mul_pd(a, x);
            b = _mm_mul_pd(b, y);
            sumA = _mm_add_pd(sumA, x);
            sumB = _mm_add_pd(sumB, y);
        }
        sums = _mm_add_pd(sums, _mm_add_pd(sumA, sumB));
        const __m128d product = _mm_mul_pd(a, b);
        keep(_mm_cvtsd_f64(product) * _mm_cvtsd_f64(_mm_unpackhi_pd(product, product)));
    }
    sum = laneSum(sums);
#endif
    for (; k < count; k += 16) {
        double product = 1;
        for (int i = k; i < std::min(count, k + 16); ++i) {
            product *= values[i];
            sum += values[i];
        }
        keep(product);
    }
    const double logSum = std::log(fraction) + double(exponent) * std::numbers::ln2;
    return std::exp(logSum / count) / (sum / count);
}

// The largest of values[from, to), at least `floor`.
float largest(const float *values, int from, int to, float floor)
{
    int k = from;
#if defined(__SSE2__)
    __m128 most = _mm_set1_ps(floor);
    for (; k + 4 <= to; k += 4)
        most = _mm_max_ps(_mm_loadu_ps(values + k), most);
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, most);
    floor = std::max({lanes[0], lanes[1], lanes[2], lanes[3]});
#endif
    for (; k < to; ++k)
        floor = std::max(floor, values[k]);
    return floor;
}

// The peaks among bins [from, to) of `power` as bits, bin from + i at bit i % 32 of word i / 32:
// above `least`, above the two bins under and at least as strong as the two over.
void markPeaks(const float *power, int from, int to, float least, std::vector<uint32_t> &words)
{
    Q_ASSERT(from >= 2 && to + 2 < kBins);
    words.assign(size_t((to - from + 31) / 32), 0);
    int k = from;
#if defined(__SSE2__)
    const __m128 floor = _mm_set1_ps(least);
    for (; k + 4 <= to; k += 4) {
        const __m128 p = _mm_loadu_ps(power + k);
        __m128 peak = _mm_cmpgt_ps(p, floor);
        peak = _mm_and_ps(peak, _mm_cmpgt_ps(p, _mm_loadu_ps(power + k - 1)));
        peak = _mm_and_ps(peak, _mm_cmpge_ps(p, _mm_loadu_ps(power + k + 1)));
        peak = _mm_and_ps(peak, _mm_cmpgt_ps(p, _mm_loadu_ps(power + k - 2)));
        peak = _mm_and_ps(peak, _mm_cmpge_ps(p, _mm_loadu_ps(power + k + 2)));
        const int i = k - from;
        words[size_t(i / 32)] |= uint32_t(_mm_movemask_ps(peak)) << (i % 32);
    }
#endif
    for (; k < to; ++k) {
        const float p = power[k];
        if (p > least && p > power[k - 1] && p >= power[k + 1] && p > power[k - 2] && p >= power[k + 2])
            words[size_t((k - from) / 32)] |= 1u << ((k - from) % 32);
    }
}

} // namespace

FrameAnalyzer::FrameAnalyzer()
    : m_fft(kPadded), m_window(dsp::hannPeriodic(kFrameSize)), m_windowLag(kFrameSize, 0.0f),
      m_buffer(kPadded, 0.0f), m_spectrum(kBins), m_raw(kBins, 0.0f), m_power(kBins, 0.0f), m_above(kBins, 0.0f),
      m_floor(kBins, 0.0f), m_earlier(kBins, 0.0f), m_lifted(kBins, 0.0),
      m_pastRaw(3, std::vector<float>(kBins, 0.0f)), m_acf(kPadded, 0.0f), m_normalisedAcf(kMaxLag + 1, 0.0f),
      m_smoothed(kBins, 0.0f), m_runMinimum(kBins, std::numeric_limits<float>::max()),
      m_pastMinima(kPastRuns, std::vector<float>(kBins, std::numeric_limits<float>::max())),
      m_pastFloor(kBins, std::numeric_limits<float>::max()), m_course(kMostHarmonics), m_harmonicPower(kMostHarmonics, 0.0f)
{
    std::vector<float> lagSums(kFrameSize);
    for (int lag = 0; lag < kFrameSize; ++lag) {
        double sum = 0;
        for (int n = 0; n + lag < kFrameSize; ++n)
            sum += double(m_window[n]) * m_window[n + lag];
        lagSums[lag] = float(sum);
    }
    for (int lag = 0; lag < kFrameSize; ++lag)
        m_windowLag[lag] = lagSums[lag] / lagSums[0];
    for (double hz = 100; hz < 7900; hz *= std::pow(2.0, 1.0 / 3.0))
        m_bandEdges.push_back(binOf(hz));
    m_bandEdges.push_back(binOf(7900));
    m_previousBands.assign(m_bandEdges.size() - 1, -1.0);
    m_partials.reserve(kBins);
    m_previousPartials.reserve(kBins);
    m_between.resize(stretchEdges().size() - 1);
}

FrameFeatures FrameAnalyzer::analyze(std::span<const float> frame)
{
    FrameFeatures f;

    {
        constexpr int kHopStart = (kFrameSize - kFrameHop) / 2;
        double sumSquares = 0, hopSquares = 0;
        int i = 0;
#if defined(__SSE2__)
        static_assert(kHopStart % 4 == 0 && kFrameHop % 4 == 0 && kFrameSize % 4 == 0);
        __m128d all = _mm_setzero_pd(), hop = _mm_setzero_pd();
        for (; i < kFrameSize; i += 4) {
            const __m128 x = _mm_loadu_ps(frame.data() + i);
            const __m128d low = _mm_cvtps_pd(x), high = _mm_cvtps_pd(_mm_movehl_ps(x, x));
            const __m128d squares = _mm_add_pd(_mm_mul_pd(low, low), _mm_mul_pd(high, high));
            all = _mm_add_pd(all, squares);
            if (i >= kHopStart && i < kHopStart + kFrameHop)
                hop = _mm_add_pd(hop, squares);
        }
        sumSquares = laneSum(all);
        hopSquares = laneSum(hop);
#endif
        for (; i < kFrameSize; ++i) {
            const double square = double(frame[i]) * frame[i];
            sumSquares += square;
            if (i >= kHopStart && i < kHopStart + kFrameHop)
                hopSquares += square;
        }
        f.level = decibels(sumSquares / kFrameSize);
        f.hopLevel = decibels(hopSquares / kFrameHop);
    }

    // The buffer's second half stays zero.
    dsp::applyWindow(frame, m_window, std::span<float>(m_buffer.data(), kFrameSize));
    m_fft.forward(m_buffer, m_spectrum);
    removeNoise();

    const float *raw = m_raw.data(), *power = m_power.data();
    const double rawTotal = sumOf(raw, 0, kBins);
    // The power between each two edges once: every band's power adds up some of these.
    const std::vector<int> &edges = stretchEdges();
    for (size_t i = 0; i + 1 < edges.size(); ++i)
        m_between[i] = sumOf(power, edges[i], edges[i + 1]);
    auto powerBetween = [&](int from, int to) {
        const auto start = std::find(edges.begin(), edges.end(), from);
        Q_ASSERT(start != edges.end());
        double sum = 0;
        for (size_t i = size_t(start - edges.begin()); edges[i] < to; ++i)
            sum += m_between[i];
        return sum;
    };
    const double cleanTotal = powerBetween(0, kBins);
    f.cleanLevel = rawTotal > 0 && cleanTotal > 0 ? float(f.level + 10.0 * std::log10(cleanTotal / rawTotal)) : -120.0f;

    // Spectral shape.
    const double total = powerBetween(kShapeFrom, kBins);
    if (total > kTiny) {
        f.centroid = float(frequencyWeightedSum(power, kShapeFrom, kBins) / total);
        f.lowShare = float(powerBetween(kShapeFrom, kLowTo) / total);
        f.highShare = float(powerBetween(kHighFrom, kBins) / total);
        f.airShare = float(powerBetween(kAirFrom, kBins) / total);
    }
    f.flux = bandFlux();

    // Flatness of the sound as heard, noise and all: a drum hit is noise-like either way.
    double *lifted = m_lifted.data();
    {
        int k = kFlatFrom;
#if defined(__SSE2__)
        const __m128d hair = _mm_set1_pd(1e-10);
        for (; k + 4 <= kFlatTo; k += 4) {
            const __m128 x = _mm_loadu_ps(raw + k);
            _mm_storeu_pd(lifted + (k - kFlatFrom), _mm_add_pd(_mm_cvtps_pd(x), hair));
            _mm_storeu_pd(lifted + (k - kFlatFrom) + 2, _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(x, x)), hair));
        }
#endif
        for (; k < kFlatTo; ++k)
            lifted[k - kFlatFrom] = double(raw[k]) + 1e-10;
        f.flatness = float(flatnessOf(lifted, kFlatTo - kFlatFrom));
    }

    // The band above 2.5 kHz, measured with the background noise taken away, so that a hiss
    // behind a string's partials does not make them sound like noise; and what each bin there
    // gained over its lowest of the last three frames (60 ms): a hit's own noise.
    {
        const int count = kNoiseBandTo - kNoiseBandFrom;
        liftAbove(raw, m_floor.data(), kNoiseBandFrom, kNoiseBandTo, lifted);
        f.noiseBandFlatness = float(flatnessOf(lifted, count));
        float *earlier = m_earlier.data();
        const float *past0 = m_pastRaw[0].data(), *past1 = m_pastRaw[1].data(), *past2 = m_pastRaw[2].data();
        int k = kNoiseBandFrom;
#if defined(__SSE2__)
        for (; k + 4 <= kNoiseBandTo; k += 4)
            _mm_storeu_ps(earlier + k, _mm_min_ps(_mm_min_ps(_mm_loadu_ps(past0 + k), _mm_loadu_ps(past1 + k)),
                                                  _mm_loadu_ps(past2 + k)));
#endif
        for (; k < kNoiseBandTo; ++k)
            earlier[k] = std::min({past0[k], past1[k], past2[k]});
        liftAbove(raw, earlier, kNoiseBandFrom, kNoiseBandTo, lifted);
        f.noiseRiseFlatness = float(flatnessOf(lifted, count));
        std::copy(raw + kNoiseBandFrom, raw + kNoiseBandTo, m_pastRaw[m_nextPastRaw].begin() + kNoiseBandFrom);
        m_nextPastRaw = (m_nextPastRaw + 1) % m_pastRaw.size();
        const double clean = powerBetween(kNoiseBandFrom, kNoiseBandTo);
        if (clean > 0 && rawTotal > 0)
            f.noiseBandLevel = float(f.level + 10.0 * std::log10(clean / rawTotal));
        const double tone = powerBetween(kToneFrom, kNoiseBandFrom);
        if (tone > 0 && rawTotal > 0)
            f.toneBandLevel = float(f.level + 10.0 * std::log10(tone / rawTotal));
    }

    {
        // The strongest peak from 300 Hz up: the first bin of the largest power.
        const float strongest = largest(power, kPeakFrom, kPeakTo, power[kPeakFrom]);
        const int best = int(std::find(power + kPeakFrom, power + kPeakTo, strongest) - power);
        const double sum = powerBetween(kPeakFrom, kPeakTo);
        if (sum > kTiny) {
            f.peakiness = float(sumOf(power, std::max(kPeakFrom, best - 3), std::min(kPeakTo, best + 4)) / sum);
            f.peakFrequency = float(best * kBinHz);
        }
    }

    markPeaks(power, kCountFrom, kCountTo, largest(power, kCountFrom, kCountTo, 0.0f) * 1e-3f, m_peakBits);
    int peaks = 0;
    for (uint32_t word : m_peakBits)
        peaks += std::popcount(word);
    f.peakCount = float(peaks);

    trackPartials(largest(power, kPartialFrom, kPartialTo, 0.0f), f);

    // Pitch: the autocorrelation is the inverse transform of the power spectrum; divided by
    // the window's own autocorrelation it is unbiased, so a perfectly periodic frame peaks
    // near 1 at its period.
    if (total > kTiny) {
        {
            int k = 0;
#if defined(__SSE2__)
            float *spectrum = reinterpret_cast<float *>(m_spectrum.data());
            const __m128 zero = _mm_setzero_ps();
            for (; k + 4 <= kBins; k += 4) {
                const __m128 p = _mm_loadu_ps(power + k);
                _mm_storeu_ps(spectrum + 2 * k, _mm_unpacklo_ps(p, zero));
                _mm_storeu_ps(spectrum + 2 * k + 4, _mm_unpackhi_ps(p, zero));
            }
#endif
            for (; k < kBins; ++k)
                m_spectrum[k] = std::complex<float>(power[k], 0.0f);
        }
        m_fft.inverse(m_spectrum, m_acf);
        const float zero = m_acf[0];
        float *normalised = m_normalisedAcf.data();
        for (int lag = kMinLag; lag <= kMaxLag; ++lag)
            normalised[lag] = (m_acf[lag] / zero) / m_windowLag[lag];
        float best = 0;
        for (int lag = kMinLag; lag <= kMaxLag; ++lag)
            best = std::max(best, normalised[lag]);
        // The shortest period that is nearly as strong as the best: a whole multiple of the
        // true period correlates as well, so the best alone would often be an octave low.
        int chosen = 0;
        for (int lag = kMinLag + 1; lag < kMaxLag; ++lag) {
            const float v = normalised[lag];
            if (v >= 0.9f * best && v >= normalised[lag - 1] && v >= normalised[lag + 1]) {
                chosen = lag;
                break;
            }
        }
        if (chosen > 0 && best > 0) {
            const float a = normalised[chosen - 1], b = normalised[chosen], c = normalised[chosen + 1];
            const float denominator = a - 2 * b + c;
            const float shift = std::abs(denominator) > 1e-9f ? std::clamp(0.5f * (a - c) / denominator, -0.5f, 0.5f) : 0.0f;
            f.pitch = float(kRate / (chosen + shift));
            f.harmonicity = std::clamp(b, 0.0f, 1.0f);
            f.upperShare = float(sumOf(power, binOf(2.5 * f.pitch), kBins) / total);
            weighHarmonics(f.pitch, total, f);
        }
    }
    if (f.pitch <= 0)
        m_courseLength = 0;
    return f;
}

void FrameAnalyzer::weighHarmonics(double pitch, double total, FrameFeatures &f)
{
    // Each harmonic's power is the strongest bin within two of where it should lie, so that a
    // pitch read a little off still finds it; what lies between the harmonics (an instrument's
    // leftovers beside the voice) is not counted.
    double all = 0, upper = 0, first = 0, strongest = 0;
    int count = 0;
    for (double hz = pitch; hz < kHarmonicTop && count < kMostHarmonics; hz += pitch, ++count) {
        const int at = binOf(hz);
        float p = 0;
        for (int k = std::max(0, at - 2); k <= std::min(kBins - 1, at + 2); ++k)
            p = std::max(p, m_power[k]);
        m_harmonicPower[size_t(count)] = p;
        all += p;
        if (count == 0)
            first = p;
        if (count >= 2)
            upper += p;
        strongest = std::max(strongest, double(p));
    }
    f.harmonicUpper = all > kTiny ? float(upper / all) : 0.0f;
    f.firstLeads = all > kTiny && first >= strongest ? 1.0f : 0.0f;

    // Each harmonic's course beside the first two over the last frames of a held note; one whose
    // level spans more than a few dB there is another sound's partial (a bow's wavering, strings
    // beating): a closed mouth's weak upper harmonics keep their course.
    const double lower = count >= 2 ? double(m_harmonicPower[0]) + m_harmonicPower[1] : 0.0;
    f.ownCentroid = total > kTiny ? f.centroid : 0.0f;
    f.ownUpperShare = f.upperShare;
    f.ownHarmonicUpper = f.harmonicUpper;
    if (lower <= kTiny) {
        m_courseLength = 0;
        return;
    }
    // The course is one held note: it starts again where the pitch moves or the note is sung again,
    // where a sung line may change its vowel.
    const float lowerDb = decibels(lower);
    const bool onset = m_courseLength > 0 && lowerDb - m_courseLower > kNewNoteRiseDb;
    m_courseLower = lowerDb;
    if (onset || m_courseLength == 0 || std::abs(1200 * std::log2(pitch / m_coursePitch)) >= kSamePitchCents) {
        m_courseLength = 0;
        m_courseHarmonics = count;
    }
    // A harmonic that came in under the top during the course has none yet.
    m_courseHarmonics = std::min(m_courseHarmonics, count);
    m_coursePitch = pitch;
    const int slot = m_courseLength % kHarmonicCourseFrames;
    const int kept = std::min(m_courseLength + 1, kHarmonicCourseFrames);
    double departed = 0, departedWeighted = 0, ownUpper = 0;
    const int upperFrom = binOf(2.5 * pitch);
    for (int n = 0; n < m_courseHarmonics; ++n) {
        std::array<float, kHarmonicCourseFrames> &course = m_course[size_t(n)];
        // As a power ratio, so that the span in dB is compared without a logarithm per harmonic.
        course[size_t(slot)] = std::max(float(m_harmonicPower[size_t(n)] / lower), 1e-12f);
        if (n < 2)
            continue;
        // Read over two frames at a time: a breathy voice's noise makes its weak harmonics flicker
        // from one frame to the next, where a partial's wavering lasts longer.
        double low = std::numeric_limits<double>::max(), high = 0;
        const int first = (slot + kHarmonicCourseFrames - kept + 1) % kHarmonicCourseFrames;
        for (int i = 1; i < kept; ++i) {
            const double pair = double(course[size_t((first + i - 1) % kHarmonicCourseFrames)]) *
                                course[size_t((first + i) % kHarmonicCourseFrames)];
            low = std::min(low, pair);
            high = std::max(high, pair);
        }
        if (high <= double(kOwnCourseRatio) * kOwnCourseRatio * low) {
            ownUpper += m_harmonicPower[size_t(n)];
            continue;
        }
        const int at = binOf(pitch * (n + 1));
        for (int k = std::max(upperFrom, at - kHarmonicBins); k <= std::min(kBins - 1, at + kHarmonicBins); ++k) {
            departed += m_power[k];
            departedWeighted += m_power[k] * (k * kBinHz);
        }
    }
    ++m_courseLength;
    for (int n = std::max(2, m_courseHarmonics); n < count; ++n)
        ownUpper += m_harmonicPower[size_t(n)];
    const double ownAll = all - upper + ownUpper;
    f.ownHarmonicUpper = ownAll > kTiny ? float(ownUpper / ownAll) : 0.0f;
    const double left = total - departed;
    f.ownCentroid = left > kTiny ? float((double(f.centroid) * total - departedWeighted) / left) : 0.0f;
    f.ownUpperShare = left > kTiny ? float(std::max(0.0, double(f.upperShare) * total - departed) / left) : 0.0f;
}

void FrameAnalyzer::removeNoise()
{
    float *raw = m_raw.data(), *smoothed = m_smoothed.data(), *runMinimum = m_runMinimum.data();
    float *floor = m_floor.data(), *power = m_power.data(), *above = m_above.data();
    const float *pastFloor = m_pastFloor.data();
    const bool first = m_first;
    int k = 0;
#if defined(__SSE2__)
    // Four bins at a time, each worked out exactly as the single bins after them.
    const float *spectrum = reinterpret_cast<const float *>(m_spectrum.data());
    const __m128 keep = _mm_set1_ps(1 - kNoiseSmoothing), take = _mm_set1_ps(kNoiseSmoothing);
    const __m128 over = _mm_set1_ps(kOverSubtraction), gate = _mm_set1_ps(kNoiseGate), zero = _mm_setzero_ps();
    for (; k + 4 <= kBins; k += 4) {
        const __m128 a = _mm_loadu_ps(spectrum + 2 * k), b = _mm_loadu_ps(spectrum + 2 * k + 4);
        const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        const __m128 r = _mm_add_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
        _mm_storeu_ps(raw + k, r);
        const __m128 s = first ? r : _mm_add_ps(_mm_mul_ps(keep, _mm_loadu_ps(smoothed + k)), _mm_mul_ps(take, r));
        _mm_storeu_ps(smoothed + k, s);
        const __m128 lowest = _mm_min_ps(s, _mm_loadu_ps(runMinimum + k));
        _mm_storeu_ps(runMinimum + k, lowest);
        const __m128 noise = _mm_min_ps(_mm_loadu_ps(pastFloor + k), lowest);
        const __m128 taken = _mm_mul_ps(over, noise);
        _mm_storeu_ps(floor + k, taken);
        const __m128 left = _mm_sub_ps(r, taken);
        _mm_storeu_ps(power + k, _mm_and_ps(_mm_cmpgt_ps(left, _mm_mul_ps(gate, noise)), left));
        _mm_storeu_ps(above + k, _mm_max_ps(left, zero));
    }
#endif
    for (; k < kBins; ++k) {
        const float r = std::norm(m_spectrum[k]);
        raw[k] = r;
        smoothed[k] = first ? r : (1 - kNoiseSmoothing) * smoothed[k] + kNoiseSmoothing * r;
        runMinimum[k] = std::min(runMinimum[k], smoothed[k]);
        const float noise = std::min(runMinimum[k], pastFloor[k]);
        floor[k] = kOverSubtraction * noise;
        const float left = r - floor[k];
        power[k] = left > kNoiseGate * noise ? left : 0.0f;
        above[k] = std::max(0.0f, left);
    }
    m_first = false;
    if (++m_framesInRun < kRunFrames)
        return;
    m_framesInRun = 0;
    std::swap(m_pastMinima[m_nextPast], m_runMinimum);
    std::fill(m_runMinimum.begin(), m_runMinimum.end(), std::numeric_limits<float>::max());
    m_nextPast = (m_nextPast + 1) % kPastRuns;
    // The lowest of the past sub-windows changes only here.
    for (int bin = 0; bin < kBins; ++bin) {
        float lowest = m_pastMinima[0][bin];
        for (size_t run = 1; run < kPastRuns; ++run)
            lowest = std::min(lowest, m_pastMinima[run][bin]);
        m_pastFloor[bin] = lowest;
    }
}

float FrameAnalyzer::bandFlux()
{
    // Energies of bands a third of an octave wide from 100 Hz up, above the noise, compared
    // with the frame before in dB; the noise is added to both sides so that its flicker
    // cannot rise.
    double rise = 0;
    const size_t bands = m_bandEdges.size() - 1;
    for (size_t b = 0; b < bands; ++b) {
        const int from = m_bandEdges[b], to = std::max(m_bandEdges[b + 1], from + 1);
        // A floor about 70 dB under full scale keeps digital silence from counting as a rise.
        const double now = sumOf(m_above.data(), m_floor.data(), from, to) + 1e-3;
        if (m_previousBands[b] > 0)
            rise += std::max(0.0, 10.0 * std::log10(now / m_previousBands[b]));
        m_previousBands[b] = now;
    }
    return float(rise / bands / 10.0);
}

void FrameAnalyzer::trackPartials(float strongest, FrameFeatures &f)
{
    constexpr int kMostPartials = 24;
    m_partials.clear();
    if (strongest > kTiny) {
        // Peaks at least as strong as the bins two either side, strictly stronger than those under.
        const float *power = m_power.data();
        const float least = strongest * 1e-4f;
        markPeaks(power, kPartialFrom, kPartialTo, 0.0f, m_peakBits);
        for (size_t w = 0; w < m_peakBits.size(); ++w)
            for (uint32_t bits = m_peakBits[w]; bits != 0; bits &= bits - 1) {
                const int k = kPartialFrom + int(w * 32) + std::countr_zero(bits);
                if (!(power[k] < least))
                    m_partials.push_back({0.0f, power[k], k});
            }
        std::sort(m_partials.begin(), m_partials.end(), [](const Partial &x, const Partial &y) { return x.power > y.power; });
        if (m_partials.size() > kMostPartials)
            m_partials.resize(kMostPartials);
        // Parabolic interpolation on the log power places each partial kept between bins.
        for (Partial &partial : m_partials) {
            const int k = partial.bin;
            const float l = std::log(power[k - 1] + kTiny), c = std::log(partial.power + kTiny), r = std::log(power[k + 1] + kTiny);
            const float denominator = l - 2 * c + r;
            const float shift = std::abs(denominator) > 1e-9f ? std::clamp(0.5f * (l - r) / denominator, -0.5f, 0.5f) : 0.0f;
            partial.frequency = float((k + shift) * kBinHz);
        }
    }
    // The partials of the frame before by frequency: the nearest to a partial now in pitch is
    // one of the two either side of its frequency. They lie two bins apart at least.
    m_byFrequency.resize(m_previousPartials.size());
    for (size_t i = 0; i < m_byFrequency.size(); ++i)
        m_byFrequency[i] = int(i);
    std::sort(m_byFrequency.begin(), m_byFrequency.end(),
              [&](int x, int y) { return m_previousPartials[x].frequency < m_previousPartials[y].frequency; });
    constexpr int kSettled = 6;        // frames before a partial's course is judged
    constexpr float kFallRatio = 0.98f; // a fall of 0.09 dB or more from one frame to the next (4 dB/s)
    constexpr float kHeldCents = 4;     // a partial that moves less from one frame to the next holds its frequency
    static const Course unheard = [] {
        Course course;
        course.fill(std::numeric_limits<float>::max());
        return course;
    }();
    m_courses.assign(m_partials.size(), unheard);
    // In an onset's burst a partial may be struck again: its course starts anew.
    const bool burst = f.flux >= kAttackFlux;
    double total = 0, moving = 0, holding = 0, sustained = 0, decaying = 0;
    double upperAll = 0, upperHeld = 0;
    for (size_t i = 0; i < m_partials.size(); ++i) {
        Partial &partial = m_partials[i];
        // The strongest partials make the shares; the weaker ones beside them still tell
        // whether anything above 1 kHz holds its level.
        const bool strong = i < kShareParticipants;
        if (strong)
            total += partial.power;
        if (partial.frequency >= 1000)
            upperAll += partial.power;
        const auto above = std::partition_point(m_byFrequency.begin(), m_byFrequency.end(), [&](int j) {
            return m_previousPartials[j].frequency < partial.frequency;
        });
        int candidates[2] = {-1, -1};
        if (above != m_byFrequency.begin())
            candidates[0] = *(above - 1);
        if (above != m_byFrequency.end())
            candidates[1] = *above;
        // Taken in the order of the frame before, so that of two as near the first wins.
        if (candidates[0] > candidates[1])
            std::swap(candidates[0], candidates[1]);
        float nearest = 1e9f;
        const Partial *match = nullptr;
        for (int j : candidates) {
            if (j < 0)
                continue;
            const Partial &before = m_previousPartials[j];
            const float cents = std::abs(1200.0f * std::log2(partial.frequency / before.frequency));
            if (cents < nearest) {
                nearest = cents;
                match = &before;
            }
        }
        if (strong && nearest < kHeldCents)
            holding += partial.power;
        else if (strong && nearest < 80)
            moving += partial.power;
        if (match && nearest < 80) {
            const float fell = partial.power < kFallRatio * match->power ? 1.0f : 0.0f;
            partial.falls = 0.75f * match->falls + 0.25f * fell;
            partial.age = match->age + 1;
            Course &course = m_courses[i];
            if (!burst)
                course = m_previousCourses[size_t(match - m_previousPartials.data())];
            // A partial dying away falls to its lowest of the last frames. One whose frequency moves
            // as under a bow's vibrato swings in level too, falling as often as it rises, but only
            // back to where it just was; one that holds its frequency (a struck or plucked string)
            // falls as it dies.
            const bool dyingAway = nearest < kHeldCents || partial.power < *std::min_element(course.begin(), course.end());
            if (partial.age >= kSettled) {
                course[size_t(partial.age % kCourseFrames)] = partial.power;
                if (partial.falls < 0.5f) {
                    if (strong)
                        sustained += partial.power;
                    if (partial.frequency >= 1000)
                        upperHeld += partial.power;
                } else if (strong && partial.falls > 0.7f && dyingAway) {
                    decaying += partial.power;
                }
            }
        }
    }
    if (total > 0) {
        f.movingShare = float(moving / total);
        f.holdingShare = float(holding / total);
        f.sustainedShare = float(sustained / total);
        f.decayingShare = float(decaying / total);
    }
    if (upperAll > 0)
        f.heldAbove1k = float(upperHeld / upperAll);
    std::swap(m_partials, m_previousPartials);
    std::swap(m_courses, m_previousCourses);
}

} // namespace vellory::classifier

