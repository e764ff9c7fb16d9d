/*
 * Extracts a melody and chord changes from mono samples, and renders notes and chords as samples
 * that can be fed back in. makeNotes takes the frame-by-frame frequencies of pitchTrack and groups
 * steady stretches into notes. makeChords folds spectra into twelve pitch classes, sums them over
 * each beat, has chordOfChroma name the beat, and keeps chords that hold for two beats or more.
 * Frame sizes and bin widths assume 11025 samples per second, so input at another rate would shift
 * the pitches and timings.
 */
#include "analysis/features/memo_features.h"

#include "analysis/features/spectrum.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vellory {

namespace {

constexpr int kPitchFrame = 2048;
// 110 samples last about 0.00998 s, which makeNotes rounds to 0.01 s per frame.
constexpr int kPitchHop = 110;
// Steps of 10 cents up from 60 Hz; the last one, 4870 cents up, lies just under 1000 Hz.
constexpr int kGridSize = 488;
constexpr int kHarmonics = 8;
constexpr double kPitchBinHz = 11025.0 / 2048.0;
constexpr int kChordFrame = 4096;
constexpr int kChordHop = 1024;
constexpr double kChordHopSeconds = 1024.0 / 11025.0;

// Needs at least one value. With an even count it gives the upper of the two middle values; the
// copy leaves the caller's order alone.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double midiOf(double hz) { return 69 + 12 * std::log2(hz / 440); }

} // namespace

const QSet<QString> &voiceLabels()
{
    static const QSet<QString> labels{QStringLiteral("Humming"), QStringLiteral("Vocals"), QStringLiteral("Whistling")};
    return labels;
}

// Sums the weighted strength of up to eight harmonics for every grid pitch and takes the
// strongest. Frames without a clear pitch stay in the list as empty entries, so an index always
// stands for a time.
std::vector<std::optional<double>> MemoFeatures::pitchTrack(const std::vector<float> &samples)
{
    std::vector<std::optional<double>> track;
    if (samples.size() < 4097)
        return track;
    // The harmonic bins of every grid pitch, made once per call.
    std::array<double, kGridSize> grid;
    // −1 marks harmonics above the spectrum. They come last in a pitch's row, so the summing loop
    // can stop at the first one.
    std::vector<int> bins(kGridSize * kHarmonics, -1);
    for (int g = 0; g < kGridSize; ++g) {
        grid[g] = 60 * std::pow(2.0, g * 10 / 1200.0);
        for (int h = 1; h <= kHarmonics; ++h) {
            const int i = int(std::floor(h * grid[g] / kPitchBinHz));
            // The salience sum also reads bin i + 1, so that one must exist too.
            if (i + 1 >= kPitchFrame / 2)
                break;
            bins[g * kHarmonics + h - 1] = i;
        }
    }
    Spectrum spectrum(kPitchFrame);
    std::vector<float> frame(kPitchFrame), mags(kPitchFrame / 2);
    std::vector<double> u(kPitchFrame / 2);
    std::array<double, kGridSize> salience;
    for (size_t start = 0; start + kPitchFrame <= samples.size(); start += kPitchHop) {
        const float *x = samples.data() + start;
        double energy = 0;
        for (int k = 0; k < kPitchFrame; ++k)
            energy += double(x[k]) * x[k];
        // The gate is a mean square of 0.00001, about 0.003 RMS. Written as a negation, it also
        // turns away NaN.
        if (!(energy / kPitchFrame > 0.00001)) {
            track.emplace_back();
            continue;
        }
        std::copy(x, x + kPitchFrame, frame.begin());
        spectrum.magnitudes(frame.data(), mags.data());
        mags[0] = 0;
        // The square root evens out the partials, so that one loud partial weighs less against a
        // full harmonic series.
        for (int k = 0; k < kPitchFrame / 2; ++k)
            u[k] = std::sqrt(double(mags[k]));
        int top = 0;
        double sum = 0;
        for (int g = 0; g < kGridSize; ++g) {
            double s = 0, weight = 1;
            for (int h = 0; h < kHarmonics; ++h, weight *= 0.8) {
                const int i = bins[g * kHarmonics + h];
                if (i < 0)
                    break;
                // Taking the louder of two neighbouring bins catches a harmonic that falls between
                // them.
                s += weight * std::max(u[i], u[i + 1]);
            }
            salience[g] = s;
            sum += s;
            if (s > salience[top])
                top = g;
        }
        // A flat spectrum lifts all grid pitches alike; only a peak well above their mean counts
        // as a pitch.
        if (!(salience[top] > 2.2 * (sum / kGridSize))) {
            track.emplace_back();
            continue;
        }
        // 120 grid steps are one octave. If the pitch an octave below is nearly as strong, it
        // wins: step 300 (about 339 Hz) becomes step 180 (about 170 Hz).
        if (top >= 120 && salience[top - 120] > 0.8 * salience[top])
            top -= 120;
        double cents = 10.0 * top;
        // Fits a parabola through the peak and its neighbours. With 8, 10 and 9, d is −3 and the
        // pitch moves 5 · (−1) / (−3), about 1.7 cents, towards the stronger side.
        if (top > 0 && top + 1 < kGridSize) {
            const double a = salience[top - 1], b = salience[top + 1];
            const double d = a - 2 * salience[top] + b;
            if (d != 0)
                cents += 5 * (a - b) / d;
        }
        track.emplace_back(60 * std::pow(2.0, cents / 1200));
    }
    return track;
}

std::vector<MelodyNote> MemoFeatures::makeNotes(const std::vector<float> &samples)
{
    const std::vector<std::optional<double>> track = pitchTrack(samples);
    std::vector<std::optional<double>> midi(track.size());
    for (size_t k = 0; k < track.size(); ++k)
        if (track[k])
            midi[k] = midiOf(*track[k]);
    std::vector<MelodyNote> notes;
    const size_t n = midi.size();
    size_t k = 0;
    while (k < n) {
        if (!midi[k]) {
            ++k;
            continue;
        }
        std::vector<double> values{*midi[k]};
        int frames = 1;
        ++k;
        while (k < n) {
            // Comparing with the running median rather than the last frame ends the note when the
            // pitch glides away slowly, while a single odd frame hardly moves the reference.
            const double current = median(values);
            if (midi[k] && std::abs(*midi[k] - current) <= 0.5) {
                values.push_back(*midi[k]);
            } else if (!midi[k] && k + 1 < n && midi[k + 1] && std::abs(*midi[k + 1] - current) <= 0.5) {
                // a one-frame drop-out stays inside the note
            } else {
                // k stays on the frame that did not fit, so that frame can open the next note.
                break;
            }
            // Drop-outs count towards the length but add nothing to the median.
            ++frames;
            ++k;
        }
        // Twelve frames are about 0.12 s; shorter stretches are dropped.
        if (frames >= 12)
            notes.push_back({median(values), frames * 0.01});
    }
    return notes;
}

// Compares the chroma with all 24 major and minor triads by cosine likeness. Silence, or nothing
// reaching 0.6, gives no chord.
std::optional<int> MemoFeatures::chordOfChroma(const double chroma[12])
{
    double squares = 0;
    for (int k = 0; k < 12; ++k)
        squares += chroma[k] * chroma[k];
    const double norm = std::sqrt(squares);
    if (!(norm > 0))
        return std::nullopt;
    double best = -1;
    int bestCode = -1;
    for (int r = 0; r < 12; ++r) {
        for (int minor = 0; minor < 2; ++minor) {
            const double sum = chroma[r] + chroma[(r + (minor ? 3 : 4)) % 12] + chroma[(r + 7) % 12];
            // 1.732… is √3, the length of a triad of three ones. Three equal chord tones give 1,
            // while twelve equal classes give only 0.5 and are rejected.
            const double likeness = sum / (norm * 1.7320508075688772);
            // On a tie the earlier candidate stays: the lower root, and major before minor.
            if (likeness > best) {
                best = likeness;
                bestCode = r * 2 + minor;
            }
        }
    }
    if (best >= 0.6)
        return bestCode;
    return std::nullopt;
}

std::vector<int> MemoFeatures::makeChords(const std::vector<float> &samples, std::optional<int> tempo)
{
    std::vector<int> out;
    if (samples.size() < 8193)
        return out;
    std::vector<int> classOf(kChordFrame / 2, -1);
    // Each bin's pitch class is worked out once. Bin 163 is about 438.8 Hz, which rounds to MIDI
    // 69 and so to class 9.
    for (int k = 1; k < kChordFrame / 2; ++k) {
        const double hz = k * 11025.0 / 4096.0;
        if (hz < 55 || hz > 2000)
            continue;
        const long note = std::lround(midiOf(hz));
        classOf[k] = int(((note % 12) + 12) % 12);
    }
    Spectrum spectrum(kChordFrame);
    std::vector<float> frame(kChordFrame), mags(kChordFrame / 2);
    std::vector<std::array<double, 12>> chromas;
    std::vector<double> energies;
    for (size_t start = 0; start + kChordFrame <= samples.size(); start += kChordHop) {
        std::copy(samples.begin() + qsizetype(start), samples.begin() + qsizetype(start + kChordFrame), frame.begin());
        spectrum.magnitudes(frame.data(), mags.data());
        std::array<double, 12> chroma{};
        for (int k = 1; k < kChordFrame / 2; ++k)
            if (classOf[k] >= 0)
                chroma[classOf[k]] += mags[k];
        double energy = 0;
        for (double v : chroma)
            energy += v;
        chromas.push_back(chroma);
        energies.push_back(energy);
    }
    // A missing or non-positive tempo counts as 120 bpm. Short beats are doubled to hold enough
    // frames: 200 bpm gives 0.3 s, then 0.6 s, which is 6 frames.
    double beat = (tempo && *tempo > 0) ? 60.0 / *tempo : 0.5;
    while (beat < 0.35)
        beat *= 2;
    const int perBeat = std::max(1, int(std::floor(beat / kChordHopSeconds + 0.5)));
    const double floorEnergy = energies.empty() ? 0 : 0.05 * *std::max_element(energies.begin(), energies.end());

    std::vector<std::optional<int>> beats;
    for (size_t first = 0; first < chromas.size(); first += perBeat) {
        const size_t last = std::min(chromas.size(), first + perBeat);
        double block[12] = {};
        double sum = 0;
        for (size_t f = first; f < last; ++f)
            for (int k = 0; k < 12; ++k) {
                block[k] += chromas[f][k];
                sum += chromas[f][k];
            }
        // The sum is averaged per frame so that a short last block is judged like the others.
        // Beats at or below 5 % of the loudest frame get no chord.
        if (floorEnergy < sum / double(last - first))
            beats.push_back(chordOfChroma(block));
        else
            beats.emplace_back();
    }
    // Runs shorter than two beats are skipped, and a chord equal to the last one kept is not
    // repeated: 0, 0, 7, 0, 0, 9, 9 gives 0, 9.
    for (size_t k = 0; k < beats.size();) {
        size_t end = k + 1;
        while (end < beats.size() && beats[end] == beats[k])
            ++end;
        if (end - k >= 2 && beats[k] && (out.empty() || out.back() != *beats[k]))
            out.push_back(*beats[k]);
        k = end;
    }
    return out;
}

std::vector<float> MemoFeatures::synthNotes(const std::vector<MelodyNote> &notes)
{
    std::vector<float> out;
    for (const MelodyNote &note : notes) {
        const int n = int(std::floor(note.length * kRate));
        const double f = 440 * std::pow(2.0, (note.pitch - 69) / 12);
        for (int j = 0; j < n; ++j) {
            const double t = double(j) / kRate;
            // Fades each note in and out over 110.25 samples, 10 ms, so that its edges do not
            // click.
            const double ramp = std::min(1.0, std::min(j, n - j) / 110.25);
            const double w = 2 * std::numbers::pi * f * t;
            out.push_back(float(0.3 * ramp * (std::sin(w) + 0.4 * std::sin(2 * w) + 0.2 * std::sin(3 * w))));
        }
    }
    return out;
}

std::vector<float> MemoFeatures::synthChords(const std::vector<int> &chords, double beatsPerChord, double bpm)
{
    std::vector<float> out;
    // `bpm` must not be zero. Two beats at 120 bpm make 11025 samples per chord.
    const int n = int(std::floor(beatsPerChord * 60 / bpm * kRate));
    for (int code : chords) {
        const int root = code / 2;
        // Code 19 is root 9, minor: notes 57, 60 and 64.
        const double notes[3] = {48.0 + root, 48.0 + root + (code % 2 ? 3 : 4), 48.0 + root + 7};
        for (int j = 0; j < n; ++j) {
            const double t = double(j) / kRate;
            double v = 0;
            for (double note : notes) {
                const double w = 2 * std::numbers::pi * 440 * std::pow(2.0, (note - 69) / 12) * t;
                v += std::sin(w) + 0.5 * std::sin(2 * w);
            }
            out.push_back(float(0.12 * v));
        }
    }
    return out;
}

} // namespace vellory
