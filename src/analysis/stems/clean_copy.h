#pragma once
#include "analysis/stems/biquad.h"
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace vellory {

// The one pass over a recording before it is split: loudness (ITU-R BS.1770, after an 80 Hz
// high-pass), noise floor, clipped share and the power of every 10 ms frame, and the gate that
// turns the quiet frames down. Nothing here keeps state.
namespace CleanCopy {

inline constexpr int kFrame = 441;        // samples per gate frame, whatever the rate
inline constexpr float kClosed = 0.001f;  // gate value of a closed frame

struct Measure
{
    std::int64_t samples = 0;
    std::vector<float> frames; // mean square of each 441 samples of the high-passed signal
    double loudness = -70;     // LUFS of the high-passed signal
    double rawFloor = -100;    // dB, tenth percentile of the unfiltered 50 ms block powers
    double clipped = 0;        // share of samples at or above 0.999 in magnitude
};

// Reads the recording at `sampleRate` and measures it in one pass. Read errors end the measure
// with the reader's error. `stop` ends the read early (the caller then throws away the result).
Result<Measure> measure(const QString &path, double sampleRate, const std::atomic<bool> *stop = nullptr);

// The same over the whole recording already in memory.
Measure measure(const std::vector<float> &samples, double sampleRate);

// The same over samples already in memory (one run or many, in order).
class Measurer
{
public:
    explicit Measurer(double sampleRate);
    void add(std::span<float> run); // filters the run in place
    Measure finish();

private:
    Biquad m_highPass, m_shelf, m_kHighPass;
    std::int64_t m_rawBlock, m_loudBlock;
    Measure m_measure;
    std::int64_t m_clipped = 0;
    double m_rawSum = 0, m_frameSum = 0, m_loudSum = 0;
    std::int64_t m_rawCount = 0, m_frameCount = 0, m_loudCount = 0;
    std::vector<double> m_rawPowers, m_loudPowers;
};

// One value per frame: 1 (open) or 0.001 (closed).
std::vector<float> gate(std::span<const float> frames);
// Integrated loudness of 100 ms block powers, LUFS (−70 when too quiet or empty).
double gatedLoudness(std::span<const double> blockPowers);
// Tenth percentile from below of the powers above 1e-10, in dB (−100 with none).
double noiseFloor(std::span<const double> powers);
double noiseFloor(std::span<const float> powers);
// The first stage of the K-weighting: the standard's high shelf (+4 dB above about 1.7 kHz).
Biquad loudnessShelf(double sampleRate);
// The second stage of the K-weighting.
Biquad loudnessHighPass(double sampleRate);
// The measure's 80 Hz high-pass.
Biquad highPass(double sampleRate);

} // namespace CleanCopy

} // namespace vellory
