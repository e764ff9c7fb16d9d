#include "analysis/stems/voice_pitch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vellory {

namespace {

constexpr double kMinF0 = 70;
constexpr double kMaxF0 = 1000;
constexpr double kGridCents = 10;
constexpr int kHarmonics = 10;
constexpr double kMaxPeakHz = 5000;
constexpr int kCandidates = 5;        // pitches kept per frame
constexpr double kJoinCents = 80;     // largest step between frames of one contour
constexpr int kGapFrames = 1;         // frames a contour may skip
constexpr double kFallRatio = 0.99;   // a level that fell from one frame to the next
constexpr int kHeldFrames = 12;       // a held note lasts a quarter of a second at least
constexpr double kHeldFalls = 0.6;    // and its level falls in fewer frames than this
constexpr double kRelatedHarmonics = 6; // a steady pitch this many times above or below the voice's
constexpr double kRelatedCents = 30;    // (within this much) is the voice's own
constexpr int kRingingFrames = 25;      // a steady contour this long rings like an instrument's note

struct Peak
{
    float bin;   // interpolated position
    float amp;   // magnitude, compressed
    float power;
    double log2Hz;
};

struct Candidate
{
    double cents;    // above kMinF0
    double salience;
    double share;    // share of the frame's peak power on this pitch's harmonics
    double power = 0; // the power of the partials on its harmonics
};

struct Contour
{
    int first = 0;
    std::vector<double> cents;    // per frame from `first`; NaN in a skipped frame
    std::vector<double> salience;
    std::vector<double> share;
    std::vector<double> power;
    int last() const { return first + int(cents.size()) - 1; }
};

double centsOf(double hz) { return 1200 * std::log2(hz / kMinF0); }
double hzOf(double cents) { return kMinF0 * std::exp2(cents / 1200); }

std::vector<Peak> peaksOf(const float *p, int bins, double binHz, float floorPower)
{
    const int top = std::min(bins - 5, int(kMaxPeakHz / binHz));
    float frameMax = 0;
    for (int k = 4; k < top; ++k)
        frameMax = std::max(frameMax, p[k]);
    const float least = std::max(floorPower, frameMax * 1e-6f); // 60 dB under the frame's top
    std::vector<Peak> peaks;
    for (int k = 4; k < top; ++k) {
        const float v = p[k];
        if (v <= least || v <= p[k - 1] || v < p[k + 1])
            continue;
        // Prominent over its surroundings on both sides: a partial, not a ripple of noise.
        const float left = std::min({p[k - 4], p[k - 3], p[k - 2]});
        const float right = std::min({p[k + 2], p[k + 3], p[k + 4]});
        if (v < 10 * std::max(left, right))
            continue;
        const double a = 10 * std::log10(double(p[k - 1]) + 1e-30), b = 10 * std::log10(double(v) + 1e-30),
                     c = 10 * std::log10(double(p[k + 1]) + 1e-30);
        const double den = a - 2 * b + c;
        const double delta = den < 0 ? std::clamp(0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
        peaks.push_back({float(k + delta), std::sqrt(std::sqrt(v)), v, std::log2((k + delta) * binHz)});
    }
    return peaks;
}

} // namespace

VoicePitch VoicePitch::analyse(std::span<const float> power, int frames, int bins, double binHz)
{
    VoicePitch out;
    out.f0.assign(size_t(frames), 0.0f);
    out.movement.assign(size_t(frames), 0.0f);
    out.steady.assign(size_t(frames), 0.0f);
    out.share.assign(size_t(frames), 0.0f);

    float windowMax = 0;
    for (float v : power)
        windowMax = std::max(windowMax, v);
    if (windowMax <= 0)
        return out;
    const float floorPower = windowMax * 1e-8f; // 80 dB under the window's loudest bin

    const int grid = int(centsOf(kMaxF0) / kGridCents) + 1;
    std::vector<double> salience(static_cast<size_t>(grid));
    std::vector<std::vector<Candidate>> candidates(static_cast<size_t>(frames));

    for (int t = 0; t < frames; ++t) {
        const float *p = power.data() + size_t(t) * size_t(bins);
        const std::vector<Peak> peaks = peaksOf(p, bins, binHz, floorPower);
        if (peaks.empty())
            continue;
        double total = 0;
        for (const Peak &pk : peaks)
            total += pk.power;
        std::fill(salience.begin(), salience.end(), 0.0);
        for (const Peak &pk : peaks) {
            const double hz = pk.bin * binHz;
            double weight = 1;
            for (int h = 1; h <= kHarmonics; ++h, weight *= 0.8) {
                const double c = centsOf(hz / h) / kGridCents;
                if (c < -4)
                    break;
                const int centre = int(std::lround(c));
                for (int j = centre - 4; j <= centre + 4; ++j) {
                    if (j < 0 || j >= grid)
                        continue;
                    const double d = (j - c) / 4.0;
                    if (std::fabs(d) >= 1)
                        continue;
                    const double kernel = 1 - d * d;
                    salience[size_t(j)] += weight * pk.amp * kernel * kernel;
                }
            }
        }
        const double best = *std::max_element(salience.begin(), salience.end());
        std::vector<Candidate> found;
        for (int j = 1; j + 1 < grid; ++j) {
            const double s = salience[size_t(j)];
            if (s < 0.2 * best || s < salience[size_t(j - 1)] || s <= salience[size_t(j + 1)])
                continue;
            found.push_back({j * kGridCents, s, 0});
        }
        std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.salience > b.salience; });
        if (found.size() > size_t(kCandidates))
            found.resize(size_t(kCandidates));
        // Refine each pitch from the partials that sit on its harmonics, and see how much of the
        // frame they hold.
        static const double kNear = std::exp2(35.0 / 1200);
        for (Candidate &cand : found) {
            const double f0 = hzOf(cand.cents);
            double sumW = 0, sumLog = 0, onPitch = 0;
            double weight = 1;
            for (int h = 1; h <= kHarmonics; ++h, weight *= 0.8) {
                const double lo = h * f0 / kNear, hi = h * f0 * kNear;
                const double log2h = std::log2(double(h));
                for (const Peak &pk : peaks) {
                    const double hz = pk.bin * binHz;
                    if (hz < lo || hz > hi)
                        continue;
                    const double w = weight * pk.amp;
                    sumW += w;
                    sumLog += w * (pk.log2Hz - log2h);
                    onPitch += pk.power;
                }
            }
            if (sumW > 0)
                cand.cents = 1200 * (sumLog / sumW - std::log2(kMinF0));
            cand.share = onPitch / total;
            cand.power = onPitch;
        }
        candidates[size_t(t)] = std::move(found);
    }

    // Contours: each frame's pitches extend the nearest open contour within a step.
    std::vector<Contour> contours;
    std::vector<size_t> open;
    for (int t = 0; t < frames; ++t) {
        std::vector<size_t> stillOpen;
        for (size_t i : open) {
            if (contours[i].last() >= t - 1 - kGapFrames)
                stillOpen.push_back(i);
        }
        open.swap(stillOpen);
        std::vector<bool> extended(contours.size(), false);
        for (const Candidate &cand : candidates[size_t(t)]) {
            size_t best = SIZE_MAX;
            double bestStep = kJoinCents;
            for (size_t i : open) {
                if (extended[i])
                    continue;
                const Contour &c = contours[i];
                double lastCents = NAN;
                for (size_t back = c.cents.size(); back-- > 0;) {
                    if (!std::isnan(c.cents[back])) {
                        lastCents = c.cents[back];
                        break;
                    }
                }
                const double step = std::fabs(cand.cents - lastCents);
                if (step <= bestStep) {
                    bestStep = step;
                    best = i;
                }
            }
            if (best == SIZE_MAX) {
                Contour c;
                c.first = t;
                c.cents.push_back(cand.cents);
                c.salience.push_back(cand.salience);
                c.share.push_back(cand.share);
                c.power.push_back(cand.power);
                contours.push_back(std::move(c));
                extended.push_back(true);
                open.push_back(contours.size() - 1);
                continue;
            }
            Contour &c = contours[best];
            while (c.last() < t - 1) {
                c.cents.push_back(NAN);
                c.salience.push_back(0);
                c.share.push_back(0);
                c.power.push_back(0);
            }
            c.cents.push_back(cand.cents);
            c.salience.push_back(cand.salience);
            c.share.push_back(cand.share);
            c.power.push_back(cand.power);
            extended[best] = true;
        }
    }

    // Judge each contour by its movement, over a lightly smoothed pitch so that the jitter of a
    // noisy partial does not pass for a voice's vibrato. The voice of a frame is its most salient
    // voice-like contour.
    std::vector<double> voiceSalience(size_t(frames), 0.0);
    std::vector<double> steadySalience(size_t(frames), 0.0);
    struct SteadyPoint
    {
        size_t frame;
        double hz;
        double salience;
        int length;
    };
    std::vector<SteadyPoint> steadyPoints;
    for (const Contour &c : contours) {
        const size_t n = c.cents.size();
        std::vector<double> smooth(n, NAN);
        int count = 0;
        double shareSum = 0;
        for (size_t i = 0; i < n; ++i) {
            if (std::isnan(c.cents[i]))
                continue;
            ++count;
            shareSum += c.share[i];
            double sum = c.cents[i];
            int used = 1;
            if (i > 0 && !std::isnan(c.cents[i - 1]))
                sum += c.cents[i - 1], ++used;
            if (i + 1 < n && !std::isnan(c.cents[i + 1]))
                sum += c.cents[i + 1], ++used;
            smooth[i] = sum / used;
        }
        if (count < 8)
            continue;
        double travel = 0, lowest = 1e9, highest = -1e9;
        int steps = 0;
        for (size_t i = 0; i < n; ++i) {
            if (std::isnan(smooth[i]))
                continue;
            lowest = std::min(lowest, smooth[i]);
            highest = std::max(highest, smooth[i]);
            if (i > 0 && !std::isnan(smooth[i - 1])) {
                travel += std::fabs(smooth[i] - smooth[i - 1]);
                ++steps;
            }
        }
        if (steps == 0)
            continue;
        const double meanStep = travel / steps;
        const double range = highest - lowest;
        const double share = shareSum / count;
        // How the contour's level goes: a plucked or struck note falls from frame to frame
        // after its onset; a sung or hummed note holds or wavers, with or without vibrato.
        int falls = 0, compared = 0;
        for (size_t i = 1; i < n; ++i) {
            if (std::isnan(c.cents[i]) || std::isnan(c.cents[i - 1]))
                continue;
            ++compared;
            falls += c.power[i] < kFallRatio * c.power[i - 1];
        }
        const double fallShare = compared ? double(falls) / compared : 1.0;
        const bool held = count >= kHeldFrames && fallShare < kHeldFalls && share >= 0.2;
        const bool voice = (meanStep >= 5 && range >= 25 && share >= 0.1) || held;
        const bool steady = count >= 10 && meanStep < 3 && range < 25 && !held;
        for (size_t i = 0; i < n; ++i) {
            if (std::isnan(c.cents[i]))
                continue;
            const size_t t = size_t(c.first) + i;
            if (voice && c.salience[i] > voiceSalience[t]) {
                voiceSalience[t] = c.salience[i];
                out.f0[t] = float(hzOf(c.cents[i]));
                out.share[t] = float(c.share[i]);
                double step = 0;
                if (i > 0 && !std::isnan(c.cents[i - 1]))
                    step = std::max(step, std::fabs(c.cents[i] - c.cents[i - 1]));
                if (i + 1 < n && !std::isnan(c.cents[i + 1]))
                    step = std::max(step, std::fabs(c.cents[i + 1] - c.cents[i]));
                out.movement[t] = float(step);
            }
            if (steady)
                steadyPoints.push_back({t, hzOf(c.cents[i]), c.salience[i], count});
        }
    }
    // Where steady pitches tell of an instrument beside the voice. Beside a voiced frame, one a
    // whole number of harmonics from the voice is the voice itself heard at another multiple of
    // its period. Where no voice sings, only a note that rings on counts: a short steady piece
    // there is more often the end of a sung note, or its echo in a room, than a string.
    for (const SteadyPoint &p : steadyPoints) {
        const double voiceHz = out.f0[p.frame];
        if (voiceHz <= 0 && p.length < kRingingFrames)
            continue;
        if (voiceHz > 0) {
            // Whole ratios, and those of two or three to a whole (a candidate on every second
            // or third harmonic).
            const double ratio = p.hz > voiceHz ? p.hz / voiceHz : voiceHz / p.hz;
            bool related = false;
            for (int under = 1; under <= 3 && !related; ++under) {
                const double whole = std::round(ratio * under);
                related = whole <= kRelatedHarmonics * under &&
                          std::fabs(1200 * std::log2(ratio * under / whole)) < kRelatedCents;
            }
            if (related)
                continue;
        }
        steadySalience[p.frame] = std::max(steadySalience[p.frame], p.salience);
    }
    for (int t = 0; t < frames; ++t) {
        const double v = voiceSalience[size_t(t)];
        out.steady[size_t(t)] = v > 0 ? float(steadySalience[size_t(t)] / v) : (steadySalience[size_t(t)] > 0 ? 1.0f : 0.0f);
    }
    return out;
}

} // namespace vellory
