/*
 * Measures audio files and sample buffers so that tests can compare the results with what a
 * fixture claims. Frequency measurements share one FFT: `spectra` cuts a stretch into overlapping
 * windows and hands each power spectrum to a visitor, which `chroma` and `energyAbove` use to add
 * up their totals. Two measurements work in two steps, as `strongestKey` takes a chroma and
 * `tempoBetween` takes the curve from `onsetStrength`. `pitchAt` compares the waveform with itself
 * and needs no spectrum. Samples are taken to be mono at kMusicRate, and no state is kept between
 * calls.
 */
#include "signal_checks.h"

#include "fixtures/musical_fixtures.h"

#include <QProcess>
#include <cmath>
#include <complex>

namespace vellory::fixtures::checks {

namespace {

constexpr double kPi = 3.14159265358979323846;
// A power of two, as the FFT requires. At 44.1 kHz a frame lasts 0.37 s and a bin is 2.7 Hz wide,
// narrower than the 3.6 Hz between semitones at 60 Hz.
constexpr int kFrame = 16384;

// In-place radix-2 transform without scaling. The size must be a power of two.
void fft(std::vector<std::complex<double>> &a)
{
    const size_t n = a.size();
    // Puts the values in bit-reversed order, with `j` counting in reversed bits. For n = 8 this
    // swaps 1 with 4 and 3 with 6; the i < j test keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(a[i], a[j]);
    }
    // Joins transforms of half the length into ones of length `len`, doubling until the whole
    // array is one transform.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wn = 1;
            for (size_t k = 0; k < len / 2; ++k, wn *= w) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wn;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// Calls `visit(power)` with the power of bins 0 … kFrame/2 of every frame between two
// sample indices (bin k is k × rate / kFrame Hz).
template <typename Visit>
void spectra(const std::vector<float> &samples, size_t begin, size_t end, Visit visit)
{
    // Both buffers are reused for each frame, so a visitor must not keep a reference to the power
    // it is given.
    std::vector<std::complex<double>> frame(kFrame);
    std::vector<double> power(kFrame / 2 + 1);
    // Frames overlap by half, and one that would run past `end` is dropped. A stretch shorter than
    // one frame therefore visits nothing.
    for (size_t start = begin; start + kFrame <= end; start += kFrame / 2) {
        for (int i = 0; i < kFrame; ++i)
            frame[size_t(i)] = samples[start + size_t(i)] * (0.5 - 0.5 * std::cos(2 * kPi * i / (kFrame - 1)));
        fft(frame);
        for (int k = 0; k <= kFrame / 2; ++k)
            power[size_t(k)] = std::norm(frame[size_t(k)]);
        visit(power);
    }
}

constexpr double binHz(int k) { return double(k) * kMusicRate / kFrame; }

} // namespace

QMap<QString, QString> probe(const QString &path)
{
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                              "stream=codec_name,sample_rate,channels:format=duration", "-of", "default=nw=1", path});
    QMap<QString, QString> fields;
    // Waiting also fails when ffprobe cannot be started, so a missing tool looks the same as a
    // refused file.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return fields;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            fields[line.left(eq)] = line.mid(eq + 1).trimmed();
    }
    return fields;
}

std::array<double, 12> chroma(const std::vector<float> &samples, double from, double to)
{
    std::array<double, 12> bins{};
    // Both ends are clamped to the samples there are, so a range past the end is empty and gives
    // all zeros.
    const size_t begin = std::min(samples.size(), size_t(std::max(0.0, from) * kMusicRate));
    const size_t end = to > 0 ? std::min(samples.size(), size_t(to * kMusicRate)) : samples.size();
    // Only spectral peaks within 40 dB of the frame's strongest count, so that window
    // leakage and the noise floor stay out of the neighbouring pitch classes.
    spectra(samples, begin, end, [&](const std::vector<double> &power) {
        const double floor = *std::max_element(power.begin(), power.end()) * 1e-4;
        for (int k = 1; k + 1 < int(power.size()); ++k) {
            const double p = power[size_t(k)];
            // Strictly above the left neighbour but only as high as the right one, so a flat top
            // two bins wide counts once.
            if (binHz(k) < 60 || binHz(k) > 2000 || p < floor || p <= power[size_t(k - 1)] || p < power[size_t(k + 1)])
                continue;
            // Rounds to the nearest semitone: bin 163 is about 438.7 Hz, giving MIDI 69 and pitch
            // class 9, an A.
            const int midi = int(std::lround(69 + 12 * std::log2(binHz(k) / 440.0)));
            bins[size_t(((midi % 12) + 12) % 12)] += std::sqrt(p);
        }
    });
    double sum = 0;
    for (double b : bins)
        sum += b;
    // Silence has no peaks and stays all zeros instead of being divided by zero.
    if (sum > 0)
        for (double &b : bins)
            b /= sum;
    return bins;
}

std::pair<int, bool> strongestKey(const std::array<double, 12> &c)
{
    static const double major[12] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09, 2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
    static const double minor[12] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53, 2.54, 4.75, 3.98, 2.69, 3.34, 3.17};
    // Pearson correlation of the chroma with a profile turned so that its first entry falls on the
    // tonic. For tonic 9, pitch class 9 reads entry 0 and pitch class 0 reads entry 3.
    auto correlate = [&](const double *profile, int tonic) {
        double mp = 0, mc = 0;
        for (int i = 0; i < 12; ++i) {
            mp += profile[i] / 12;
            mc += c[size_t(i)] / 12;
        }
        double num = 0, dp = 0, dc = 0;
        for (int i = 0; i < 12; ++i) {
            const double p = profile[((i - tonic) % 12 + 12) % 12] - mp, x = c[size_t(i)] - mc;
            num += p * x;
            dp += p * p;
            dc += x * x;
        }
        return num / std::sqrt(dp * dc);
    };
    std::pair<int, bool> best{0, false};
    // Below the lowest possible correlation of -1, so the first real score wins. A silent chroma
    // scores NaN, which never compares greater, and leaves C major as the answer.
    double bestScore = -2;
    for (int tonic = 0; tonic < 12; ++tonic) {
        for (bool isMinor : {false, true}) {
            const double score = correlate(isMinor ? minor : major, tonic);
            if (score > bestScore) {
                bestScore = score;
                best = {tonic, isMinor};
            }
        }
    }
    return best;
}

std::optional<std::pair<double, double>> pitchAt(const std::vector<float> &samples, double at)
{
    // The longest lag sets the lowest pitch, 60 Hz, which is 735 samples at 44.1 kHz.
    const int window = 2048, maxLag = kMusicRate / 60;
    const long start = long(at * kMusicRate) - window / 2;
    // The window is compared with a copy shifted by up to maxLag, so that many samples must follow
    // it as well.
    if (start < 0 || size_t(start + window + maxLag) > samples.size())
        return std::nullopt;
    std::vector<double> d(size_t(maxLag) + 1, 0.0);
    // Sum of squared differences between the window and itself `lag` samples later; it falls
    // towards zero when the lag is a whole period.
    for (int lag = 1; lag <= maxLag; ++lag) {
        double sum = 0;
        for (int i = 0; i < window; ++i) {
            const double diff = samples[size_t(start + i)] - samples[size_t(start + i + lag)];
            sum += diff * diff;
        }
        d[size_t(lag)] = sum;
    }
    // Cumulative-mean normalised difference; the first dip under the threshold is the period.
    double running = 0;
    std::vector<double> norm(d.size(), 1.0);
    for (int lag = 1; lag <= maxLag; ++lag) {
        running += d[size_t(lag)];
        // Divides by the mean difference over the lags so far, which keeps very short lags from
        // looking like a match. Silence stays at 1 and so yields no pitch.
        norm[size_t(lag)] = running > 0 ? d[size_t(lag)] * lag / running : 1.0;
    }
    const int minLag = kMusicRate / 2500;
    for (int lag = minLag; lag < maxLag; ++lag) {
        if (norm[size_t(lag)] < 0.1) {
            // Walks down to the bottom of this dip. Taking the first dip and not the deepest
            // avoids twice the period, which matches as well but reads an octave low.
            while (lag + 1 < maxLag && norm[size_t(lag + 1)] < norm[size_t(lag)])
                ++lag;
            const double a = norm[size_t(lag - 1)], b = norm[size_t(lag)], c = norm[size_t(lag + 1)];
            const double denominator = a - 2 * b + c;
            // A parabola through the three points finds the minimum between samples. Near a lag of
            // 20, a whole sample would be a step of about 85 cents.
            const double shift = denominator != 0 ? 0.5 * (a - c) / denominator : 0.0;
            return std::make_pair(kMusicRate / (lag + shift), b);
        }
    }
    return std::nullopt;
}

std::vector<double> onsetStrength(const std::vector<float> &samples)
{
    // Spectral flux: a steady tone adds nothing whatever its phase; a new sound adds a lot.
    const int frame = 1024;
    std::vector<double> window(frame);
    for (int i = 0; i < frame; ++i)
        window[size_t(i)] = 0.5 - 0.5 * std::cos(2 * kPi * i / (frame - 1));
    // Starting from silence makes whatever sounds in the first frame count as new.
    std::vector<double> previous(frame / 2, 0.0), flux;
    std::vector<std::complex<double>> bins(frame);
    // Frames are centred on their hop, so that frame h describes the time h × hop.
    for (long centre = 0; centre + frame / 2 <= long(samples.size()); centre += kOnsetHop) {
        for (int i = 0; i < frame; ++i) {
            const long at = centre - frame / 2 + i;
            // The first frames reach back before the file, where zeros stand in.
            bins[size_t(i)] = at >= 0 ? samples[size_t(at)] * window[size_t(i)] : 0.0;
        }
        fft(bins);
        double sum = 0;
        for (int k = 1; k < frame / 2; ++k) {
            const double magnitude = std::log1p(100 * std::abs(bins[size_t(k)]));
            // Only bins that grow add to the sum, so a note dying away is not an onset.
            sum += std::max(0.0, magnitude - previous[size_t(k)]);
            previous[size_t(k)] = magnitude;
        }
        flux.push_back(sum);
    }
    return flux;
}

double tempoBetween(const std::vector<double> &onsets, double minBpm, double maxBpm)
{
    const double hopsPerSecond = double(kMusicRate) / kOnsetHop;
    // Converts the tempo limits to lags in hops, with the fast limit giving the short lag. For 84
    // to 168 BPM at 44.1 kHz these are 247 and 123.
    const size_t shortest = size_t(60.0 / maxBpm * hopsPerSecond), longest = size_t(60.0 / minBpm * hopsPerSecond) + 1;
    double best = -1;
    double bestLag = 0;
    std::vector<double> score(longest + 2, 0.0);
    // Scores one extra lag at each end, because the parabola below needs both neighbours.
    for (size_t lag = shortest - 1; lag <= longest + 1 && lag < onsets.size(); ++lag) {
        double sum = 0;
        for (size_t i = lag; i < onsets.size(); ++i)
            sum += onsets[i] * onsets[i - lag];
        // The mean per pair, since longer lags have fewer pairs to add up.
        score[lag] = sum / double(onsets.size() - lag);
    }
    for (size_t lag = shortest; lag <= longest && lag + 1 < score.size(); ++lag) {
        if (score[lag] > best) {
            best = score[lag];
            const double a = score[lag - 1], b = score[lag], c = score[lag + 1];
            const double denominator = a - 2 * b + c;
            bestLag = double(lag) + (denominator != 0 ? 0.5 * (a - c) / denominator : 0.0);
        }
    }
    return bestLag > 0 ? 60.0 * hopsPerSecond / bestLag : 0.0;
}

double energyAbove(const std::vector<float> &samples, double hz)
{
    double above = 0, total = 0;
    spectra(samples, 0, samples.size(), [&](const std::vector<double> &power) {
        // Bin 0 is left out of both sums, so a constant offset does not count as low-frequency
        // energy.
        for (int k = 1; k < int(power.size()); ++k) {
            total += power[size_t(k)];
            if (binHz(k) > hz)
                above += power[size_t(k)];
        }
    });
    return total > 0 ? above / total : 0.0;
}

} // namespace vellory::fixtures::checks
