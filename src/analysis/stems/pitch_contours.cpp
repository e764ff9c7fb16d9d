#include "analysis/stems/pitch_contours.h"

#include "analysis/stems/lone_partial.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vellory {

namespace {

constexpr double kContourTopHz = pitchContourTopHz;
constexpr double kContourGridCents = 10;
constexpr int kContourHarmonics = 10;
constexpr double kContourPeakTopHz = 5000;
constexpr int kContourCandidates = 5;        // pitches kept per frame
constexpr double kContourJoinCents = 80;     // largest step between frames of one contour
constexpr int kContourGapFrames = 1;         // frames a contour may skip
constexpr double kStruckAgain = 1.6;         // salience over the contour's last (some 8 dB) that starts a new note after a skipped frame
constexpr double kOwnPartialDb = 6;          // a partial this close to the frame's loudest
constexpr int kOwnPartialCandidates = 1;     // may add this many pitches of its own
constexpr double kHarmonicCents = 35;        // a partial this close to a harmonic belongs to its pitch
constexpr int kWeakerCandidates = 7;         // pitches past those kept that a caller may also see
constexpr int kLoneSettledFrames = 3;        // frames in a row a tone stands alone before it carries on

struct ContourPeak
{
    float bin;   // interpolated position
    float amp;   // magnitude, compressed
    float power;
    double log2Hz;
};

struct ContourCandidate
{
    double cents;    // above pitchContourFloorHz
    double salience;
    double share;    // share of the frame's peak power on this pitch's harmonics
    double power = 0; // the power of the partials on its harmonics
};

std::vector<ContourPeak> contourPeaksOf(const float *p, int bins, double binHz, float floorPower)
{
    const int top = std::min(bins - 5, int(kContourPeakTopHz / binHz));
    float frameMax = 0;
    for (int k = 4; k < top; ++k)
        frameMax = std::max(frameMax, p[k]);
    const float least = std::max(floorPower, frameMax * 1e-6f); // 60 dB under the frame's top
    std::vector<ContourPeak> peaks;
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

// Keeps the most salient of a frame's pitches (`found`, most salient first), and the pitch of a
// loud partial on no harmonic of those: the fundamental of a source the harmonic sums hide, such
// as a breathy voice with weak upper harmonics beside an instrument whose many partials lift the
// sums of its own pitch and of that pitch's undertones. It keeps the salience the sums give it.
void keepCandidates(std::vector<ContourCandidate> &found, const std::vector<ContourPeak> &peaks, double binHz)
{
    const size_t kept = std::min(found.size(), size_t(kContourCandidates));
    std::vector<ContourCandidate> own;
    float loudest = 0;
    for (const ContourPeak &pk : peaks)
        loudest = std::max(loudest, pk.power);
    const float least = loudest * float(std::pow(10.0, -kOwnPartialDb / 10));
    std::vector<const ContourPeak *> loud;
    for (const ContourPeak &pk : peaks) {
        const double hz = pk.bin * binHz;
        if (pk.power >= least && hz >= pitchContourFloorHz && hz <= kContourTopHz)
            loud.push_back(&pk);
    }
    std::sort(loud.begin(), loud.end(), [](const ContourPeak *a, const ContourPeak *b) { return a->power > b->power; });
    int added = 0;
    for (const ContourPeak *pk : loud) {
        if (added >= kOwnPartialCandidates)
            break;
        const double cents = contourCentsOf(pk->bin * binHz);
        bool explained = false;
        for (size_t i = 0; i < kept && !explained; ++i)
            for (int h = 1; h <= kContourHarmonics && !explained; ++h)
                explained = std::fabs(cents - found[i].cents - 1200 * std::log2(double(h))) < kHarmonicCents;
        if (explained)
            continue;
        const ContourCandidate *nearest = nullptr;
        for (const ContourCandidate &c : found)
            if (std::fabs(c.cents - cents) < kHarmonicCents && (!nearest || c.salience > nearest->salience))
                nearest = &c;
        if (!nearest)
            continue;
        own.push_back(*nearest);
        ++added;
    }
    found.resize(kept);
    found.insert(found.end(), own.begin(), own.end());
}

struct LoneTone
{
    double hz;
    int aloneFrames; // frames in a row it stood alone, up to the last
};

// A partial that stands alone (lone_partial.h), a whistle's tone, is a pitch of its own at its
// own frequency, with the salience the sums would give it there; the pitches whose harmonics hold
// little but it are only its undertones, and go. A tone heard alone for a few frames carries on
// where an instrument's partials come near it (their pitches stay); a voice's harmonic standing
// alone for a frame does not. `tones` holds the tones of the frame before, and gets this frame's.
void takeLonePartials(std::vector<ContourCandidate> &found, const std::vector<ContourPeak> &peaks, double binHz,
                      std::vector<LoneTone> &tones)
{
    // Most frames have no partial loud enough in the lone band to look further.
    float loudest = 0, loudestInBand = 0;
    for (const ContourPeak &pk : peaks) {
        loudest = std::max(loudest, pk.power);
        const double hz = pk.bin * binHz;
        if (hz >= lonePartialLowHz && hz <= lonePartialTopHz)
            loudestInBand = std::max(loudestInBand, pk.power);
    }
    if (!mayStandAlone(loudestInBand, loudest)) {
        tones.clear();
        return;
    }
    std::vector<PartialLevel> levels;
    for (const ContourPeak &pk : peaks)
        levels.push_back({pk.bin * binHz, pk.power});
    std::vector<double> settled; // tones heard alone long enough to carry on
    for (const LoneTone &tone : tones)
        if (tone.aloneFrames >= kLoneSettledFrames)
            settled.push_back(tone.hz);
    std::vector<LoneTone> heard;
    for (size_t i = 0; i < peaks.size(); ++i) {
        const bool alone = standsAlone(levels, i);
        if (!alone && !carriesALoneTone(levels, i, settled, kContourJoinCents))
            continue;
        int before = 0; // how long the tone it goes on from stood alone
        for (const LoneTone &tone : tones)
            if (std::fabs(1200 * std::log2(levels[i].hz / tone.hz)) <= kContourJoinCents)
                before = std::max(before, tone.aloneFrames);
        if (alone)
            std::erase_if(found, [&](const ContourCandidate &c) {
                double rest = 0;
                bool onIt = false;
                for (size_t j = 0; j < peaks.size(); ++j)
                    for (int h = 1; h <= kContourHarmonics; ++h)
                        if (std::fabs(contourCentsOf(levels[j].hz) - c.cents - 1200 * std::log2(double(h))) < kHarmonicCents) {
                            onIt = onIt || j == i;
                            rest += j == i ? 0.0 : double(levels[j].power);
                            break;
                        }
                return onIt && aloneOnItsSeries(levels[i].power, rest);
            });
        found.push_back({contourCentsOf(levels[i].hz), peaks[i].amp, 0});
        heard.push_back({levels[i].hz, alone ? before + 1 : before});
    }
    tones.swap(heard);
}

} // namespace

double contourHz(double cents) { return pitchContourFloorHz * std::exp2(cents / 1200); }

double contourCentsOf(double hz) { return 1200 * std::log2(hz / pitchContourFloorHz); }

double meanCentsOf(const PitchContour &c, int *frames)
{
    double sum = 0;
    int n = 0;
    for (double cents : c.cents)
        if (!std::isnan(cents))
            sum += cents, ++n;
    if (frames)
        *frames = n;
    return n ? sum / n : NAN;
}

double centsOffAWholeRatio(double a, double b)
{
    const double ratio = std::exp2(std::fabs(a - b) / 1200);
    return std::fabs(1200 * std::log2(ratio / std::round(ratio)));
}

PitchContour cutOffTail(PitchContour &contour, int at)
{
    PitchContour tail;
    tail.first = contour.first + at;
    const auto cut = [at](std::vector<double> &from, std::vector<double> &to) {
        to.assign(from.begin() + at, from.end());
        from.resize(size_t(at));
    };
    cut(contour.cents, tail.cents);
    cut(contour.salience, tail.salience);
    cut(contour.share, tail.share);
    cut(contour.power, tail.power);
    return tail;
}

bool cameAndWentTogether(int firstA, int lastA, int firstB, int lastB)
{
    constexpr int kTogetherFrames = 2;
    return std::abs(firstA - firstB) <= kTogetherFrames && std::abs(lastA - lastB) <= kTogetherFrames;
}

std::vector<PitchContour> pitchContours(std::span<const float> power, int frames, int bins, double binHz,
                                        std::vector<std::vector<FrameCandidate>> *pitches)
{
    if (pitches)
        pitches->assign(size_t(std::max(frames, 0)), {});
    float windowMax = 0;
    for (float v : power)
        windowMax = std::max(windowMax, v);
    if (windowMax <= 0)
        return {};
    const float floorPower = windowMax * 1e-8f; // 80 dB under the window's loudest bin

    const int grid = int(contourCentsOf(kContourTopHz) / kContourGridCents) + 1;
    std::vector<double> salience(static_cast<size_t>(grid));
    std::vector<std::vector<ContourCandidate>> candidates(static_cast<size_t>(frames));

    std::vector<LoneTone> tones; // lone partials of the frame before (takeLonePartials)
    for (int t = 0; t < frames; ++t) {
        const float *p = power.data() + size_t(t) * size_t(bins);
        const std::vector<ContourPeak> peaks = contourPeaksOf(p, bins, binHz, floorPower);
        if (peaks.empty()) {
            tones.clear();
            continue;
        }
        double total = 0;
        for (const ContourPeak &pk : peaks)
            total += pk.power;
        std::fill(salience.begin(), salience.end(), 0.0);
        for (const ContourPeak &pk : peaks) {
            const double hz = pk.bin * binHz;
            double weight = 1;
            for (int h = 1; h <= kContourHarmonics; ++h, weight *= 0.8) {
                const double c = contourCentsOf(hz / h) / kContourGridCents;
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
        std::vector<ContourCandidate> found;
        for (int j = 1; j + 1 < grid; ++j) {
            const double s = salience[size_t(j)];
            if (s < 0.2 * best || s < salience[size_t(j - 1)] || s <= salience[size_t(j + 1)])
                continue;
            found.push_back({j * kContourGridCents, s, 0});
        }
        std::sort(found.begin(), found.end(), [](const ContourCandidate &a, const ContourCandidate &b) { return a.salience > b.salience; });
        std::vector<ContourCandidate> weaker;
        if (pitches && found.size() > size_t(kContourCandidates))
            weaker.assign(found.begin() + kContourCandidates,
                          found.begin() + std::min(found.size(), size_t(kContourCandidates + kWeakerCandidates)));
        keepCandidates(found, peaks, binHz);
        takeLonePartials(found, peaks, binHz, tones);
        const size_t kept = found.size();
        found.insert(found.end(), weaker.begin(), weaker.end()); // refined alike, then left out of the contours
        // Refine each pitch from the partials that sit on its harmonics, and see how much of the
        // frame they hold.
        static const double kNear = std::exp2(35.0 / 1200);
        for (ContourCandidate &cand : found) {
            const double f0 = contourHz(cand.cents);
            double sumW = 0, sumLog = 0, onPitch = 0;
            double weight = 1;
            for (int h = 1; h <= kContourHarmonics; ++h, weight *= 0.8) {
                const double lo = h * f0 / kNear, hi = h * f0 * kNear;
                const double log2h = std::log2(double(h));
                for (const ContourPeak &pk : peaks) {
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
                cand.cents = 1200 * (sumLog / sumW - std::log2(pitchContourFloorHz));
            cand.share = onPitch / total;
            cand.power = onPitch;
        }
        if (pitches)
            for (const ContourCandidate &c : found)
                (*pitches)[size_t(t)].push_back({c.cents, c.salience, c.share});
        found.resize(kept);
        candidates[size_t(t)] = std::move(found);
    }

    // Contours: each frame's pitches extend the nearest open contour within a step.
    std::vector<PitchContour> contours;
    std::vector<size_t> open;
    for (int t = 0; t < frames; ++t) {
        std::vector<size_t> stillOpen;
        for (size_t i : open) {
            if (contours[i].last() >= t - 1 - kContourGapFrames)
                stillOpen.push_back(i);
        }
        open.swap(stillOpen);
        std::vector<bool> extended(contours.size(), false);
        for (const ContourCandidate &cand : candidates[size_t(t)]) {
            size_t best = SIZE_MAX;
            double bestStep = kContourJoinCents;
            for (size_t i : open) {
                if (extended[i])
                    continue;
                const PitchContour &c = contours[i];
                double lastCents = NAN;
                for (size_t back = c.cents.size(); back-- > 0;) {
                    if (!std::isnan(c.cents[back])) {
                        lastCents = c.cents[back];
                        break;
                    }
                }
                const double step = std::fabs(cand.cents - lastCents);
                // Across a skipped frame, a pitch that comes back much louder is a new note struck
                // at that pitch (a strum over the singer's last note), not the old one going on.
                if (c.last() < t - 1 && cand.salience > kStruckAgain * c.salience.back())
                    continue;
                if (step <= bestStep) {
                    bestStep = step;
                    best = i;
                }
            }
            if (best == SIZE_MAX) {
                PitchContour c;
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
            PitchContour &c = contours[best];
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

    return contours;
}

} // namespace vellory
