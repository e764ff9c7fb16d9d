#include "platform/classifier/window_features.h"

#include "platform/dsp/stats.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace vellory::classifier {

namespace {

constexpr double kFloorDb = -55;     // below this a frame counts as quiet
constexpr double kBelowLoudest = 40; // and this far under the window's loudest frame
constexpr double kOnsetRiseDb = 9;   // a sharp onset: the level jumps this much within 60 ms
constexpr int kOnsetGap = 5;         // frames between onsets at least (100 ms)
constexpr int kDecayFrames = 10;     // the fall after an onset is measured over 200 ms
constexpr float kOnsetFlux = 0.35f;  // or the bands rise this much at once (3.5 dB each on average)
constexpr int kNoiseHitGap = 4;              // frames between noise hits at least (80 ms)
constexpr float kNoiseHitFlatness = 0.25f;    // a hit's band sounds like noise
constexpr float kNoiseHitRise = 9;           // dB it jumps within 60 ms
constexpr float kNoiseHitFall = 6;           // dB it falls again within 100 ms
constexpr size_t kToneRingFrames = 3;        // frames after a hit (60 ms) at which a string's new tones still ring
constexpr float kToneRise = 4;               // dB over the tones before the hit that they ring at then
constexpr double kTonePerNoise = 0.5;        // or the tone power they add, against the burst's
constexpr double kSameGap = 0.15;            // gaps between hits within this share of each other keep time
constexpr float kStillMoving = 0.2f;         // a still frame: less of its partials' power moving than this
constexpr size_t kStillFrames = 8;           // still frames (160 ms) the decay there is read from at least

double median(std::vector<double> values) { return dsp::median(std::move(values)).value_or(0); }

double fromDecibels(float decibels) { return std::pow(10.0, decibels / 10.0); }

bool isVoiced(const FrameFeatures &f)
{
    return f.harmonicity >= 0.6f && f.pitch >= kMinPitch && f.pitch <= kMaxPitch;
}

} // namespace

WindowFeatures measureWindow(std::span<const FrameFeatures> frames, size_t lead)
{
    WindowFeatures w;
    lead = std::min(lead, frames.size());
    const std::span<const FrameFeatures> own = frames.subspan(lead);
    const size_t n = own.size();
    if (n == 0)
        return w;

    // What stands above the background noise counts, so a hissing room is not a sound.
    float loudest = -120;
    for (const FrameFeatures &f : own)
        loudest = std::max(loudest, f.cleanLevel);
    std::vector<bool> active(n);
    size_t activeCount = 0;
    for (size_t i = 0; i < n; ++i) {
        active[i] = own[i].cleanLevel > kFloorDb && own[i].cleanLevel > loudest - kBelowLoudest;
        activeCount += active[i];
    }
    w.activeShare = double(activeCount) / n;
    if (activeCount == 0)
        return w;

    double power = 0, levelSum = 0, levelSquares = 0, harmonicity = 0;
    double low = 0, high = 0, air = 0, flux = 0, peaks = 0, upper = 0, moving = 0, holding = 0, sustained = 0, decaying = 0;
    std::vector<double> flatness, centroid, ownCentroid, peakiness, peakFrequency, pitches, harmonicUpper, ownHarmonicUpper;
    double ownUpper = 0;
    size_t voiced = 0, tonal = 0;
    double heldAbove1k = 0, stillDecaying = 0, firstLeads = 0;
    size_t withUpper = 0, still = 0;
    size_t first = n, last = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!active[i])
            continue;
        const FrameFeatures &f = own[i];
        first = std::min(first, i);
        last = i;
        power += std::pow(10.0, f.level / 10.0);
        levelSum += f.cleanLevel;
        levelSquares += double(f.cleanLevel) * f.cleanLevel;
        harmonicity += f.harmonicity;
        low += f.lowShare;
        high += f.highShare;
        air += f.airShare;
        flux += f.flux;
        peaks += f.peakCount;
        moving += f.movingShare;
        holding += f.holdingShare;
        sustained += f.sustainedShare;
        decaying += f.decayingShare;
        if (f.heldAbove1k >= 0) {
            heldAbove1k += f.heldAbove1k;
            ++withUpper;
        }
        // A voice's partials move with its vibrato and glides; in the frames where little
        // moves (its breaths, its note ends, a held note) an instrument's own course shows.
        if (f.movingShare < kStillMoving) {
            stillDecaying += f.decayingShare;
            ++still;
        }
        flatness.push_back(f.flatness);
        centroid.push_back(f.centroid);
        ownCentroid.push_back(f.ownCentroid >= 0 ? f.ownCentroid : f.centroid);
        peakiness.push_back(f.peakiness);
        peakFrequency.push_back(f.peakFrequency);
        if (isVoiced(f)) {
            ++voiced;
            pitches.push_back(f.pitch);
            upper += f.upperShare;
            harmonicUpper.push_back(f.harmonicUpper);
            ownHarmonicUpper.push_back(f.ownHarmonicUpper);
            ownUpper += f.ownUpperShare;
            firstLeads += f.firstLeads;
        }
        if (f.peakiness >= 0.5f && f.peakFrequency >= 500 && f.peakFrequency <= 4000)
            ++tonal;
    }
    const double count = double(activeCount);
    w.loudness = 10.0 * std::log10(power / count);
    const double meanLevel = levelSum / count;
    w.levelSpread = std::sqrt(std::max(0.0, levelSquares / count - meanLevel * meanLevel));
    w.harmonicity = harmonicity / count;
    w.lowShare = low / count;
    w.highShare = high / count;
    w.airShare = air / count;
    w.flux = flux / count;
    w.peakCount = peaks / count;
    w.movingShare = moving / count;
    w.holdingShare = holding / count;
    w.sustainedShare = sustained / count;
    w.decayingShare = decaying / count;
    if (withUpper > 0)
        w.heldAbove1k = heldAbove1k / double(withUpper);
    if (still >= kStillFrames)
        w.stillDecaying = stillDecaying / double(still);
    w.flatness = median(flatness);
    w.centroid = median(centroid);
    w.peakiness = median(peakiness);
    w.peakFrequency = median(peakFrequency);
    w.voicedShare = voiced / count;
    w.tonalPeakShare = tonal / count;
    w.pitchMedian = median(pitches);
    w.upperShare = voiced ? upper / voiced : 0;
    if (!harmonicUpper.empty()) {
        w.harmonicUpper = median(std::move(harmonicUpper));
        w.ownHarmonicUpper = median(std::move(ownHarmonicUpper));
        w.ownUpperShare = ownUpper / double(voiced);
        w.ownCentroid = median(std::move(ownCentroid));
        w.firstLeads = firstLeads / double(voiced);
    }

    size_t gaps = 0;
    for (size_t i = first; i <= last; ++i)
        gaps += !active[i];
    w.gapShare = double(gaps) / double(last - first + 1);

    // Runs of voiced frames and how the pitch moves inside them.
    size_t runs = 0, runFrames = 0, pairs = 0, steady = 0, glidePairs = 0;
    double glide = 0;
    for (size_t i = 0; i < n; ++i) {
        const bool v = active[i] && isVoiced(own[i]);
        if (!v)
            continue;
        ++runFrames;
        const bool continues = i > 0 && active[i - 1] && isVoiced(own[i - 1]);
        if (!continues) {
            ++runs;
            continue;
        }
        const double step = std::abs(12.0 * std::log2(double(own[i].pitch) / own[i - 1].pitch));
        ++pairs;
        if (step < 0.35)
            ++steady;
        if (step < 2) {
            glide += step;
            ++glidePairs;
        }
    }
    w.voicedRun = runs ? double(runFrames) / runs / kFrameRate : 0;
    w.pitchSteady = pairs ? double(steady) / pairs : 0;
    w.pitchGlide = glidePairs ? glide / glidePairs : 0;

    // Onsets, counted over the window's own frames but measured against the frames before
    // them too: a jump of the level, or a burst of new partials (a chord struck while the
    // last one still rings). After each, how fast the level falls, and how long the burst lasts.
    std::vector<double> decays;
    size_t onsets = 0, attackFrames = 0;
    long lastOnset = -1000;
    for (size_t j = lead; j < frames.size(); ++j) {
        const long i = long(j);
        const float now = frames[j].hopLevel;
        if (now < kFloorDb + 5 || i - lastOnset < kOnsetGap)
            continue;
        float before = now;
        for (long back = 1; back <= 3 && i - back >= 0; ++back)
            before = std::min(before, frames[j - back].hopLevel);
        const float flux = frames[j].flux;
        const bool fluxPeak = flux >= kOnsetFlux && (j == 0 || flux >= frames[j - 1].flux) &&
                              (j + 1 >= frames.size() || flux >= frames[j + 1].flux);
        if (now - before < kOnsetRiseDb && !fluxPeak)
            continue;
        size_t peak = j;
        for (size_t k = j + 1; k < std::min(frames.size(), j + 4); ++k) {
            if (frames[k].hopLevel > frames[peak].hopLevel)
                peak = k;
        }
        ++onsets;
        lastOnset = i;
        if (peak + kDecayFrames < frames.size())
            decays.push_back((frames[peak].hopLevel - frames[peak + kDecayFrames].hopLevel) /
                             (kDecayFrames / kFrameRate));
        size_t first = j, last = j;
        while (first > 0 && j - first < 3 && frames[first - 1].flux >= kAttackFlux)
            --first;
        while (last + 1 < frames.size() && last - j < 6 && frames[last + 1].flux >= kAttackFlux)
            ++last;
        attackFrames += last - first + 1;
    }
    w.onsetRate = onsets / (n / kFrameRate);
    w.decay = median(decays);
    w.attack = onsets ? double(attackFrames) / onsets : 0;

    // Hits of noise high up: the band above 2.5 kHz jumps, sounds like noise, and is gone again
    // within 100 ms (a stick on a skin or a cymbal), where a plucked or bowed string's partials
    // up there are tones, and a consonant's hiss lasts longer.
    std::vector<long> hitAt;
    size_t overTones = 0;
    long lastHit = -1000;
    for (size_t j = lead; j < frames.size(); ++j) {
        const long i = long(j);
        const float now = frames[j].noiseBandLevel;
        // The band sounds like noise, or what it gained does: a hit on a ringing cymbal or over a
        // voice's leftover partials adds noise to a band that holds tones.
        if (now < kFloorDb || i - lastHit < kNoiseHitGap ||
            std::max(frames[j].noiseBandFlatness, frames[j].noiseRiseFlatness) < kNoiseHitFlatness)
            continue;
        float before = now;
        for (size_t back = 1; back <= 3 && back <= j; ++back)
            before = std::min(before, frames[j - back].noiseBandLevel);
        if (now - before < kNoiseHitRise)
            continue;
        float after = now;
        for (size_t k = j + 1; k < std::min(frames.size(), j + 6); ++k)
            after = std::min(after, frames[k].noiseBandLevel);
        if (now - after < kNoiseHitFall)
            continue;
        // A pluck or a strum starts with a burst of noise too, but its tones ring on below it:
        // clearly louder there, or, beside a voice that fills that band, adding at least half
        // the burst's power to it.
        float toneBefore = frames[j].toneBandLevel;
        for (size_t back = 1; back <= 3 && back <= j; ++back)
            toneBefore = std::min(toneBefore, frames[j - back].toneBandLevel);
        if (j + kToneRingFrames < frames.size()) {
            const float ringing = frames[j + kToneRingFrames].toneBandLevel;
            if (ringing - toneBefore >= kToneRise)
                continue;
            overTones += fromDecibels(ringing) - fromDecibels(toneBefore) <
                         kTonePerNoise * (fromDecibels(now) - fromDecibels(before));
        }
        hitAt.push_back(i);
        lastHit = i;
    }
    w.noiseHits = double(hitAt.size()) / (n / kFrameRate);
    w.noiseHitsOverTones = double(overTones) / (n / kFrameRate);
    // A beat keeps time: the gap to the next hit is the gap before it, or twice or half that.
    size_t kept = 0, hitGaps = 0;
    for (size_t h = 2; h < hitAt.size(); ++h) {
        const double before = double(hitAt[h - 1] - hitAt[h - 2]), after = double(hitAt[h] - hitAt[h - 1]);
        ++hitGaps;
        for (double ratio : {1.0, 2.0, 0.5})
            if (std::abs(after / before / ratio - 1) <= kSameGap) {
                ++kept;
                break;
            }
    }
    w.noiseHitsInTime = hitGaps ? double(kept) / double(hitGaps) : 0;

    // Whether the level mostly falls (struck and plucked sounds dying away) or holds.
    size_t falling = 0, rising = 0, compared = 0;
    for (size_t i = 5; i < n; ++i) {
        if (!active[i] || !active[i - 5])
            continue;
        const double change = own[i].cleanLevel - own[i - 5].cleanLevel;
        ++compared;
        falling += change <= -0.75;
        rising += change >= 0.75;
    }
    if (compared > 0) {
        w.falling = double(falling) / compared;
        w.rising = double(rising) / compared;
    }
    return w;
}

} // namespace vellory::classifier
