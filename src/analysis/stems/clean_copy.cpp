#include "analysis/stems/clean_copy.h"

#include "analysis/stems/mono_reader.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vellory::CleanCopy {

namespace {

double blockLoudness(double z) { return 10 * std::log10(std::max(z, 1e-12)) - 0.691; }

// The level in dB at `rank` (0 to 1, from below) of the powers over 10^-10; -100 with none.
template <typename T>
double levelAt(std::span<const T> powers, double rank)
{
    std::vector<double> levels;
    levels.reserve(powers.size());
    for (T p : powers) {
        if (double(p) > 1e-10)
            levels.push_back(10 * std::log10(double(p)));
    }
    if (levels.empty())
        return -100;
    const size_t at = size_t(double(levels.size() - 1) * rank);
    std::nth_element(levels.begin(), levels.begin() + qsizetype(at), levels.end());
    return levels[at];
}

template <typename T>
double floorOf(std::span<const T> powers)
{
    return levelAt(powers, 0.1);
}

constexpr double kLoudOverFloorDb = 6;  // a frame this far over the floor is loud
constexpr double kLoudUnderTopDb = 20;  // and, where the frames vary, one this near the loud level

} // namespace

Biquad highPass(double sampleRate) { return Biquad::highPass(80, 0.7071, sampleRate); }

// The shelf is designed so that at 48 kHz it gives the standard's own coefficient table (the
// plain cookbook shelf with these parameters would read a 1 kHz tone about 0.26 dB low).
Biquad loudnessShelf(double sampleRate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / sampleRate);
    const double vh = std::pow(10.0, gainDb / 20);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1 + k / q + k * k;
    Biquad f;
    f.b0 = (vh + vb * k / q + k * k) / a0;
    f.b1 = 2 * (k * k - vh) / a0;
    f.b2 = (vh - vb * k / q + k * k) / a0;
    f.a1 = 2 * (k * k - 1) / a0;
    f.a2 = (1 - k / q + k * k) / a0;
    return f;
}

Biquad loudnessHighPass(double sampleRate) { return Biquad::highPass(38.13547087602444, 0.5003270373238773, sampleRate); }

Measurer::Measurer(double sampleRate)
    : m_highPass(highPass(sampleRate)), m_shelf(loudnessShelf(sampleRate)), m_kHighPass(loudnessHighPass(sampleRate)),
      m_rawBlock(std::int64_t(sampleRate * 0.05)), m_loudBlock(std::int64_t(sampleRate * 0.1))
{
}

void Measurer::add(std::span<float> run)
{
    for (float x : run) {
        if (std::fabs(x) >= 0.999f)
            ++m_clipped;
        m_rawSum += double(x) * x;
        if (++m_rawCount == m_rawBlock) {
            m_rawPowers.push_back(m_rawSum / double(m_rawBlock));
            m_rawSum = 0;
            m_rawCount = 0;
        }
    }
    m_measure.samples += std::int64_t(run.size());
    m_highPass.process(run);
    for (float y : run) {
        m_frameSum += double(y) * y;
        if (++m_frameCount == kFrame) {
            m_measure.frames.push_back(float(m_frameSum / kFrame));
            m_frameSum = 0;
            m_frameCount = 0;
        }
        const double k = m_kHighPass.step(m_shelf.step(y));
        m_loudSum += k * k;
        if (++m_loudCount == m_loudBlock) {
            m_loudPowers.push_back(m_loudSum / double(m_loudBlock));
            m_loudSum = 0;
            m_loudCount = 0;
        }
    }
}

Measure Measurer::finish()
{
    if (m_frameCount > 0)
        m_measure.frames.push_back(float(m_frameSum / double(m_frameCount)));
    if (m_loudCount > m_loudBlock / 2)
        m_loudPowers.push_back(m_loudSum / double(m_loudCount));
    m_frameCount = m_loudCount = m_rawCount = 0;
    m_measure.loudness = gatedLoudness(m_loudPowers);
    m_measure.rawFloor = noiseFloor(std::span<const double>(m_rawPowers));
    m_measure.clipped = m_measure.samples > 0 ? double(m_clipped) / double(m_measure.samples) : 0.0;
    return m_measure;
}

Result<Measure> measure(const QString &path, double sampleRate, const std::atomic<bool> *stop)
{
    auto reader = MonoReader::open(path, int(sampleRate), stop);
    if (!reader)
        return reader.failure();
    Measurer measurer(sampleRate);
    for (;;) {
        auto run = (*reader)->read();
        if (!run)
            return run.failure();
        if (!*run)
            break;
        measurer.add(**run);
    }
    return measurer.finish();
}

Measure measure(const std::vector<float> &samples, double sampleRate)
{
    // In runs, as the filters work in place on a copy.
    constexpr size_t kRun = 16384;
    Measurer measurer(sampleRate);
    std::vector<float> run;
    for (size_t at = 0; at < samples.size(); at += kRun) {
        const size_t count = std::min(kRun, samples.size() - at);
        run.assign(samples.begin() + std::ptrdiff_t(at), samples.begin() + std::ptrdiff_t(at + count));
        measurer.add(run);
    }
    return measurer.finish();
}

double gatedLoudness(std::span<const double> powers)
{
    const size_t n = powers.size();
    if (n == 0)
        return -70;
    if (n < 4) {
        double mean = 0;
        for (double p : powers)
            mean += p;
        mean /= double(n);
        return mean > 0 ? 10 * std::log10(mean) - 0.691 : -70;
    }
    std::vector<double> kept;
    for (size_t i = 0; i + 3 < n; ++i) {
        const double z = (powers[i] + powers[i + 1] + powers[i + 2] + powers[i + 3]) / 4;
        if (blockLoudness(z) > -70)
            kept.push_back(z);
    }
    if (kept.empty())
        return -70;
    double sum = 0;
    for (double z : kept)
        sum += z;
    const double threshold = blockLoudness(sum / double(kept.size())) - 10;
    double relative = 0;
    size_t count = 0;
    for (double z : kept) {
        if (blockLoudness(z) > threshold) {
            relative += z;
            ++count;
        }
    }
    // The mean block always passes its own relative gate, so count is never 0 here.
    return blockLoudness(relative / double(std::max<size_t>(count, 1)));
}

double noiseFloor(std::span<const double> powers) { return floorOf(powers); }
double noiseFloor(std::span<const float> powers) { return floorOf(powers); }

std::vector<float> gate(std::span<const float> frames)
{
    if (frames.empty())
        return {};
    // A quiet stretch lies well under the recording's loud level (its ninetieth percentile). In a
    // memo played through without a pause, the tenth percentile is the music's own quieter
    // moments rather than the room, so there a frame within kLoudUnderTopDb of the loud level
    // counts as loud too. Frames that hardly vary (a steady tone, steady noise) keep the floor's
    // rule alone, and stay closed.
    const float floor = float(noiseFloor(frames));
    const float top = float(levelAt(frames, 0.9));
    float loud = floor + float(kLoudOverFloorDb);
    if (top >= loud)
        loud = std::min(loud, top - float(kLoudUnderTopDb));
    std::vector<char> open(frames.size(), 0);
    int hold = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const float level = 10 * std::log10(std::max(frames[i], 1e-12f));
        if (level >= loud) {
            hold = 15;
            open[i] = 1;
        } else if (hold > 0) {
            open[i] = 1;
            --hold;
        }
    }
    std::vector<float> values(frames.size(), kClosed);
    for (size_t i = 0; i < frames.size(); ++i) {
        if (!open[i])
            continue;
        values[i] = 1;
        if (i >= 1)
            values[i - 1] = 1;
        if (i >= 2)
            values[i - 2] = 1;
    }
    return values;
}

} // namespace vellory::CleanCopy
