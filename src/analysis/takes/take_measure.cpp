/*
 * Turns a take's notes, stem record and closing sound into one TakeMeasure. makeTakeMeasure drives
 * the rest: notes go through the tuning and timing measures, then the recording's end is read and
 * its level compared with the record's loudness. Apart from that read, everything is arithmetic
 * without shared state. Only a missing stem record prevents a measure; other gaps stay empty or
 * take a default.
 */
#include "analysis/takes/take_measure.h"

#include "analysis/features/audio_analysis.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kMajorSteps[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinorSteps[7] = {0, 2, 3, 5, 7, 8, 10};

double deviationCents(double pitch, const std::optional<MusicalKey> &key)
{
    if (!key)
        return std::abs(pitch - std::round(pitch)) * 100;
    bool inScale[12] = {};
    for (int step : key->isMinor ? kMinorSteps : kMajorSteps)
        inScale[(key->pitchClass + step) % 12] = true;
    const double floorPitch = std::floor(pitch);
    std::optional<double> best;
    // Neighbouring scale notes are at most two semitones apart, so this span always holds the
    // nearest one. In C major, 61.5 has candidates 59 to 63; 62 is nearest, giving 50 cents.
    for (int offset = -2; offset <= 2; ++offset) {
        const double candidate = floorPitch + offset;
        // The second modulo keeps the index in range for negative pitches: -1 becomes 11.
        const int pitchClass = ((int(candidate) % 12) + 12) % 12;
        if (!inScale[pitchClass])
            continue;
        const double cents = std::min(100.0, std::abs(pitch - candidate) * 100);
        best = best ? std::min(*best, cents) : cents;
    }
    return best.value_or(50);
}

} // namespace

std::optional<double> takeTuningCents(const std::vector<PitchNote> &notes, const std::optional<MusicalKey> &key)
{
    if (notes.size() < 6)
        return std::nullopt;
    double weighted = 0, total = 0;
    for (const PitchNote &n : notes) {
        weighted += deviationCents(n.pitch, key) * n.length;
        total += n.length;
    }
    // Written as a negation so that a NaN total is refused along with zero.
    if (!(total > 0))
        return std::nullopt;
    return weighted / total;
}

std::optional<double> takeTiming(const std::vector<double> &onsets, double bpm)
{
    if (onsets.size() < 8 || !(bpm > 0))
        return std::nullopt;
    const double g = 60.0 / bpm * 0.5;
    double best = INFINITY;
    // The grid's offset is unknown, so the best of 24 is kept; a take that starts late as a whole
    // loses almost nothing.
    for (int k = 0; k < 24; ++k) {
        const double phase = k * g / 24;
        double sum = 0;
        for (double t : onsets) {
            const double u = (t - phase) / g;
            sum += g * std::abs(u - std::round(u));
        }
        best = std::min(best, sum / double(onsets.size()));
    }
    // An onset is at most g / 2 from the grid, which scales the result. At 100 bpm g is 0.3 s, so
    // a mean distance of 0.03 s gives 0.8.
    return std::clamp(1 - 2 * best / g, 0.0, 1.0);
}

std::optional<double> endLevel(const std::vector<float> &samples)
{
    if (samples.size() < 101)
        return std::nullopt;
    const size_t count = std::min<size_t>(samples.size(), 5512);
    double squares = 0;
    for (size_t i = samples.size() - count; i < samples.size(); ++i)
        squares += double(samples[i]) * samples[i];
    const double meanSquare = squares / double(count);
    // Digital silence would make the logarithm minus infinity.
    if (meanSquare == 0)
        return -100.0;
    return 10 * std::log10(meanSquare) - 0.691;
}

std::optional<double> endLoudness(const QString &recordingPath, double seconds, const std::atomic<bool> *stop)
{
    if (!(seconds > 1))
        return std::nullopt;
    const Result<std::vector<float>> samples = AudioAnalysis::readMono(recordingPath, seconds - 0.3, 0.3, stop);
    if (!samples)
        return std::nullopt;
    return endLevel(*samples);
}

bool isCutOff(std::optional<double> end, const StemRecord &record)
{
    // With a loudness of -20 the threshold is -28, so an ending at -25 counts as cut off. An
    // unknown ending never does.
    const double threshold = record.loudness ? *record.loudness - 8 : -38;
    return end && *end > threshold;
}

std::optional<TakeMeasure> makeTakeMeasure(const std::vector<PitchNote> &notes, const std::optional<MusicalKey> &key,
                                           std::optional<int> bpm, const std::optional<StemRecord> &stems,
                                           const QString &recordingPath, const std::atomic<bool> *stop)
{
    if (!stems)
        return std::nullopt;
    TakeMeasure m;
    m.tuningCents = takeTuningCents(notes, key);
    if (bpm) {
        std::vector<double> onsets;
        onsets.reserve(notes.size());
        for (const PitchNote &n : notes)
            onsets.push_back(n.start);
        m.timing = takeTiming(onsets, *bpm);
    }
    m.clipped = stems->clipped.value_or(0);
    m.noiseFloor = stems->noiseFloor.value_or(-60);
    m.cutOff = isCutOff(endLoudness(recordingPath, stems->seconds, stop), *stems);
    m.seconds = stems->seconds;
    return m;
}

} // namespace vellory
