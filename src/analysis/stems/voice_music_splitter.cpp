#include "analysis/stems/voice_music_splitter.h"

#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <span>

namespace vellory {

namespace {

constexpr int kFrames = WindowDSP::frames;
constexpr int kBins = WindowDSP::bins;
constexpr double kBinHz = 44100.0 / WindowDSP::n;
constexpr double kTopHz = 10000;     // the voice's harmonics are followed up to here
constexpr int kVoiceReach = 12;      // frames around a voiced frame that still count as the voice's
constexpr int kVoiceFade = 12;       // frames over which that reach fades out
constexpr int kLowFirst = 4, kLowLast = 19; // about 40 to 200 Hz: kick and snare, never a consonant
constexpr int kEvidence = 21;        // frames either side over which music evidence is weighed

double smoothstep(double x, double lo, double hi)
{
    const double t = std::clamp((x - lo) / (hi - lo), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Sum over a sliding window of ±radius frames.
std::vector<double> around(const std::vector<double> &v, int radius)
{
    std::vector<double> prefix(v.size() + 1, 0.0);
    for (size_t i = 0; i < v.size(); ++i)
        prefix[i + 1] = prefix[i] + v[i];
    std::vector<double> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        const size_t lo = size_t(std::max<qsizetype>(0, qsizetype(i) - radius));
        const size_t hi = std::min(v.size(), i + size_t(radius) + 1);
        out[i] = prefix[hi] - prefix[lo];
    }
    return out;
}

// How much of each bin belongs to a voice at f0 whose pitch moves `movement` cents per hop:
// every harmonic up to kTopHz, flat over the window's main lobe and the spread of the movement
// within the frame, falling off over a bin and a half.
void combInto(std::span<float> comb, double f0, double movement)
{
    const double spread = movement * std::numbers::ln2 / 1200; // relative frequency change per hop
    for (int h = 1; h * f0 < kTopHz; ++h) {
        const double centre = h * f0 / kBinHz;
        const double flat = 1.0 + centre * spread;
        const double edge = flat + 1.5;
        const int lo = std::max(0, int(std::floor(centre - edge)));
        const int hi = std::min(kBins - 1, int(std::ceil(centre + edge)));
        for (int k = lo; k <= hi; ++k) {
            const double d = std::fabs(k - centre);
            double m = 1;
            if (d > flat) {
                const double x = (d - flat) / 1.5;
                m = x >= 1 ? 0.0 : 1 - x * x * (3 - 2 * x);
            }
            comb[size_t(k)] = std::max(comb[size_t(k)], float(m));
        }
    }
}

} // namespace

Result<StemFeatures> VoiceMusicSplitter::predict(const StemFeatures &input)
{
    const auto found = input.find(StemFeature::spec);
    if (found == input.end() || found->second.shape() != std::vector<qsizetype>{1, 4, kBins, kFrames})
        return Failure::of(ErrorKind::missingValue, QStringLiteral("the stem model needs spec"));

    // The window's spectrum, bin by bin as the model's arrays hold it (the mean of the two
    // channels), and its power frame by frame for the pitch analysis.
    std::vector<std::complex<float>> x(size_t(kFrames) * kBins);
    std::vector<float> power(x.size());
    withFloatElements(found->second, [&](const float *e, std::span<const qsizetype> s) {
        for (int k = 0; k < kBins; ++k) {
            std::complex<float> *row = x.data() + size_t(k) * kFrames;
            for (int t = 0; t < kFrames; ++t) {
                const qsizetype at = k * s[2] + t * s[3];
                row[t] = {0.5f * (e[at] + e[at + 2 * s[1]]), 0.5f * (e[at + s[1]] + e[at + 3 * s[1]])};
            }
        }
        return 0;
    });
    constexpr int kTile = 16;
    for (int k0 = 0; k0 < kBins; k0 += kTile)
        for (int t = 0; t < kFrames; ++t)
            for (int k = k0; k < k0 + kTile; ++k)
                power[size_t(t) * kBins + size_t(k)] = std::norm(x[size_t(k) * kFrames + size_t(t)]);

    const VoicePitch pitch = VoicePitch::analyse(power, kFrames, kBins, kBinHz);

    // Where the voice is: its voiced frames and a short reach around them (consonants, breaths).
    std::vector<double> voiced(kFrames, 0.0);
    int lastVoiced = -1000;
    for (int t = 0; t < kFrames; ++t) {
        if (pitch.f0[size_t(t)] > 0)
            lastVoiced = t;
        voiced[size_t(t)] = std::max(0, t - lastVoiced);
    }
    std::vector<double> presence(kFrames, 0.0);
    int nextVoiced = 1000000;
    for (int t = kFrames - 1; t >= 0; --t) {
        if (pitch.f0[size_t(t)] > 0)
            nextVoiced = t;
        const double distance = std::min(voiced[size_t(t)], double(nextVoiced - t));
        presence[size_t(t)] = 1 - smoothstep(distance, kVoiceReach, kVoiceReach + kVoiceFade);
    }

    // The voice's comb in each voiced frame. Where the voice's pitch clearly holds the sound, note
    // what lies low and off the comb: a voice has nothing unvoiced down there, a kit has its drums.
    std::vector<float> combs(x.size(), 0.0f);
    std::vector<double> confident(kFrames, 0.0), lowOff(kFrames, 0.0);
    for (int t = 0; t < kFrames; ++t) {
        if (pitch.f0[size_t(t)] <= 0)
            continue;
        float *comb = combs.data() + size_t(t) * kBins;
        combInto({comb, size_t(kBins)}, pitch.f0[size_t(t)], pitch.movement[size_t(t)]);
        if (pitch.share[size_t(t)] < 0.3)
            continue;
        const float *p = power.data() + size_t(t) * kBins;
        double sum = 0, low = 0;
        for (int k = 0; k < kBins; ++k)
            sum += p[k];
        for (int k = kLowFirst; k <= kLowLast; ++k)
            low += p[k] * (1 - comb[k]);
        confident[size_t(t)] = sum;
        lowOff[size_t(t)] = low;
    }
    const std::vector<double> confidentAround = around(confident, kEvidence), lowAround = around(lowOff, kEvidence);

    // Per frame: with the voice alone everything near it is voice; with music beside it (steady
    // notes of instruments, or drums) only the voice's comb is. mask = alone + withMusic × comb.
    std::vector<float> alone(kFrames, 0.0f), withMusic(kFrames, 0.0f);
    for (int t = 0; t < kFrames; ++t) {
        double steady = 0;
        for (int u = std::max(0, t - kEvidence); u <= std::min(kFrames - 1, t + kEvidence); ++u)
            steady = std::max(steady, double(pitch.steady[size_t(u)]));
        const double low = confidentAround[size_t(t)] > 0 ? lowAround[size_t(t)] / confidentAround[size_t(t)] : 0.0;
        const double music = std::max(smoothstep(low, 0.03, 0.1), smoothstep(steady, 0.15, 0.4));
        const double v = presence[size_t(t)];
        alone[size_t(t)] = float(v * (1 - music));
        withMusic[size_t(t)] = float(v * music);
    }

    MultiArray specOut({1, 2, 4, kBins, kFrames});
    MultiArray waveOut({1, 2, 2, WindowDSP::length});
    const std::vector<qsizetype> &s = specOut.strides();
    float *out = specOut.floats();
    std::vector<float> combRow(kFrames);
    for (int k = 0; k < kBins; ++k) {
        for (int t = 0; t < kFrames; ++t)
            combRow[size_t(t)] = combs[size_t(t) * kBins + size_t(k)];
        for (int t = 0; t < kFrames; ++t) {
            const std::complex<float> v = x[size_t(k) * kFrames + size_t(t)];
            const float m = alone[size_t(t)] + withMusic[size_t(t)] * combRow[size_t(t)];
            const std::complex<float> voice = v * m, music = v - voice;
            const qsizetype at = k * s[3] + t * s[4];
            for (int side = 0; side < 2; ++side) {
                out[at + (2 * side) * s[2]] = voice.real();
                out[at + (2 * side + 1) * s[2]] = voice.imag();
                out[at + s[1] + (2 * side) * s[2]] = music.real();
                out[at + s[1] + (2 * side + 1) * s[2]] = music.imag();
            }
        }
    }
    StemFeatures output;
    output.emplace(StemFeature::specOut, std::move(specOut));
    output.emplace(StemFeature::waveOut, std::move(waveOut));
    return output;
}

} // namespace vellory
