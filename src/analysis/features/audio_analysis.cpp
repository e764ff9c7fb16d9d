#include "analysis/features/audio_analysis_steps.h"

#include "analysis/features/note_changes.h"
#include "analysis/features/spectrum.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <utility>

namespace vellory::AudioAnalysis {

const std::array<double, 12> majorKeyProfile = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
const std::array<double, 12> minorKeyProfile = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

namespace {

constexpr int kTempoFrame = 1024;
constexpr int kTempoHop = 256;
constexpr int kKeyFrame = 8192;
constexpr int kKeyHop = 4096;
constexpr std::ptrdiff_t kMinSamples = 16384;
constexpr int kMinTempoFrames = 262;  // N − 1024 ≥ 66816
constexpr int kFirstLag = 13;
constexpr int kLagLimit = 176;        // 60 bpm at 256-sample frames is lag 86; twice that plus room
constexpr int kPeakLow = 28;          // 184.6 bpm
constexpr int kPeakHigh = 87;         // 59.4 bpm
constexpr double kBpmPerLag = 60.0 * kSampleRate / kTempoHop; // 5167.96875
// The confidence a kept tempo needs to be shown (analysis_result.cpp): below it the energy
// onsets leave the tempo unsure, and the note changes may be heard instead.
constexpr double kShownTempoConfidence = 1.6;

// The peak picking of tempoFromAutocorrelation, the bar weighed when `envelope` is given.
std::optional<Tempo> tempoFromPeaks(const std::vector<double> &ac, std::span<const float> envelope);

} // namespace

namespace {

// The samples scaled to a peak of 1, as the estimator hears them; empty for silence.
std::vector<float> scaledToPeak(std::span<const float> samples)
{
    // Decoders can hand over non-finite floats; they carry no sound and must not reach the numbers.
    std::vector<float> copy(samples.begin(), samples.end());
    float peak = 0;
    for (float &x : copy) {
        if (!std::isfinite(x))
            x = 0;
        peak = std::max(peak, std::fabs(x));
    }
    if (peak <= 0.00001f)
        return {};
    const float scale = 1.0f / peak;
    for (float &x : copy)
        x *= scale;
    return copy;
}

} // namespace

Estimate estimate(std::span<const float> samples)
{
    Estimate out;
    const std::vector<float> copy = scaledToPeak(samples);
    if (copy.empty())
        return out;

    if (const auto t = tempo(copy)) {
        out.bpm = t->bpm;
        out.tempoConfidence = t->confidence;
        out.strengthHalf = t->strengthHalf;
        out.strengthDouble = t->strengthDouble;
    }
    if (const auto k = key(copy)) {
        out.key = k->key;
        out.keyConfidence = k->confidence;
        out.keyClarity = k->clarity;
    }
    return out;
}

namespace {

// A flux's envelope: above its local mean over about one second, smoothed over three frames.
std::vector<float> tempoEnvelopeOf(const std::vector<float> &flux)
{
    const int n = static_cast<int>(flux.size());
    std::vector<double> prefix(n + 1, 0.0);
    for (int k = 0; k < n; ++k)
        prefix[k + 1] = prefix[k] + flux[k];
    std::vector<float> env(n);
    for (int k = 0; k < n; ++k) {
        const int lo = std::max(0, k - 43);
        const int hi = std::min(k + 43, n - 1);
        const double mean = (prefix[hi + 1] - prefix[lo]) / (hi - lo + 1);
        env[k] = static_cast<float>(std::max(0.0, flux[k] - mean));
    }
    std::vector<float> s(n);
    s[0] = env[0];
    s[n - 1] = env[n - 1];
    for (int k = 1; k + 1 < n; ++k)
        s[k] = 0.25f * env[k - 1] + 0.5f * env[k] + 0.25f * env[k + 1];
    return s;
}

// The energy onsets' envelope, and the low log levels of every frame, kept for the note changes.
struct TempoEnvelopes
{
    std::vector<float> onsets;
    std::vector<float> lowLevels; // NoteChangeFlux::kTopBin + 1 a frame
};

// Frames of the samples as the tempo reads them; 0 under about 3 s of sound, too few frames for the
// slowest tempo to repeat.
int tempoFrames(std::span<const float> x)
{
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(x.size());
    if (N < kMinSamples || N - kTempoFrame < 66816)
        return 0;
    const int n = static_cast<int>((N - kTempoFrame) / kTempoHop + 1);
    return n < kMinTempoFrames ? 0 : n;
}

// Hands `frame` each of the n frames' log-compressed magnitudes with the frame before's (zeros
// before the first), as the spectral flux reads them.
template <typename Frame>
void forEachTempoFrame(std::span<const float> x, int n, Frame &&frame)
{
    Spectrum spectrum(kTempoFrame);
    constexpr int bins = kTempoFrame / 2;
    std::vector<float> mags(bins), logs(bins), previous(bins, 0.0f);
    for (int k = 0; k < n; ++k) {
        spectrum.magnitudes(x.data() + static_cast<std::ptrdiff_t>(k) * kTempoHop, mags.data());
        for (int b = 0; b < bins; ++b)
            logs[b] = std::log1p(mags[b] * 0.9765625f);
        frame(k, std::as_const(logs), std::as_const(previous));
        std::swap(logs, previous);
    }
}

TempoEnvelopes tempoEnvelopes(std::span<const float> x)
{
    const int n = tempoFrames(x);
    if (n == 0)
        return {};

    // Spectral flux of log-compressed magnitudes.
    constexpr int bins = kTempoFrame / 2;
    constexpr int lows = NoteChangeFlux::kTopBin + 1;
    std::vector<float> flux(n, 0.0f);
    TempoEnvelopes out;
    out.lowLevels.resize(static_cast<std::size_t>(n) * lows);
    forEachTempoFrame(x, n, [&](int k, const std::vector<float> &logs, const std::vector<float> &previous) {
        if (k > 0) {
            float sum = 0;
            for (int b = 0; b < bins; ++b)
                sum += std::max(0.0f, logs[b] - previous[b]);
            flux[k] = sum;
        }
        std::copy_n(logs.begin(), lows, out.lowLevels.begin() + static_cast<std::ptrdiff_t>(k) * lows);
    });
    out.onsets = tempoEnvelopeOf(flux);
    return out;
}

std::vector<float> noteChangesOf(const TempoEnvelopes &envelopes)
{
    constexpr int lows = NoteChangeFlux::kTopBin + 1;
    const std::size_t n = envelopes.lowLevels.size() / lows;
    if (n == 0)
        return {};
    std::vector<float> changes(n);
    NoteChangeFlux flux;
    for (std::size_t k = 0; k < n; ++k)
        changes[k] = flux.next(envelopes.lowLevels.data() + k * lows);
    return tempoEnvelopeOf(changes);
}

} // namespace

std::vector<float> onsetEnvelope(std::span<const float> x) { return tempoEnvelopes(x).onsets; }

std::vector<float> attackEnvelope(std::span<const float> x)
{
    const int n = tempoFrames(x);
    if (n == 0)
        return {};
    // Bins of 21.5 Hz: under 500 Hz, 500 Hz to 2 kHz, 2 to 5 kHz, and above.
    constexpr std::array<int, 5> edges = {1, 23, 93, 232, kTempoFrame / 2};
    std::array<std::vector<float>, 4> flux;
    for (std::vector<float> &f : flux)
        f.assign(n, 0.0f);
    forEachTempoFrame(x, n, [&](int k, const std::vector<float> &logs, const std::vector<float> &previous) {
        if (k == 0)
            return;
        for (std::size_t band = 0; band < flux.size(); ++band) {
            float sum = 0;
            for (int b = edges[band]; b < edges[band + 1]; ++b)
                sum += std::max(0.0f, logs[b] - previous[b]);
            flux[band][k] = sum;
        }
    });
    // Each band's envelope over its own mean, so that no band's loudness outweighs another's; a
    // band that never rises leaves nothing to agree with.
    std::vector<double> product(n, 0.0);
    for (std::size_t band = 0; band < flux.size(); ++band) {
        const std::vector<float> env = tempoEnvelopeOf(flux[band]);
        const double mean = std::accumulate(env.begin(), env.end(), 0.0) / n;
        if (!(mean > 0))
            return {};
        for (int k = 0; k < n; ++k)
            product[k] += std::log(env[k] / mean + 1e-3);
    }
    std::vector<float> attacks(n);
    for (int k = 0; k < n; ++k)
        attacks[k] = static_cast<float>(std::exp(product[k] / double(flux.size())));
    return attacks;
}

std::vector<float> noteChangeEnvelope(std::span<const float> x) { return noteChangesOf(tempoEnvelopes(x)); }

std::optional<Tempo> tempo(std::span<const float> x)
{
    const TempoEnvelopes envelopes = tempoEnvelopes(x);
    std::optional<Tempo> heard = tempoFromEnvelope(envelopes.onsets);
    if (heard && heard->confidence >= kShownTempoConfidence)
        return heard;
    return tempoFromBothEnvelopes(envelopes.onsets, noteChangesOf(envelopes));
}

std::optional<Tempo> tempoFromBothEnvelopes(std::span<const float> onsets, std::span<const float> noteChanges)
{
    const std::optional<Tempo> heard = tempoFromEnvelope(onsets);
    if (heard && heard->confidence >= kShownTempoConfidence)
        return heard;
    const std::optional<Tempo> changes = tempoFromEnvelope(noteChanges);
    if (!changes || !heard)
        return changes ? changes : heard;
    if (!(changes->confidence > heard->confidence))
        return heard;
    // The surer note changes, unless the onsets deny their beat (audio_analysis_steps.h).
    const double onsetsThere = repetitionAt(onsets, changes->bpm);
    const bool denied = onsetsThere < 1 &&
                        heard->confidence + repetitionAt(noteChanges, heard->bpm) > changes->confidence + onsetsThere;
    return denied ? heard : changes;
}

namespace {

// Autocorrelation of a smoothed envelope: min(n/2, 176) + 2 entries, lags below 13 zero.
std::vector<double> envelopeAutocorrelation(std::span<const float> s)
{
    const int n = static_cast<int>(s.size());
    const int maxLag = std::min(n / 2, kLagLimit);
    std::vector<double> ac(maxLag + 2, 0.0);
    for (int m = kFirstLag; m <= maxLag; ++m) {
        const float *a = s.data();
        const float *b = s.data() + m;
        const int count = n - m;
        float p0 = 0, p1 = 0, p2 = 0, p3 = 0;
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            p0 += a[i] * b[i];
            p1 += a[i + 1] * b[i + 1];
            p2 += a[i + 2] * b[i + 2];
            p3 += a[i + 3] * b[i + 3];
        }
        for (; i < count; ++i)
            p0 += a[i] * b[i];
        ac[m] = (p0 + p1) + (p2 + p3);
    }
    return ac;
}

// G of the tempo: the autocorrelation's mean over the lags 28 … 87.
double meanOfTheTempoRange(const std::vector<double> &ac)
{
    double G = 0;
    for (int L = kPeakLow; L <= kPeakHigh; ++L)
        G += ac[L];
    return G / (kPeakHigh - kPeakLow + 1);
}

} // namespace

std::optional<Tempo> tempoFromEnvelope(std::span<const float> s)
{
    if (static_cast<int>(s.size()) < kMinTempoFrames)
        return std::nullopt;
    return tempoFromPeaks(envelopeAutocorrelation(s), s);
}

double repetitionAt(std::span<const float> envelope, double bpm)
{
    if (static_cast<int>(envelope.size()) < kMinTempoFrames || !(bpm > 0))
        return 0;
    const std::vector<double> ac = envelopeAutocorrelation(envelope);
    return tempoStrength(kBpmPerLag / bpm, ac, meanOfTheTempoRange(ac));
}

Estimate attackTempo(std::span<const float> samples)
{
    Estimate out;
    const std::vector<float> copy = scaledToPeak(samples);
    if (copy.empty())
        return out;
    if (const std::optional<Tempo> t = tempoFromEnvelope(attackEnvelope(copy))) {
        out.bpm = t->bpm;
        out.tempoConfidence = t->confidence;
        out.strengthHalf = t->strengthHalf;
        out.strengthDouble = t->strengthDouble;
    }
    return out;
}

BeatStrength beatStrengthAt(std::span<const float> samples, double bpm)
{
    const std::vector<float> copy = scaledToPeak(samples);
    if (copy.empty() || !(bpm > 0))
        return {};
    const TempoEnvelopes envelopes = tempoEnvelopes(copy);
    const std::vector<float> changes = noteChangesOf(envelopes);
    const double lag = kBpmPerLag / bpm;
    BeatStrength out;
    for (const std::vector<float> *envelope : {&envelopes.onsets, &changes}) {
        if (static_cast<int>(envelope->size()) < kMinTempoFrames)
            continue;
        const std::vector<double> ac = envelopeAutocorrelation(*envelope);
        const double G = meanOfTheTempoRange(ac);
        if (!(G > 0))
            continue;
        const double there = tempoStrength(lag, ac, G);
        if (there > out.confidence)
            out = {there, tempoStrength(2 * lag, ac, G), tempoStrength(lag / 2, ac, G)};
    }
    return out;
}

namespace {

// A peak of the autocorrelation at integer lag `at`, refined to a fractional lag.
double refinedTempoLag(const std::vector<double> &ac, int at)
{
    const double a = ac[at - 1], b = ac[at], c = ac[at + 1];
    const double d = a - 2 * b + c;
    return at + (d == 0 ? 0.0 : std::clamp(0.5 * (a - c) / d, -0.5, 0.5));
}

double tempoPeakSum(const std::vector<double> &ac, int at) { return ac[at - 1] + ac[at] + ac[at + 1]; }

// The chosen peak `best` or its 3:2 or 2:3 neighbour, whichever the metre weighs heaviest
// (audio_analysis_steps.h, barRepetition).
int tempoPeakOnTheBeat(const std::vector<double> &ac, int best, std::span<const float> envelope)
{
    const double lag = refinedTempoLag(ac, best);
    double heaviest = tempoPeakSum(ac, best) + barRepetition(envelope, lag);
    int chosen = best;
    for (const double ratio : {1.5, 1 / 1.5}) {
        // The neighbour's own peak: the highest local peak within two lags of the ratio.
        const long long around = std::llround(lag * ratio);
        int peak = -1;
        for (long long L = std::max<long long>(kPeakLow, around - 2); L <= std::min<long long>(kPeakHigh, around + 2); ++L)
            if (ac[L] >= ac[L - 1] && ac[L] >= ac[L + 1] && (peak < 0 || ac[L] > ac[peak]))
                peak = static_cast<int>(L);
        // One the autocorrelation barely hears is no rival, nor one outside the tempo range.
        if (peak < 0 || tempoPeakSum(ac, peak) < 0.5 * tempoPeakSum(ac, best))
            continue;
        const double bpm = kBpmPerLag / refinedTempoLag(ac, peak);
        if (bpm < 60 || bpm > 180)
            continue;
        // Its bars are counted from the chosen lag, so that a bar both metres share reads the same.
        const double weight = tempoPeakSum(ac, peak) + barRepetition(envelope, lag * ratio);
        if (weight > heaviest) {
            heaviest = weight;
            chosen = peak;
        }
    }
    return chosen;
}

// Chords struck every two beats with nothing in between (a piano's half notes) repeat only past
// the range, and the range's best peak is then some syllable's or noise's. The strongest peak
// past the range (three-lag sums), when it outweighs `best` and no pulse of the range explains it,
// is taken for a bar of two beats; none otherwise.
std::optional<int> tempoBarOfTwoBeats(const std::vector<double> &ac, int best)
{
    const int maxLag = static_cast<int>(ac.size()) - 2;
    int bar = -1;
    for (int L = kPeakHigh + 1; L <= maxLag; ++L)
        if (ac[L] >= ac[L - 1] && ac[L] >= ac[L + 1] && (bar < 0 || tempoPeakSum(ac, L) > tempoPeakSum(ac, bar)))
            bar = L;
    if (bar < 0 || !(tempoPeakSum(ac, bar) > tempoPeakSum(ac, best)))
        return std::nullopt;
    // A repetition at a whole number of half beats, or of the finest pulse the autocorrelation
    // hears (its shortest peak at least half as high as the beat's), is that pulse's own.
    double pulse = refinedTempoLag(ac, best);
    for (int L = kFirstLag + 1; L < best; ++L)
        if (ac[L] >= ac[L - 1] && ac[L] >= ac[L + 1] && tempoPeakSum(ac, L) >= 0.5 * tempoPeakSum(ac, best)) {
            pulse = refinedTempoLag(ac, L);
            break;
        }
    const double barLag = refinedTempoLag(ac, bar);
    for (const double step : {refinedTempoLag(ac, best) / 2, pulse})
        for (int k = 2; k * step <= barLag + 2; ++k)
            if (std::fabs(barLag - k * step) <= 2)
                return std::nullopt;
    return bar;
}

std::optional<Tempo> tempoFromPeaks(const std::vector<double> &ac, std::span<const float> envelope)
{
    if (ac.size() < std::size_t(kPeakHigh + 2))
        return std::nullopt;
    const double G = meanOfTheTempoRange(ac);
    if (!(G > 0))
        return std::nullopt;

    // Strongest local peak by its three-lag sum; the faster tempo wins a tie.
    int best = -1;
    double bestSum = 0;
    for (int L = kPeakLow; L <= kPeakHigh; ++L) {
        if (ac[L] >= ac[L - 1] && ac[L] >= ac[L + 1]) {
            const double sum = tempoPeakSum(ac, L);
            if (best < 0 || sum > bestSum) {
                best = L;
                bestSum = sum;
            }
        }
    }
    if (best < 0)
        return std::nullopt;
    // Weighed before the range check: a beat of 89 bpm loses its peak to one and a half beats
    // at lag 87, which refines to under 60 bpm.
    if (!envelope.empty())
        best = tempoPeakOnTheBeat(ac, best, envelope);

    double lag = refinedTempoLag(ac, best);
    double height = tempoPeakSum(ac, best);
    if (!envelope.empty())
        if (const auto bar = tempoBarOfTwoBeats(ac, best); bar && kBpmPerLag / (refinedTempoLag(ac, *bar) / 2) >= 60) {
            lag = refinedTempoLag(ac, *bar) / 2;
            height = tempoPeakSum(ac, *bar);
        }
    const double bpm = kBpmPerLag / lag;
    if (bpm < 60 || bpm > 180)
        return std::nullopt;

    Tempo t;
    t.bpm = bpm;
    t.confidence = height / (3 * G);
    t.strengthHalf = tempoStrength(2 * lag, ac, G);
    t.strengthDouble = tempoStrength(lag / 2, ac, G);
    return t;
}

} // namespace

std::optional<Tempo> tempoFromAutocorrelation(const std::vector<double> &ac) { return tempoFromPeaks(ac, {}); }

double barRepetition(std::span<const float> envelope, double lag)
{
    const int n = static_cast<int>(envelope.size());
    const auto product = [&](long long m) {
        double sum = 0;
        for (long long i = 0; i + m < n; ++i)
            sum += double(envelope[i]) * envelope[i + m];
        return sum;
    };
    // A memo too short to hold two of the slowest beat's bars of four leaves a long bar only a
    // part of itself to repeat over, so its sum says little of how alike the bars are: there each
    // bar is read per pair of frames, as far as a beat of the envelope still overlaps. Otherwise
    // lags past half the envelope repeat too little of it to count, and the sums stand as they
    // are, which leaves an even pulse's shorter bar ahead.
    const bool fewBars = n < 2 * 4 * kPeakHigh;
    const long long last = fewBars ? n - std::llround(lag) : n / 2;
    double best = 0;
    for (int beats = 2; beats <= 4; ++beats) {
        const long long around = std::llround(beats * lag);
        for (long long m = around - 2; m <= around + 2 && m + 1 <= last; ++m)
            if (m >= 2) {
                const double sum = product(m - 1) + product(m) + product(m + 1);
                best = std::max(best, fewBars ? sum * double(n) / double(n - m) : sum);
            }
    }
    return best;
}

double tempoStrength(double lag, const std::vector<double> &ac, double mean)
{
    const int maxLag = static_cast<int>(ac.size()) - 2;
    const long long i = std::llround(lag);
    if (i <= 2 || i + 2 >= maxLag || !(mean > 0))
        return 0;
    double best = 0;
    for (long long j = i - 1; j <= i + 1; ++j)
        best = std::max(best, std::max(0.0, ac[j - 1] + ac[j] + ac[j + 1]));
    return best / (3 * mean);
}

std::optional<std::array<double, 12>> chroma(std::span<const float> x)
{
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(x.size());
    if (N < kMinSamples)
        return std::nullopt;

    // Bins of notes C3 … B6 (48 … 95).
    constexpr int bins = kKeyFrame / 2;
    const auto [noteOf, first, last] = noteBins(kKeyFrame, kSampleRate, 48, 95);

    Spectrum spectrum(kKeyFrame);
    std::vector<float> mags(bins);
    std::array<double, 12> sums{};
    const std::ptrdiff_t frames = (N - kKeyFrame) / kKeyHop + 1;
    for (std::ptrdiff_t k = 0; k < frames; ++k) {
        spectrum.magnitudes(x.data() + k * kKeyHop, mags.data());
        std::array<float, 96> notes{};
        for (int b = first; b <= last; ++b) {
            const float m = mags[b];
            float &slot = notes[noteOf[b]];
            if (m > slot && m >= mags[b - 1] && m >= mags[b + 1])
                slot = m;
        }
        for (int note = 48; note <= 95; ++note)
            sums[note % 12] += notes[note];
    }
    return sums;
}

std::optional<KeyFound> key(std::span<const float> samples)
{
    const auto c = chroma(samples);
    if (!c)
        return std::nullopt;
    return keyFromChroma(*c);
}

std::optional<KeyFound> keyFromChroma(const std::array<double, 12> &profile)
{
    const std::array<double, 12> *c = &profile;
    const double mean = std::accumulate(c->begin(), c->end(), 0.0) / 12.0;
    if (!(mean > 0))
        return std::nullopt;
    double var = 0;
    for (double v : *c)
        var += (v - mean) * (v - mean);
    const double clarity = std::sqrt(var / 12.0) / mean;

    auto pearson = [&](const std::array<double, 12> &profile, int tonic) {
        double pm = 0;
        for (double p : profile)
            pm += p;
        pm /= 12.0;
        double sxy = 0, sxx = 0, syy = 0;
        for (int i = 0; i < 12; ++i) {
            const double dx = (*c)[i] - mean;
            const double dy = profile[((i - tonic) % 12 + 12) % 12] - pm;
            sxy += dx * dy;
            sxx += dx * dx;
            syy += dy * dy;
        }
        if (!(sxx > 0) || !(syy > 0))
            return 0.0;
        return sxy / std::sqrt(sxx * syy);
    };

    struct Candidate
    {
        MusicalKey key;
        double score;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(24);
    for (int t = 0; t < 12; ++t) {
        candidates.push_back({{t, false}, pearson(majorKeyProfile, t)});
        candidates.push_back({{t, true}, pearson(minorKeyProfile, t)});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.score > b.score; });
    KeyFound found;
    found.key = candidates[0].key;
    found.confidence = std::max(0.0, candidates[0].score - candidates[1].score);
    found.clarity = clarity;
    return found;
}

} // namespace vellory::AudioAnalysis
