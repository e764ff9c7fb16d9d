/*
 * Estimates how much of a recording's power cannot belong to a single sung pitch. The samples are
 * cut into frames, each frame's spectrum is tried against a grid of fundamentals, and the power
 * outside the best fitting harmonic series is summed over the frames. measureFile feeds measure
 * with samples read from a file, and stemKeepsTheMusic sets the resulting energies against the
 * mean square of a music stem.
 */
#include "analysis/takes/instrument_part.h"

#include "analysis/features/audio_analysis.h"
#include "analysis/features/spectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory::InstrumentPart {

namespace {

constexpr int kInstrumentFrame = 2048;
constexpr double kLowestFundamental = 90, kHighestFundamental = 2200, kTopHarmonic = 4500;
constexpr int kMostHarmonics = 24;
constexpr int kStepsPerOctave = 48;

} // namespace

Energies measure(std::span<const float> samples, int rate)
{
    Energies e;
    if (samples.empty() || rate <= 0)
        return e;
    double all = 0;
    for (float v : samples)
        all += double(v) * v;
    e.recording = all / double(samples.size());
    const size_t frames = samples.size() / kInstrumentFrame;
    // Too short for one spectrum, so all of its power counts as off the line.
    if (frames == 0) {
        e.offLine = e.recording;
        return e;
    }
    Spectrum spectrum(kInstrumentFrame);
    std::vector<float> magnitudes(kInstrumentFrame / 2);
    std::vector<double> power(kInstrumentFrame / 2);
    const double binHz = double(rate) / kInstrumentFrame;
    const int bins = kInstrumentFrame / 2;
    std::vector<double> fundamentals;
    // Equal ratios of about 1.5 percent, so low and high pitches are searched equally finely in
    // musical terms.
    for (double f = kLowestFundamental; f <= kHighestFundamental; f *= std::exp2(1.0 / kStepsPerOctave))
        fundamentals.push_back(f);
    double offShare = 0; // frames weighed by their power: the share off the line
    double framePowerSum = 0;
    for (size_t t = 0; t < frames; ++t) {
        spectrum.magnitudes(samples.data() + t * kInstrumentFrame, magnitudes.data());
        // Only the band where a voice's harmonics lie is weighed: above it a voice's top and an
        // instrument's cannot be told apart.
        double total = 0;
        for (int k = 0; k < bins; ++k) {
            power[size_t(k)] = double(magnitudes[size_t(k)]) * magnitudes[size_t(k)];
            if (k * binHz < kTopHarmonic + binHz)
                total += power[size_t(k)];
        }
        if (total <= 0)
            continue;
        double best = 0;
        for (double f : fundamentals) {
            double on = 0;
            for (int h = 1; h <= kMostHarmonics && h * f < kTopHarmonic; ++h) {
                // A harmonic seldom falls on the middle of a bin, so the bins on both sides are
                // taken with it.
                const int centre = int(std::lround(h * f / binHz));
                // Harmonics lie at least eight bins apart, so no bin is counted twice.
                for (int k = std::max(1, centre - 1); k <= std::min(bins - 1, centre + 1); ++k)
                    on += power[size_t(k)];
            }
            best = std::max(best, on);
        }
        offShare += total - best;
        framePowerSum += total;
    }
    // The frames give a share, which then scales the mean square of all samples: with recording
    // 0.04 and a quarter of the frame power off the line, offLine is 0.01.
    e.offLine = framePowerSum > 0 ? e.recording * offShare / framePowerSum : 0;
    return e;
}

std::optional<Energies> measureFile(const QString &path, double start, const std::atomic<bool> *stop)
{
    const Result<std::vector<float>> samples = AudioAnalysis::readMono(path, start, 90, stop);
    if (!samples)
        return std::nullopt;
    return measure(*samples, AudioAnalysis::kSampleRate);
}

bool stemKeepsTheMusic(double musicStem, const Energies &recording)
{
    // The negated test sends silence and NaN here as well.
    if (!(recording.recording > 0) || recording.offLine < kPlayedShare * recording.recording)
        return true;
    // With recording 0.04 and offLine 0.01, the part passes the 0.15 share (0.006), and the stem
    // needs a mean square of 0.001 or more.
    return musicStem >= kKeptShare * recording.offLine;
}

} // namespace vellory::InstrumentPart
