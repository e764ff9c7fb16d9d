#include "platform/classifier/frame_features.h"

#include "platform/dsp/window.h"

#include <algorithm>
#include <cmath>

namespace vellory::classifier {

namespace {

constexpr int kPadded = 2 * kFrameSize;
constexpr int kBins = kPadded / 2 + 1;
constexpr double kRate = 16000.0;
constexpr double kBinHz = kRate / kPadded;
constexpr float kTiny = 1e-12f;

int binOf(double hz) { return std::clamp(int(std::lround(hz / kBinHz)), 0, kBins - 1); }

float decibels(double meanSquare) { return meanSquare <= 1e-12 ? -120.0f : float(10.0 * std::log10(meanSquare)); }

} // namespace

FrameAnalyzer::FrameAnalyzer()
    : m_fft(kPadded), m_window(dsp::hannPeriodic(kFrameSize)), m_windowLag(kFrameSize, 0.0f),
      m_buffer(kPadded, 0.0f), m_spectrum(kBins), m_power(kBins, 0.0f), m_magnitude(kBins, 0.0f),
      m_previousMagnitude(kBins, 0.0f), m_acf(kPadded, 0.0f)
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
    for (int k = 0; k < kBins; ++k) {
        m_power[k] = std::norm(m_spectrum[k]);
        m_magnitude[k] = std::sqrt(m_power[k]);
    }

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
        const int a = binOf(150), b = binOf(5000);
        double logSum = 0, sum = 0;
        for (int k = a; k < b; ++k) {
            logSum += std::log(double(m_power[k]) + 1e-10);
            sum += m_power[k] + 1e-10;
        }
        const int n = b - a;
        f.flatness = float(std::exp(logSum / n) / (sum / n));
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

    {
        double rise = 0, sum = 0;
        for (int k = binOf(50); k < kBins; ++k) {
            rise += std::max(0.0f, m_magnitude[k] - m_previousMagnitude[k]);
            sum += m_magnitude[k];
        }
        f.flux = sum > 1e-6 ? float(rise / sum) : 0.0f;
        std::swap(m_magnitude, m_previousMagnitude);
    }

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
        }
    }
    return f;
}

void FrameAnalyzer::trackPartials(FrameFeatures &f)
{
    constexpr int kMostPartials = 12;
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
    double total = 0, moving = 0, holding = 0;
    for (const Partial &partial : m_partials) {
        total += partial.power;
        float nearest = 1e9f;
        for (const Partial &before : m_previousPartials)
            nearest = std::min(nearest, std::abs(1200.0f * std::log2(partial.frequency / before.frequency)));
        if (nearest < 4)
            holding += partial.power;
        else if (nearest < 80)
            moving += partial.power;
    }
    if (total > 0) {
        f.movingShare = float(moving / total);
        f.holdingShare = float(holding / total);
    }
    std::swap(m_partials, m_previousPartials);
}

} // namespace vellory::classifier
