#include "platform/classifier/frame_features.h"

#include "platform/dsp/window.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

int binOf(double hz) { return std::clamp(int(std::lround(hz / kBinHz)), 0, kBins - 1); }

float decibels(double meanSquare) { return meanSquare <= 1e-12 ? -120.0f : float(10.0 * std::log10(meanSquare)); }


// The geometric over the arithmetic mean of `power(k)` over bins [a, b), each lifted a hair off
// zero. The logarithm is taken of products of sixteen bins at a time: one logarithm per sixteen
// bins, and sixteen powers between 1e-10 and a full-scale tone's 3e5 multiply well within a
// double's range.
template <typename Power> double bandFlatness(int a, int b, Power power)
{
    double logSum = 0, sum = 0, product = 1;
    for (int k = a; k < b; ++k) {
        const double p = power(k) + 1e-10;
        product *= p;
        sum += p;
        if ((k - a) % 16 == 15) {
            logSum += std::log(product);
            product = 1;
        }
    }
    logSum += std::log(product);
    const double n = b - a;
    return std::exp(logSum / n) / (sum / n);
}
} // namespace

FrameAnalyzer::FrameAnalyzer()
    : m_fft(kPadded), m_window(dsp::hannPeriodic(kFrameSize)), m_windowLag(kFrameSize, 0.0f),
      m_buffer(kPadded, 0.0f), m_spectrum(kBins), m_raw(kBins, 0.0f), m_power(kBins, 0.0f),
      m_pastRaw(3, std::vector<float>(kBins, 0.0f)), m_acf(kPadded, 0.0f),
      m_smoothed(kBins, 0.0f),
      m_runMinimum(kBins, std::numeric_limits<float>::max()),
      m_pastMinima(kPastRuns, std::vector<float>(kBins, std::numeric_limits<float>::max())), m_noise(kBins, 0.0f)
{
    for (int lag = 0; lag < kFrameSize; ++lag) {
        double sum = 0;
        for (int n = 0; n + lag < kFrameSize; ++n)
            sum += double(m_window[n]) * m_window[n + lag];
        m_windowLag[lag] = float(sum);
    }
}

FrameFeatures FrameAnalyzer::analyze(std::span<const float> frame)
{
    FrameFeatures f;

    double sumSquares = 0;
    for (float x : frame)
        sumSquares += double(x) * x;
    f.level = decibels(sumSquares / kFrameSize);
    double hopSquares = 0;
    const int hopStart = (kFrameSize - kFrameHop) / 2;
    for (int i = hopStart; i < hopStart + kFrameHop; ++i)
        hopSquares += double(frame[i]) * frame[i];
    f.hopLevel = decibels(hopSquares / kFrameHop);

    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    dsp::applyWindow(frame, m_window, std::span<float>(m_buffer.data(), kFrameSize));
    m_fft.forward(m_buffer, m_spectrum);
    double rawTotal = 0;
    for (int k = 0; k < kBins; ++k) {
        m_raw[k] = std::norm(m_spectrum[k]);
        rawTotal += m_raw[k];
    }
    // Flatness of the sound as heard, noise and all: a drum hit is noise-like either way.
    {
        const int a = binOf(150), b = binOf(5000);
        double logSum = 0, sum = 0;
        for (int k = a; k < b; ++k) {
            logSum += std::log(double(m_raw[k]) + 1e-10);
            sum += m_raw[k] + 1e-10;
        }
        const int n = b - a;
        f.flatness = float(std::exp(logSum / n) / (sum / n));
    }
    removeNoise();
    f.flux = bandFlux();
    {
        // Measured with the background noise taken away, so that a hiss behind a string's
        // partials does not make them sound like noise; a bin the noise held keeps a trace of
        // its own shape, so that digital silence is not a flat spectrum either.
        const int a = binOf(2500), b = binOf(7500);
        double clean = 0;
        for (int k = a; k < b; ++k)
            clean += m_power[k];
        f.noiseBandFlatness = float(bandFlatness(a, b, [&](int k) {
            return std::max(double(m_raw[k]) - kOverSubtraction * m_noise[k], kNoiseTrace * m_raw[k]);
        }));
        // What each bin gained over its lowest of the last three frames (60 ms): a hit's own noise.
        f.noiseRiseFlatness = float(bandFlatness(a, b, [&](int k) {
            float earlier = m_pastRaw[0][k];
            for (const std::vector<float> &past : m_pastRaw)
                earlier = std::min(earlier, past[k]);
            return std::max(double(m_raw[k]) - earlier, kNoiseTrace * m_raw[k]);
        }));
        m_pastRaw[m_nextPastRaw] = m_raw;
        m_nextPastRaw = (m_nextPastRaw + 1) % m_pastRaw.size();
        if (clean > 0 && rawTotal > 0)
            f.noiseBandLevel = float(f.level + 10.0 * std::log10(clean / rawTotal));
        double tone = 0;
        for (int k = binOf(250); k < a; ++k)
            tone += m_power[k];
        if (tone > 0 && rawTotal > 0)
            f.toneBandLevel = float(f.level + 10.0 * std::log10(tone / rawTotal));
    }
    double cleanTotal = 0;
    for (int k = 0; k < kBins; ++k)
        cleanTotal += m_power[k];
    f.cleanLevel = rawTotal > 0 && cleanTotal > 0 ? float(f.level + 10.0 * std::log10(cleanTotal / rawTotal)) : -120.0f;

    // Spectral shape.
    double total = 0, weighted = 0, low = 0, high = 0, air = 0;
    for (int k = binOf(50); k < kBins; ++k) {
        const double p = m_power[k];
        const double hz = k * kBinHz;
        total += p;
        weighted += p * hz;
        if (hz < 250)
            low += p;
        if (hz >= 2000)
            high += p;
        if (hz >= 5000)
            air += p;
    }
    if (total > kTiny) {
        f.centroid = float(weighted / total);
        f.lowShare = float(low / total);
        f.highShare = float(high / total);
        f.airShare = float(air / total);
    }

    {
        const int a = binOf(300), b = binOf(6000);
        int best = a;
        double sum = 0;
        for (int k = a; k < b; ++k) {
            sum += m_power[k];
            if (m_power[k] > m_power[best])
                best = k;
        }
        double around = 0;
        for (int k = std::max(a, best - 3); k <= std::min(b - 1, best + 3); ++k)
            around += m_power[k];
        if (sum > kTiny) {
            f.peakiness = float(around / sum);
            f.peakFrequency = float(best * kBinHz);
        }
    }

    {
        const int a = binOf(80), b = binOf(4000);
        float strongest = 0;
        for (int k = a; k < b; ++k)
            strongest = std::max(strongest, m_power[k]);
        int peaks = 0;
        for (int k = std::max(a, 2); k < b && k + 2 < kBins; ++k) {
            const float p = m_power[k];
            if (p > strongest * 1e-3f && p > m_power[k - 1] && p >= m_power[k + 1] && p > m_power[k - 2] &&
                p >= m_power[k + 2])
                ++peaks;
        }
        f.peakCount = float(peaks);
    }

    trackPartials(f);

    // Pitch: the autocorrelation is the inverse transform of the power spectrum; divided by
    // the window's own autocorrelation it is unbiased, so a perfectly periodic frame peaks
    // near 1 at its period.
    if (total > kTiny) {
        for (int k = 0; k < kBins; ++k)
            m_spectrum[k] = std::complex<float>(m_power[k], 0.0f);
        m_fft.inverse(m_spectrum, m_acf);
        const float zero = m_acf[0];
        const int minLag = int(std::floor(kRate / kMaxPitch));
        const int maxLag = int(std::ceil(kRate / kMinPitch));
        auto normalised = [&](int lag) { return (m_acf[lag] / zero) / (m_windowLag[lag] / m_windowLag[0]); };
        float best = 0;
        for (int lag = minLag; lag <= maxLag; ++lag)
            best = std::max(best, normalised(lag));
        // The shortest period that is nearly as strong as the best: a whole multiple of the
        // true period correlates as well, so the best alone would often be an octave low.
        int chosen = 0;
        for (int lag = minLag + 1; lag < maxLag; ++lag) {
            const float v = normalised(lag);
            if (v >= 0.9f * best && v >= normalised(lag - 1) && v >= normalised(lag + 1)) {
                chosen = lag;
                break;
            }
        }
        if (chosen > 0 && best > 0) {
            const float a = normalised(chosen - 1), b = normalised(chosen), c = normalised(chosen + 1);
            const float denominator = a - 2 * b + c;
            const float shift = std::abs(denominator) > 1e-9f ? std::clamp(0.5f * (a - c) / denominator, -0.5f, 0.5f) : 0.0f;
            f.pitch = float(kRate / (chosen + shift));
            f.harmonicity = std::clamp(b, 0.0f, 1.0f);
            double upper = 0;
            for (int k = binOf(2.5 * f.pitch); k < kBins; ++k)
                upper += m_power[k];
            f.upperShare = float(upper / total);
            weighHarmonics(f.pitch, f);
        }
    }
    return f;
}

void FrameAnalyzer::weighHarmonics(double pitch, FrameFeatures &f) const
{
    // Each harmonic's power is the strongest bin within two of where it should lie, so that a
    // pitch read a little off still finds it; what lies between the harmonics (an instrument's
    // leftovers beside the voice) is not counted.
    double all = 0, upper = 0, first = 0, strongest = 0;
    int n = 1;
    for (double hz = pitch; hz < kHarmonicTop; hz += pitch, ++n) {
        const int at = binOf(hz);
        float p = 0;
        for (int k = std::max(0, at - 2); k <= std::min(kBins - 1, at + 2); ++k)
            p = std::max(p, m_power[k]);
        all += p;
        if (n == 1)
            first = p;
        if (n >= 3)
            upper += p;
        strongest = std::max(strongest, double(p));
    }
    f.harmonicUpper = all > kTiny ? float(upper / all) : 0.0f;
    f.firstLeads = all > kTiny && first >= strongest ? 1.0f : 0.0f;
}

void FrameAnalyzer::removeNoise()
{
    for (int k = 0; k < kBins; ++k) {
        m_smoothed[k] = m_first ? m_raw[k] : (1 - kNoiseSmoothing) * m_smoothed[k] + kNoiseSmoothing * m_raw[k];
        m_runMinimum[k] = std::min(m_runMinimum[k], m_smoothed[k]);
        float noise = m_runMinimum[k];
        for (const std::vector<float> &past : m_pastMinima)
            noise = std::min(noise, past[k]);
        m_noise[k] = noise;
        const float left = m_raw[k] - kOverSubtraction * noise;
        m_power[k] = left > kNoiseGate * noise ? left : 0.0f;
    }
    m_first = false;
    if (++m_framesInRun == kRunFrames) {
        m_framesInRun = 0;
        std::swap(m_pastMinima[m_nextPast], m_runMinimum);
        std::fill(m_runMinimum.begin(), m_runMinimum.end(), std::numeric_limits<float>::max());
        m_nextPast = (m_nextPast + 1) % kPastRuns;
    }
}

float FrameAnalyzer::bandFlux()
{
    // Energies of bands a third of an octave wide from 100 Hz up, above the noise, compared
    // with the frame before in dB; the noise is added to both sides so that its flicker
    // cannot rise.
    if (m_bandEdges.empty()) {
        for (double hz = 100; hz < 7900; hz *= std::pow(2.0, 1.0 / 3.0))
            m_bandEdges.push_back(binOf(hz));
        m_bandEdges.push_back(binOf(7900));
        m_previousBands.assign(m_bandEdges.size() - 1, -1.0);
    }
    double rise = 0;
    const size_t bands = m_bandEdges.size() - 1;
    for (size_t b = 0; b < bands; ++b) {
        double energy = 0, floor = 0;
        for (int k = m_bandEdges[b]; k < std::max(m_bandEdges[b + 1], m_bandEdges[b] + 1); ++k) {
            energy += std::max(0.0f, m_raw[k] - kOverSubtraction * m_noise[k]);
            floor += kOverSubtraction * m_noise[k];
        }
        // A floor about 70 dB under full scale keeps digital silence from counting as a rise.
        const double now = energy + floor + 1e-3;
        if (m_previousBands[b] > 0)
            rise += std::max(0.0, 10.0 * std::log10(now / m_previousBands[b]));
        m_previousBands[b] = now;
    }
    return float(rise / bands / 10.0);
}

void FrameAnalyzer::trackPartials(FrameFeatures &f)
{
    constexpr int kMostPartials = 24;
    m_partials.clear();
    const int a = std::max(2, binOf(150)), b = binOf(4000);
    float strongest = 0;
    for (int k = a; k < b; ++k)
        strongest = std::max(strongest, m_power[k]);
    if (strongest > kTiny) {
        for (int k = a; k < b; ++k) {
            const float p = m_power[k];
            if (p < strongest * 1e-4f || p <= m_power[k - 1] || p < m_power[k + 1] || p <= m_power[k - 2] ||
                p < m_power[k + 2])
                continue;
            // Parabolic interpolation on the log power places the partial between bins.
            const float l = std::log(m_power[k - 1] + kTiny), c = std::log(p + kTiny), r = std::log(m_power[k + 1] + kTiny);
            const float denominator = l - 2 * c + r;
            const float shift = std::abs(denominator) > 1e-9f ? std::clamp(0.5f * (l - r) / denominator, -0.5f, 0.5f) : 0.0f;
            m_partials.push_back({float((k + shift) * kBinHz), p});
        }
        std::sort(m_partials.begin(), m_partials.end(), [](const Partial &x, const Partial &y) { return x.power > y.power; });
        if (m_partials.size() > kMostPartials)
            m_partials.resize(kMostPartials);
    }
    constexpr int kSettled = 6;        // frames before a partial's course is judged
    constexpr float kFallRatio = 0.98f; // a fall of 0.09 dB or more from one frame to the next (4 dB/s)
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
        float nearest = 1e9f;
        const Partial *match = nullptr;
        for (const Partial &before : m_previousPartials) {
            const float cents = std::abs(1200.0f * std::log2(partial.frequency / before.frequency));
            if (cents < nearest) {
                nearest = cents;
                match = &before;
            }
        }
        if (strong && nearest < 4)
            holding += partial.power;
        else if (strong && nearest < 80)
            moving += partial.power;
        if (match && nearest < 80) {
            const float fell = partial.power < kFallRatio * match->power ? 1.0f : 0.0f;
            partial.falls = 0.75f * match->falls + 0.25f * fell;
            partial.age = match->age + 1;
            if (partial.age >= kSettled) {
                if (partial.falls < 0.5f) {
                    if (strong)
                        sustained += partial.power;
                    if (partial.frequency >= 1000)
                        upperHeld += partial.power;
                } else if (strong && partial.falls > 0.7f) {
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
}

} // namespace vellory::classifier
