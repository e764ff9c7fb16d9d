#include "analysis/stems/voice_music_splitter.h"

#include "analysis/stems/frame_pool.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stray_pitch.h"
#include "analysis/stems/voice_pitch.h"
#include "analysis/stems/window_dsp.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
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
constexpr double kSureFrom = kSureForTheComb, kSureTo = 1.0; // how sure of the voice near a frame the tracker must be for its comb to count
constexpr int kLowFirst = 4, kLowLast = 19; // about 40 to 200 Hz: kick and snare, never a consonant
constexpr double kConfidentShare = 0.3; // the voice's pitch clearly holds a frame with this share of its partials
constexpr int kEvidence = 21;        // frames either side over which music evidence is weighed
constexpr double kOffPartialsFrom = 0.2, kOffPartialsTo = 0.35; // share of partials off the voice's comb: music
constexpr double kBreathLowHz = 150;         // the voice's breath is looked for from here up to kTopHz
constexpr double kBreathFloorRank = 0.9;     // the music's noise: this rank of its level in unvoiced frames
constexpr double kBreathFloorRankVoiced = 0.2; // or in all frames, when the voice leaves too few without it
constexpr double kBreathOver = 1.5;          // how far over the music's noise a bin must rise to be all breath
constexpr int kMusicReach = 20;              // frames either side in which the music's level under the comb is read
constexpr int kMusicFreeFrames = 6;          // frames a bin must be free of the comb in for that reading
constexpr double kMusicOver = 0.5;           // the music's level read under the comb, taken low: what is left there stays the voice's
constexpr double kWindowMusicFrom = 0.2, kWindowMusicTo = 0.4; // share of the window's voice with music beside it
constexpr double kHitLowHz = 2500;           // a drum's hit is looked for from here up
constexpr int kHitNear = 2, kHitFar = 6;     // frames either side (past the frame's own overlap) it is gone in
constexpr double kHitOverFrom = 2, kHitOverTo = 4; // how far it stands over both sides: a hit, not a breath
constexpr int kBreathGap = 6;                // frames of a gap in the voice's pitch that still hold its breath
constexpr double kBelowVoice = 0.8;          // nothing of the voice under this share of its pitch
constexpr double kQuietRank = 0.2;           // the window's quiet floor: this rank of each bin's noise between partials
constexpr double kBreathyFrom = 1.0;         // a breathy voice: its noise over that floor as much as its harmonics' power
constexpr double kBreathHoldsOver = 4;       // a frame holds the breath where its noise stands this far over the floor
constexpr int kBreathHoldFrames = 8;         // for this many frames or more: longer than an instrument's attack
constexpr int kSeamFields = 4;               // per note held across a seam: pitch, frame begun, likelihood, came in under
static_assert(WindowDSP::hop == 1024, "the engine counts the next window's start in frames of 1024 samples");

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
// every harmonic up to kTopHz, flat over three quarters of a bin either side of the peak and
// the spread of the movement within the frame, falling off over a bin and a half, so that an
// instrument's partial a semitone off a low harmonic mostly stays out.
void combInto(std::span<float> comb, double f0, double movement)
{
    const double spread = movement * std::numbers::ln2 / 1200; // relative frequency change per hop
    for (int h = 1; h * f0 < kTopHz; ++h) {
        const double centre = h * f0 / kBinHz;
        const double flat = 0.75 + centre * spread;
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

// Which bins of each frame belong to a prominent peak (a partial and its window's main lobe).
std::vector<std::uint8_t> partialBins(const std::vector<float> &power, int threads)
{
    std::vector<std::uint8_t> tonal(power.size(), 0);
    spreadFrames(kFrames, threads, [&](int firstFrame, int endFrame) {
        for (int t = firstFrame; t < endFrame; ++t) {
            const float *p = power.data() + size_t(t) * kBins;
            std::uint8_t *row = tonal.data() + size_t(t) * kBins;
            for (int k = 4; k < kBins - 4; ++k) {
                const float v = p[k];
                if (v < p[k - 1] || v < p[k + 1])
                    continue;
                const float left = std::min({p[k - 4], p[k - 3], p[k - 2]});
                const float right = std::min({p[k + 2], p[k + 3], p[k + 4]});
                if (v < 10 * std::max(left, right))
                    continue;
                std::fill(row + k - 2, row + k + 3, std::uint8_t(1));
            }
        }
    });
    return tonal;
}

// The voice's breath: in a voiced frame, the noise between partials is the voice's where it
// rises over the music's own noise there (its typical level in the frames without a voice),
// by spectral subtraction.
// Per bin from `first` to `last`, the power at `rank` among the frames `counts` takes, over the
// bins between partials only: a noise floor that louder frames cannot raise.
template <typename Counts>
std::vector<float> noiseFloorOf(const std::vector<float> &power, const std::vector<std::uint8_t> &tonal, int first,
                                int last, double rank, Counts counts)
{
    std::vector<float> floorOf(size_t(kBins), 0.0f), pool;
    pool.reserve(size_t(kFrames));
    for (int k = first; k <= last; ++k) {
        pool.clear();
        for (int t = 0; t < kFrames; ++t) {
            const size_t at = size_t(t) * kBins + size_t(k);
            if (!tonal[at] && counts(t))
                pool.push_back(power[at]);
        }
        if (pool.empty())
            continue;
        const size_t at = std::min(pool.size() - 1, size_t(double(pool.size()) * rank));
        std::nth_element(pool.begin(), pool.begin() + qsizetype(at), pool.end());
        floorOf[size_t(k)] = pool[at];
    }
    return floorOf;
}

void breathInto(std::vector<float> &combs, const std::vector<float> &power, const std::vector<std::uint8_t> &tonal,
                const std::vector<float> &f0, const std::vector<std::uint8_t> &withinVoice)
{
    const int first = std::max(4, int(kBreathLowHz / kBinHz)), last = std::min(kBins - 5, int(kTopHz / kBinHz));
    int unvoiced = 0;
    for (int t = 0; t < kFrames; ++t)
        unvoiced += f0[size_t(t)] <= 0;
    if (unvoiced == kFrames)
        return;
    const bool fromUnvoiced = unvoiced >= 16;
    const std::vector<float> floorOf =
        noiseFloorOf(power, tonal, first, last, fromUnvoiced ? kBreathFloorRank : kBreathFloorRankVoiced,
                     [&](int t) { return !fromUnvoiced || f0[size_t(t)] <= 0; });
    for (int t = 0; t < kFrames; ++t) {
        if (!withinVoice[size_t(t)])
            continue;
        float *comb = combs.data() + size_t(t) * kBins;
        const float *p = power.data() + size_t(t) * kBins;
        const std::uint8_t *partial = tonal.data() + size_t(t) * kBins;
        for (int k = first; k <= last; ++k) {
            if (partial[k] || p[k] <= 0)
                continue;
            const double g = std::clamp(1 - kBreathOver * floorOf[size_t(k)] / p[k], 0.0, 1.0);
            comb[k] = std::max(comb[k], float(g));
        }
    }
}

// Where a breathy voice's pitch is lost, its breath goes on: in a window whose tracked voice
// carries noise between its partials of about its harmonics' own power, over the window's
// quiet floor (the music's own noise, read where it is quietest, so that frames the voice was
// lost in cannot raise it), a run of frames whose noise stands well over that floor for longer
// than an attack, and that holds or meets the voice's pitch, is the voice's breath. Per frame of
// the run, 1 where the breath is, and how much of each bin it holds (spectral subtraction against
// the floor); nothing, and `breath` left empty, where the voice is not breathy.
std::vector<std::uint8_t> lostBreathInto(std::vector<float> &breath, const std::vector<float> &power,
                                         const std::vector<std::uint8_t> &tonal, const std::vector<float> &combs,
                                         const std::vector<float> &f0)
{
    std::vector<std::uint8_t> lost(size_t(kFrames), 0);
    if (std::none_of(f0.begin(), f0.end(), [](float f) { return f > 0; }))
        return lost;
    const int first = std::max(4, int(kBreathLowHz / kBinHz)), last = std::min(kBins - 5, int(kTopHz / kBinHz));
    const std::vector<float> quiet = noiseFloorOf(power, tonal, first, last, kQuietRank, [](int) { return true; });
    std::vector<std::uint8_t> holds(size_t(kFrames), 0);
    double noise = 0, floor = 0, harmonics = 0;
    for (int t = 0; t < kFrames; ++t) {
        double e = 0, q = 0, h = 0;
        for (int k = first; k <= last; ++k) {
            const size_t at = size_t(t) * kBins + size_t(k);
            if (!tonal[at])
                e += power[at], q += quiet[size_t(k)];
            else if (combs[at] >= 0.5f)
                h += power[at];
        }
        holds[size_t(t)] = e >= kBreathHoldsOver * q && e > 0;
        if (f0[size_t(t)] > 0)
            noise += e, floor += q, harmonics += h;
    }
    if (harmonics <= 0 || noise - floor < kBreathyFrom * harmonics)
        return lost;
    for (int t = 0; t < kFrames;) {
        if (!holds[size_t(t)]) {
            ++t;
            continue;
        }
        int end = t;
        bool voiced = (t > 0 && f0[size_t(t - 1)] > 0);
        for (; end < kFrames && holds[size_t(end)]; ++end)
            voiced = voiced || f0[size_t(end)] > 0;
        voiced = voiced || (end < kFrames && f0[size_t(end)] > 0);
        if (voiced && end - t >= kBreathHoldFrames)
            for (int u = t; u < end; ++u)
                lost[size_t(u)] = 1;
        t = end;
    }
    if (std::find(lost.begin(), lost.end(), 1) == lost.end())
        return lost;
    breath.assign(power.size(), 0.0f);
    for (int t = 0; t < kFrames; ++t) {
        if (!lost[size_t(t)])
            continue;
        const float *p = power.data() + size_t(t) * kBins;
        const std::uint8_t *partial = tonal.data() + size_t(t) * kBins;
        float *b = breath.data() + size_t(t) * kBins;
        for (int k = first; k <= last; ++k)
            if (!partial[k] && p[k] > 0)
                b[k] = float(std::clamp(1 - kBreathOver * quiet[size_t(k)] / p[k], 0.0, 1.0));
    }
    return lost;
}

// A breath lasts through the voice's note; a drum's hit is a burst of noise high up that is
// gone again a few frames on. Per frame, 1 where the noise between partials above kHitLowHz
// holds, falling to 0 where it stands well over its level both before and after: a hit.
std::vector<double> steadyNoise(const std::vector<float> &power, const std::vector<std::uint8_t> &tonal,
                                const std::vector<float> &f0)
{
    const int first = int(kHitLowHz / kBinHz), last = std::min(kBins - 5, int(kTopHz / kBinHz));
    std::vector<double> noise(size_t(kFrames), 0.0);
    for (int t = 0; t < kFrames; ++t)
        for (int k = first; k <= last; ++k) {
            const size_t at = size_t(t) * kBins + size_t(k);
            if (!tonal[at])
                noise[size_t(t)] += power[at];
        }
    std::vector<double> steady(size_t(kFrames), 1.0);
    for (int t = 0; t < kFrames; ++t) {
        // Only where the voice's pitch holds through it: a consonant breaks the voice's pitch,
        // a drum beside a held note does not.
        if (t < kHitNear || t + kHitNear >= kFrames || f0[size_t(t - kHitNear)] <= 0 || f0[size_t(t + kHitNear)] <= 0)
            continue;
        double before = noise[size_t(t)], after = noise[size_t(t)];
        for (int d = kHitNear; d <= kHitFar; ++d) {
            before = std::min(before, noise[size_t(std::max(0, t - d))]);
            after = std::min(after, noise[size_t(std::min(kFrames - 1, t + d))]);
        }
        const double over = noise[size_t(t)] / std::max(1e-20, std::max(before, after));
        steady[size_t(t)] = 1 - smoothstep(over, kHitOverFrom, kHitOverTo);
    }
    return steady;
}

// At a hit the voice keeps its partials up there (they are tones) and gives the noise between
// them, on its comb or not, to the music.
void hitsToMusic(std::vector<float> &shares, const std::vector<std::uint8_t> &tonal, const std::vector<double> &steady)
{
    const int first = int(kHitLowHz / kBinHz);
    for (int t = 0; t < kFrames; ++t) {
        if (steady[size_t(t)] >= 1)
            continue;
        for (int k = first; k < kBins; ++k) {
            const size_t at = size_t(t) * kBins + size_t(k);
            if (!tonal[at])
                shares[at] = float(shares[at] * steady[size_t(t)]);
        }
    }
}

// How much of each comb bin is the voice's: the music's level at a bin is read from the frames
// around where the comb leaves that bin free (instrument partials and noise stay put while the
// voice's harmonics move with its notes), and the comb keeps what rises over it, Wiener-style.
// A bin the comb never leaves keeps its whole share.
void musicUnderCombInto(std::vector<float> &shares, const std::vector<float> &combs, const std::vector<float> &power,
                        int threads)
{
    const int last = std::min(kBins - 1, int(kTopHz / kBinHz) + 2);
    // Each bin is read and written on its own: the bins are spread over the frame pool.
    spreadFrames(last + 1, threads, [&](int firstBin, int endBin) {
        std::vector<double> logPrefix(size_t(kFrames) + 1), freePrefix(size_t(kFrames) + 1);
        for (int k = firstBin; k < endBin; ++k) {
            bool any = false;
            for (int t = 0; t < kFrames; ++t) {
                const size_t at = size_t(t) * kBins + size_t(k);
                const bool free = combs[at] < 0.5f;
                any = any || !free;
                logPrefix[size_t(t) + 1] = logPrefix[size_t(t)] + (free ? std::log(double(power[at]) + 1e-20) : 0.0);
                freePrefix[size_t(t) + 1] = freePrefix[size_t(t)] + (free ? 1.0 : 0.0);
            }
            if (!any)
                continue;
            for (int t = 0; t < kFrames; ++t) {
                const size_t at = size_t(t) * kBins + size_t(k);
                if (combs[at] <= 0 || power[at] <= 0)
                    continue;
                size_t lo = size_t(std::max(0, t - kMusicReach)), hi = size_t(std::min(kFrames, t + kMusicReach + 1));
                double free = freePrefix[hi] - freePrefix[lo];
                if (free < kMusicFreeFrames) {
                    lo = 0;
                    hi = size_t(kFrames);
                    free = freePrefix[hi];
                    if (free < kMusicFreeFrames)
                        continue;
                }
                const double music = kMusicOver * std::exp((logPrefix[hi] - logPrefix[lo]) / free);
                shares[at] = float(shares[at] * std::clamp(1 - music / power[at], 0.0, 1.0));
            }
        }
    });
}

} // namespace

Result<StemFeatures> VoiceMusicSplitter::predict(const StemFeatures &input)
{
    const auto found = input.find(StemFeature::spec);
    if (found == input.end() || found->second.shape() != std::vector<qsizetype>{1, 4, kBins, kFrames})
        return Failure::of(ErrorKind::missingValue, QStringLiteral("the stem model needs spec"));
    const int threads = m_frameThreads > 0 ? m_frameThreads : framePoolWidth();

    // The window's spectrum, bin by bin as the model's arrays hold it (the mean of the two
    // channels), and its power frame by frame for the pitch analysis.
    std::vector<std::complex<float>> x(size_t(kFrames) * kBins);
    std::vector<float> power(x.size());
    // Bin by bin (and tile by tile) the work is independent: it is spread over the frame pool.
    withFloatElements(found->second, [&](const float *e, std::span<const qsizetype> s) {
        spreadFrames(kBins, threads, [&](int firstBin, int endBin) {
            for (int k = firstBin; k < endBin; ++k) {
                std::complex<float> *row = x.data() + size_t(k) * kFrames;
                for (int t = 0; t < kFrames; ++t) {
                    const qsizetype at = k * s[2] + t * s[3];
                    row[t] = {0.5f * (e[at] + e[at + 2 * s[1]]), 0.5f * (e[at + s[1]] + e[at + 3 * s[1]])};
                }
            }
        });
        return 0;
    });
    constexpr int kTile = 16;
    static_assert(kBins % kTile == 0);
    spreadFrames(kBins / kTile, threads, [&](int firstTile, int endTile) {
        for (int k0 = firstTile * kTile; k0 < endTile * kTile; k0 += kTile)
            for (int t = 0; t < kFrames; ++t)
                for (int k = k0; k < k0 + kTile; ++k)
                    power[size_t(t) * kBins + size_t(k)] = std::norm(x[size_t(k) * kFrames + size_t(t)]);
    });

    // The notes held across the seam with the window before, as that window knew them; and, for
    // the next window, those sounding where it starts.
    std::vector<VoicePitch::SeamNote> before;
    if (const auto seam = input.find(StemFeature::seamNotes); seam != input.end() && seam->second.shape().size() == 2 &&
                                                               seam->second.shape()[1] == kSeamFields)
        withFloatElements(seam->second, [&](const float *e, std::span<const qsizetype> s) {
            for (qsizetype i = 0; i < seam->second.shape()[0]; ++i)
                before.push_back({e[i * s[0]], int(std::lround(e[i * s[0] + s[1]])), e[i * s[0] + 2 * s[1]], e[i * s[0] + 3 * s[1]] > 0.5f});
            return 0;
        });
    VoicePitch pitch = VoicePitch::analyse(power, kFrames, kBins, kBinHz, VoicePitch::Judging::Trained, m_judge, before, StemEngine::kNextWindowFrame);
    carryNotesOverStrayFrames(pitch.f0, pitch.share, pitch.movement);

    // Where the voice is: its voiced frames and a short reach around them (consonants, breaths).
    std::vector<double> voiced(kFrames, 0.0);
    int lastVoiced = -1000;
    for (int t = 0; t < kFrames; ++t) {
        if (pitch.f0[size_t(t)] > 0)
            lastVoiced = t;
        voiced[size_t(t)] = std::max(0, t - lastVoiced);
    }
    std::vector<double> presence(kFrames, 0.0);
    std::vector<int> nextVoicedAt(kFrames, 0);
    int nextVoiced = 1000000;
    for (int t = kFrames - 1; t >= 0; --t) {
        if (pitch.f0[size_t(t)] > 0)
            nextVoiced = t;
        nextVoicedAt[size_t(t)] = nextVoiced;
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
        if (pitch.share[size_t(t)] < kConfidentShare)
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
    const std::vector<std::uint8_t> tonal = partialBins(power, threads);
    // What of each bin goes to the voice where music sounds beside it: the comb, less the
    // music's level under it, and the breath; nothing under the voice's pitch.
    std::vector<float> shares = combs;
    musicUnderCombInto(shares, combs, power, threads);
    // The voice's breath sounds in its voiced frames and in short gaps of its pitch inside a
    // phrase (a consonant, a breathy onset, a frame the pitch was lost in).
    std::vector<std::uint8_t> withinVoice(kFrames, 0);
    for (int t = 0; t < kFrames; ++t)
        withinVoice[size_t(t)] = std::max(voiced[size_t(t)], double(nextVoicedAt[size_t(t)] - t)) <= kBreathGap;
    breathInto(shares, power, tonal, pitch.f0, withinVoice);
    const std::vector<double> steady = steadyNoise(power, tonal, pitch.f0);
    hitsToMusic(shares, tonal, steady);
    // A breathy voice's breath: the voice's whatever the tracker's sureness, and so is the comb of
    // a pitch read inside it. An unsure pitch there is the voice's own: where the comb gave it
    // nothing it lost the voice more than a lost pitch would (the breath alone, without its
    // partials, reads as another note in the stem).
    std::vector<float> lostBreath;
    const std::vector<std::uint8_t> breathLost = lostBreathInto(lostBreath, power, tonal, combs, pitch.f0);
    if (!lostBreath.empty())
        hitsToMusic(lostBreath, tonal, steady);
    // Where no pitch is read inside that breath, the voice still sings: a tone on the line the rules
    // hear as a voice's and the trees turned down is the voice in unison with a struck note
    // (sung_between.h). Its comb is the voice's too, less the music read under it.
    std::vector<float> doubtedCombs;
    for (int t = 0; t < kFrames; ++t) {
        if (!breathLost[size_t(t)] || pitch.f0[size_t(t)] > 0 || pitch.doubted[size_t(t)] <= 0)
            continue;
        if (doubtedCombs.empty())
            doubtedCombs.assign(x.size(), 0.0f);
        combInto({doubtedCombs.data() + size_t(t) * kBins, size_t(kBins)}, pitch.doubted[size_t(t)], 0);
    }
    if (!doubtedCombs.empty()) {
        const std::vector<float> own = doubtedCombs;
        musicUnderCombInto(doubtedCombs, own, power, threads);
    }
    for (int t = 0; t < kFrames; ++t) {
        if (pitch.f0[size_t(t)] <= 0)
            continue;
        const int below = std::min(kBins, int(kBelowVoice * pitch.f0[size_t(t)] / kBinHz));
        std::fill_n(shares.begin() + qsizetype(size_t(t) * kBins), below, 0.0f);
    }
    const std::vector<double> confidentAround = around(confident, kEvidence), lowAround = around(lowOff, kEvidence);
    // Lasting partials off the voice's comb where its pitch clearly holds: an instrument's notes
    // beside it.
    std::vector<double> voicedPower(kFrames, 0.0), offPartials(kFrames, 0.0);
    for (int t = 0; t < kFrames; ++t) {
        if (pitch.f0[size_t(t)] <= 0 || pitch.share[size_t(t)] < kConfidentShare)
            continue;
        const float *p = power.data() + size_t(t) * kBins;
        const float *comb = combs.data() + size_t(t) * kBins;
        // A partial that lasts: on in the frames before and after as well (a voice's harmonics
        // off its own comb while its pitch moves come and go).
        const std::uint8_t *partial = tonal.data() + size_t(t) * kBins;
        const std::uint8_t *before = t > 0 ? partial - kBins : partial;
        const std::uint8_t *after = t + 1 < kFrames ? partial + kBins : partial;
        double sum = 0, off = 0;
        for (int k = 4; k < kBins; ++k) {
            sum += p[k];
            if (partial[k] && before[k] && after[k] && comb[k] < 0.5f)
                off += p[k];
        }
        voicedPower[size_t(t)] = sum;
        offPartials[size_t(t)] = off;
    }
    const std::vector<double> voicedAround = around(voicedPower, kEvidence), offAround = around(offPartials, kEvidence);

    // Per frame: with the voice alone everything near it is voice; with music beside it (steady
    // notes of instruments, partials off the voice's comb, or drums) only the voice's comb and
    // breath are. mask = alone + withMusic × comb.
    std::vector<float> alone(kFrames, 0.0f), withMusic(kFrames, 0.0f);
    std::vector<double> musicOf(kFrames, 0.0);
    double musicSum = 0, presentSum = 0;
    for (int t = 0; t < kFrames; ++t) {
        double steady = 0;
        for (int u = std::max(0, t - kEvidence); u <= std::min(kFrames - 1, t + kEvidence); ++u)
            steady = std::max(steady, double(pitch.steady[size_t(u)]));
        const double low = confidentAround[size_t(t)] > 0 ? lowAround[size_t(t)] / confidentAround[size_t(t)] : 0.0;
        const double off = voicedAround[size_t(t)] > 0 ? offAround[size_t(t)] / voicedAround[size_t(t)] : 0.0;
        musicOf[size_t(t)] = std::max(
            {smoothstep(low, 0.03, 0.1), smoothstep(steady, 0.15, 0.4), smoothstep(off, kOffPartialsFrom, kOffPartialsTo)});
        musicSum += presence[size_t(t)] * musicOf[size_t(t)];
        presentSum += presence[size_t(t)];
    }
    // Music heard through most of the window is there in its quieter moments too.
    const double windowMusic = presentSum > 0 ? musicSum / presentSum : 0.0;
    const double throughout = smoothstep(windowMusic, kWindowMusicFrom, kWindowMusicTo);
    // With music beside it, the voice takes its comb only as far as the tracker is sure of it:
    // an instrument's note taken for a voice's gives less of itself to the voice stem. With the
    // voice alone there is nothing else to give it to.
    // A voiced frame takes it from its own breath only: its reach ends at a gap in the pitch
    // longer than a breath's, so one note's sureness is not lent across a rest to the next.
    std::vector<double> sureNear(kFrames, 0.0);
    for (int t = 0; t < kFrames; ++t) {
        const bool voicedHere = pitch.f0[size_t(t)] > 0;
        for (int step : {-1, 1})
            for (int u = t, gap = 0; u >= 0 && u < kFrames && std::abs(u - t) <= kVoiceReach + kVoiceFade; u += step) {
                gap = pitch.f0[size_t(u)] > 0 ? 0 : gap + 1;
                if (voicedHere && gap > kBreathGap)
                    break;
                sureNear[size_t(t)] = std::max(sureNear[size_t(t)], double(pitch.sure[size_t(u)]));
            }
    }
    for (int t = 0; t < kFrames; ++t) {
        const double music = std::max(musicOf[size_t(t)], throughout);
        const double v = presence[size_t(t)];
        alone[size_t(t)] = float(v * (1 - music));
        withMusic[size_t(t)] = float(v * music * smoothstep(sureNear[size_t(t)], kSureFrom, kSureTo));
    }

    MultiArray specOut({1, 2, 4, kBins, kFrames});
    MultiArray waveOut({1, 2, 2, WindowDSP::length});
    const std::vector<qsizetype> &s = specOut.strides();
    float *out = specOut.floats();
    spreadFrames(kBins, threads, [&](int firstBin, int endBin) {
        std::vector<float> combRow(kFrames);
        for (int k = firstBin; k < endBin; ++k) {
            for (int t = 0; t < kFrames; ++t)
                combRow[size_t(t)] = shares[size_t(t) * kBins + size_t(k)];
            for (int t = 0; t < kFrames; ++t) {
                const std::complex<float> v = x[size_t(k) * kFrames + size_t(t)];
                float m = alone[size_t(t)] + withMusic[size_t(t)] * combRow[size_t(t)];
                if (breathLost[size_t(t)])
                    m = std::max({m, lostBreath[size_t(t) * kBins + size_t(k)],
                                  pitch.f0[size_t(t)] > 0      ? combRow[size_t(t)]
                                  : !doubtedCombs.empty() ? doubtedCombs[size_t(t) * kBins + size_t(k)]
                                                          : 0.0f});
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
    });
    StemFeatures output;
    output.emplace(StemFeature::specOut, std::move(specOut));
    output.emplace(StemFeature::waveOut, std::move(waveOut));
    if (!pitch.seam.empty()) {
        MultiArray seam({qsizetype(pitch.seam.size()), kSeamFields});
        float *e = seam.floats();
        for (const VoicePitch::SeamNote &n : pitch.seam)
            *e++ = float(n.cents), *e++ = float(n.began), *e++ = float(n.likelihood), *e++ = n.cameInUnder ? 1.0f : 0.0f;
        output.emplace(StemFeature::seamNotes, std::move(seam));
    }
    return output;
}

} // namespace vellory
