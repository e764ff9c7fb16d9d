/*
 * Turns samples into a sequence of major and minor chords and compares such sequences regardless
 * of key. Spectral frames become pitch-class vectors, are summed over a beat grid, matched to
 * chord templates by a best-path search, and shortened to runs of at least two beats. Chords are
 * numbered 2 * root + 1 for minor, with C as root 0, so 0 is C major and 19 is A minor; the path
 * search adds 24 for no chord. Similarity aligns the steps between chords rather than the chords,
 * so a transposed song still matches.
 */
#include "analysis/features/chords.h"

#include "analysis/features/spectrum.h"
#include "platform/logger.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace vellory {

namespace {

constexpr int kRate = 22050;
constexpr int kFrame = 8192;
constexpr int kHop = 2048;
constexpr int kNoChord = 24;
// A cosine of 1 scores 0 and a cosine of 0 scores -14, on the same scale as the log probabilities
// below.
constexpr double kScale = 14;
const double kStay = std::log(0.85);
const double kSwitch = std::log(0.15 / 24);

double cosine(const ChromaVector &a, const ChromaVector &b)
{
    double dot = 0, aa = 0, bb = 0;
    for (int i = 0; i < 12; ++i) {
        dot += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    // A vector without energy has no direction; beatScores turns this NaN into the score of a
    // cosine of 0.
    if (!(aa > 0) || !(bb > 0))
        return std::nan("");
    return dot / (std::sqrt(aa) * std::sqrt(bb));
}

// Floor division that stays right for large fractional frame positions.
std::ptrdiff_t floorIndex(double v)
{
    return static_cast<std::ptrdiff_t>(std::floor(v));
}

} // namespace

const std::array<ChromaVector, 24> &chordTemplates()
{
    static const std::array<ChromaVector, 24> templates = [] {
        std::array<ChromaVector, 24> t{};
        for (int i = 0; i < 24; ++i) {
            const int r = i / 2, m = i % 2;
            t[i][r] = 1.0;
            // The minor third lies one semitone below the major one. Chord 19 has root 9 and m 1,
            // so it fills classes 9, 0 and 4: A, C and E.
            t[i][(r + 4 - m) % 12] = 0.9;
            t[i][(r + 7) % 12] = 0.8;
        }
        return t;
    }();
    return templates;
}

ChordChroma chordChroma(std::span<const float> x)
{
    ChordChroma out;
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(x.size());
    if (N < kFrame + 1)
        return out;

    // Bins of notes C2 … B6 (36 … 95).
    constexpr int bins = kFrame / 2;
    const auto [noteOf, first, last] = noteBins(kFrame, kRate, 36, 95);

    Spectrum spectrum(kFrame);
    std::vector<float> mags(bins);
    std::vector<float> logs(bins, 0.0f), previousLogs(bins, 0.0f);
    // Only whole windows count: one second (22050 samples) gives 13858 / 2048 + 1 = 7 frames.
    const std::ptrdiff_t count = (N - kFrame) / kHop + 1;
    out.frames.reserve(count);
    out.strength.reserve(count);
    for (std::ptrdiff_t k = 0; k < count; ++k) {
        spectrum.magnitudes(x.data() + k * kHop, mags.data());
        std::array<double, 96> notes{};
        double onset = 0;
        for (int b = first; b <= last; ++b) {
            const float m = mags[b];
            if (noteOf[b] >= 0) {
                double &slot = notes[noteOf[b]];
                // Only a local peak counts, and a note keeps its highest one instead of a sum, so
                // the skirts of a loud partial do not add up in neighbouring notes.
                if (m > slot && m >= mags[b - 1] && m >= mags[b + 1])
                    slot = m;
            }
            logs[b] = std::log1p(m);
            // Only rises are summed, so a decaying note adds nothing. The first frame is compared
            // with zeros and therefore counts its whole spectrum as onset.
            onset += std::max(0.0f, logs[b] - previousLogs[b]);
        }
        // The old buffer is reused without clearing, because the next frame overwrites each bin it
        // reads.
        std::swap(logs, previousLogs);

        ChromaVector c{};
        for (int note = 36; note <= 95; ++note)
            c[note % 12] += notes[note] * (note < 52 ? 1.5 : 1.0); // the bass octaves count more
        out.frames.push_back(c);
        out.strength.push_back(onset);
    }
    out.hop = double(kHop) / kRate;
    return out;
}

std::vector<std::optional<ChromaVector>> beatChroma(const std::vector<ChromaVector> &frames,
                                                    const std::vector<double> &strength, std::optional<int> bpm,
                                                    double hop)
{
    std::vector<std::optional<ChromaVector>> beats;
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(frames.size());
    if (count == 0 || !(hop > 0))
        return beats;

    // A tempo of 0 or below says nothing about the beat; the grid never runs faster than 150 bpm.
    double period = (bpm && *bpm > 0) ? 60.0 / *bpm : 0.5;
    // Doubling keeps the grid on the beat: 200 bpm gives 0.3 s, which becomes 0.6 s, or every
    // second beat.
    while (period < 0.4)
        period *= 2;
    const double P = period / hop;

    // Eight phases of the beat are tried, and the one whose grid points gather the most onset
    // strength wins. Starting at -1 lets offset 0 win when there is no strength at all, and ties
    // keep the earlier phase.
    double bestOffset = 0, bestSum = -1;
    for (int k = 0; k < 8; ++k) {
        const double offset = k * P / 8;
        double sum = 0;
        for (std::ptrdiff_t n = 0;; ++n) {
            const std::ptrdiff_t f = floorIndex(offset + n * P);
            if (f >= count || f >= std::ptrdiff_t(strength.size()))
                break;
            sum += strength[f];
        }
        if (sum > bestSum) {
            bestSum = sum;
            bestOffset = offset;
        }
    }

    double loudest = 0;
    std::vector<double> totals(count);
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        double t = 0;
        for (double v : frames[i])
            t += v;
        totals[i] = t;
        loudest = std::max(loudest, t);
    }
    // A beat must average more than 4% of the loudest frame. In full silence both sides are 0, and
    // the strict comparison below still makes the beat empty.
    const double floor = 0.04 * loudest;

    // The stretch before the first grid point becomes a segment of its own. At 100 bpm P is 6.46
    // frames, so an offset of 0.81 gives bounds 0, 7, 13, 20 and so on.
    std::vector<std::ptrdiff_t> bounds{0};
    for (std::ptrdiff_t n = 0;; ++n) {
        const std::ptrdiff_t f = floorIndex(bestOffset + n * P);
        if (f >= count) {
            bounds.push_back(count);
            break;
        }
        // Bounds must rise strictly: a repeated one would make an empty segment and a division by
        // zero below.
        if (f > bounds.back())
            bounds.push_back(f);
    }

    beats.reserve(bounds.size());
    for (std::size_t i = 0; i + 1 < bounds.size(); ++i) {
        const std::ptrdiff_t a = bounds[i], b = bounds[i + 1];
        ChromaVector sum{};
        double total = 0;
        for (std::ptrdiff_t f = a; f < b; ++f) {
            for (int p = 0; p < 12; ++p)
                sum[p] += frames[f][p];
            total += totals[f];
        }
        // The sum is kept without dividing by the length, since the cosine that scores it ignores
        // scale.
        if (total / double(b - a) > floor)
            beats.push_back(sum);
        else
            beats.push_back(std::nullopt);
    }
    return beats;
}

// A Viterbi search over 25 states: each beat keeps the best score of a path ending in each state
// and where it came from, and the path is then read backwards from the best final state.
std::vector<std::optional<int>> chordPath(const std::vector<std::optional<ChromaVector>> &beats)
{
    std::vector<std::optional<int>> out;
    if (beats.empty())
        return out;
    const auto &templates = chordTemplates();
    // No chord scores like a cosine of 0.55, that is -6.3, so a beat that fits each template worse
    // than this leans towards no chord.
    const double noChordScore = 0.55 * kScale - kScale;

    auto beatScores = [&](const std::optional<ChromaVector> &x) {
        std::array<double, 25> s;
        if (!x) {
            // A quiet beat favours no chord by 6 but does not forbid the others, so a chord can be
            // held through a short gap when two switches would cost more.
            s.fill(-6.0);
            s[kNoChord] = 0;
            return s;
        }
        for (int c = 0; c < 24; ++c) {
            const double cos = cosine(*x, templates[c]);
            s[c] = std::isnan(cos) ? -kScale : kScale * cos - kScale;
        }
        s[kNoChord] = noChordScore;
        return s;
    };
    auto argmax = [](const std::array<double, 25> &v) {
        int best = 0;
        for (int j = 1; j < 25; ++j)
            if (v[j] > v[best])
                best = j;
        return best;
    };

    std::array<double, 25> score = beatScores(beats[0]);
    std::vector<std::array<std::uint8_t, 25>> from(beats.size());
    for (std::size_t t = 1; t < beats.size(); ++t) {
        const auto here = beatScores(beats[t]);
        // Switching costs the same between any two states, so only the best previous state can be
        // worth switching from, and the other 24 need no trial.
        const int best = argmax(score);
        std::array<double, 25> next;
        for (int j = 0; j < 25; ++j) {
            const double stay = score[j] + kStay;
            const double change = score[best] + kSwitch;
            // A tie stays on the same chord.
            if (change > stay && best != j) {
                from[t][j] = static_cast<std::uint8_t>(best);
                next[j] = change + here[j];
            } else {
                from[t][j] = static_cast<std::uint8_t>(j);
                next[j] = stay + here[j];
            }
        }
        score = next;
    }

    out.resize(beats.size());
    int state = argmax(score);
    for (std::size_t t = beats.size(); t-- > 0;) {
        out[t] = state == kNoChord ? std::nullopt : std::optional<int>(state);
        // This entry names the state one beat earlier, so the first beat has none to follow.
        if (t > 0)
            state = from[t][state];
    }
    return out;
}

// Looks for the longest loop of 4, 3 or 2 different chords that occurs at least twice, and falls
// back on the first four different chords. Am F C G played four times gives that window 4 times
// and F C G Am only 3 times, so the first is chosen.
std::vector<int> mainChords(const std::vector<int> &changes)
{
    const int count = static_cast<int>(changes.size());
    for (int L = 4; L >= 2; --L) {
        if (count < 2 * L)
            continue;
        std::map<std::vector<int>, std::pair<int, int>> seen; // window → (count, first start)
        for (int s = 0; s + L <= count; ++s) {
            std::vector<int> w(changes.begin() + s, changes.begin() + s + L);
            std::vector<int> sorted = w;
            std::sort(sorted.begin(), sorted.end());
            // Windows with a repeated chord are skipped. As the rest hold different chords, two
            // occurrences of one window cannot overlap, and the count is of separate repeats.
            if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
                continue;
            // An existing entry keeps its first start, which settles ties below in favour of the
            // earliest window instead of the map's order.
            auto [it, fresh] = seen.try_emplace(std::move(w), 0, s);
            ++it->second.first;
        }
        const std::vector<int> *best = nullptr;
        int bestCount = 0, bestFirst = 0;
        for (const auto &[w, cf] : seen) {
            if (cf.first < 2)
                continue;
            if (!best || cf.first > bestCount || (cf.first == bestCount && cf.second < bestFirst)) {
                // The pointer into the map's key stays valid because seen is not changed after
                // this.
                best = &w;
                bestCount = cf.first;
                bestFirst = cf.second;
            }
        }
        if (best)
            return *best;
    }
    std::vector<int> out;
    for (int c : changes) {
        if (std::find(out.begin(), out.end(), c) == out.end()) {
            out.push_back(c);
            if (out.size() == 4)
                break;
        }
    }
    return out;
}

MemoChords estimateChords(std::span<const float> samples, std::optional<int> bpm)
{
    // Non-finite floats carry no sound; they must not reach the chroma.
    std::vector<float> clean;
    // The caller's samples are read-only, so they are copied only when something has to be
    // replaced; clean is declared at function level to outlive the span that then points to it.
    if (std::any_of(samples.begin(), samples.end(), [](float v) { return !std::isfinite(v); })) {
        clean.assign(samples.begin(), samples.end());
        for (float &v : clean)
            if (!std::isfinite(v))
                v = 0;
        samples = clean;
    }

    MemoChords out;
    const ChordChroma chroma = chordChroma(samples);
    if (chroma.frames.empty())
        return out;
    return chordChanges(chordPath(beatChroma(chroma.frames, chroma.strength, bpm, chroma.hop)));
}

MemoChords chordChanges(const std::vector<std::optional<int>> &path)
{
    MemoChords out;
    for (std::size_t i = 0; i < path.size();) {
        std::size_t j = i;
        while (j < path.size() && path[j] == path[i])
            ++j;
        const int length = static_cast<int>(j - i);
        const std::optional<int> chord = path[i];
        i = j;
        if (!chord || length < 2)
            continue; // quiet stretches and one-beat blips break nothing
        // Since skipped runs leave no trace, Am Am F Am Am gives a single Am of 4 beats.
        // Neighbours in changes therefore always differ, and beats stays parallel to it.
        if (!out.changes.empty() && out.changes.back() == *chord)
            out.beats.back() += length;
        else {
            out.changes.push_back(*chord);
            out.beats.push_back(length);
        }
    }
    out.main = mainChords(out.changes);
    return out;
}

std::vector<int> chordTransitionCodes(const std::vector<int> &chords)
{
    std::vector<int> codes;
    for (std::size_t i = 0; i + 1 < chords.size(); ++i) {
        const int a = chords[i], b = chords[i + 1];
        // Packs the rise of the root in semitones (0 to 11) with both qualities into 0 to 47. From
        // 19 to 10 the root moves 8 up from a minor to a major chord: 0 + 2 + 32 = 34, and the
        // same step three semitones higher is also 34.
        codes.push_back((b % 2) + 2 * (a % 2) + 4 * ((b / 2 - a / 2 + 12) % 12));
    }
    return codes;
}

ChordSimilarity chordSimilarity(const std::vector<int> &first, const std::vector<int> &second)
{
    const std::vector<int> A = chordTransitionCodes(first);
    const std::vector<int> B = chordTransitionCodes(second);
    // Each side needs at least four transitions, hence five chords, as fewer could never reach the
    // four matches required below.
    if (A.size() <= 3 || B.size() <= 3)
        return {};

    // One cell of a local alignment: the best score of a stretch ending here, with the matches and
    // total steps of that same stretch.
    struct Cell
    {
        double value = 0;
        int matches = 0;
        int length = 0;
    };
    const std::size_t cols = B.size() + 1;
    std::vector<Cell> previous(cols), row(cols);
    Cell best;
    for (std::size_t i = 1; i <= A.size(); ++i) {
        row[0] = Cell{};
        for (std::size_t j = 1; j < cols; ++j) {
            const bool same = A[i - 1] == B[j - 1];
            const double diagonal = previous[j - 1].value + (same ? 1.0 : -1.5);
            const double up = previous[j].value - 1.0;
            const double left = row[j - 1].value - 1.0;
            // The floor of 0 lets a stretch begin anywhere, so differing openings cost nothing. A
            // match earns 1, a mismatch costs 1.5 and a skipped transition 1.
            const double v = std::max({0.0, diagonal, up, left});
            Cell c;
            if (v > 0) {
                c.value = v;
                // Comparing doubles for equality is sound here, because v is a copy of one of
                // these values; a tie prefers the diagonal.
                if (v == diagonal) {
                    c.matches = previous[j - 1].matches + (same ? 1 : 0);
                    c.length = previous[j - 1].length + 1;
                } else if (v == up) {
                    c.matches = previous[j].matches;
                    c.length = previous[j].length + 1;
                } else {
                    c.matches = row[j - 1].matches;
                    c.length = row[j - 1].length + 1;
                }
            }
            row[j] = c;
            if (c.value > best.value)
                best = c;
        }
        std::swap(previous, row);
    }

    const int M = best.matches, N = best.length;
    if (M < 4)
        return {M, 0.0};
    // Four matches are worth 0.6 and eight or more 1.0, times the share of steps that match: 8
    // matches over 10 steps give 0.8.
    const double score = std::min(1.0, 0.6 + 0.1 * (M - 4)) * M / std::max(1, N);
    return {M, score};
}

QString chordName(int chord)
{
    static const char *const minorRoots[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B"};
    static const char *const majorRoots[12] = {"C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
    // The double remainder brings a negative root back into 0 to 11.
    const int root = ((chord / 2) % 12 + 12) % 12;
    if (chord % 2 == 1)
        return QString::fromLatin1(minorRoots[root]) + QLatin1Char('m');
    return QString::fromLatin1(majorRoots[root]);
}

// The degree is counted from pitch class 0, so it is the true numeral only for chords given
// relative to their tonic or in C: 19 gives vi.
QString chordNumeral(int chord)
{
    static const char *const numerals[12] = {"I", "bII", "II", "bIII", "III", "IV", "#IV", "V", "bVI", "VI", "bVII", "VII"};
    const QString n = QString::fromLatin1(numerals[((chord / 2) % 12 + 12) % 12]);
    return chord % 2 == 1 ? n.toLower() : n;
}

std::vector<float> chordExampleAudio(const std::vector<int> &loop, int repeats, double bpm, int beatsPerChord)
{
    const auto d = static_cast<std::ptrdiff_t>(beatsPerChord * 60.0 / bpm * kRate);
    std::vector<float> out;
    out.reserve(static_cast<std::size_t>(d) * loop.size() * std::max(0, repeats));
    for (int rep = 0; rep < repeats; ++rep) {
        for (int chord : loop) {
            const int r = chord / 2, m = chord % 2;
            // A triad with its root doubled an octave lower, as MIDI notes: chord 19 gives 69, 72,
            // 76 and 57.
            const int notes[4] = {60 + r, 64 + r - m, 67 + r, 48 + r};
            for (std::ptrdiff_t k = 0; k < d; ++k) {
                double v = 0;
                for (int note : notes) {
                    const double f = 440.0 * std::pow(2.0, (note - 69) / 12.0);
                    const double w = 2 * M_PI * f * double(k) / kRate;
                    v += std::sin(w) + 0.4 * std::sin(2 * w) + 0.2 * std::sin(3 * w);
                }
                // Fades of 441 samples (20 ms) hide the phase restart at each chord. Four notes of
                // at most 1.6 each, times 0.08, stay below 0.52.
                const double fade = std::min({1.0, double(k) / 441.0, double(d - k) / 441.0});
                out.push_back(static_cast<float>(v * 0.08 * fade));
            }
        }
    }
    return out;
}

bool chordSelfCheck()
{
    const std::vector<int> loop = {19, 10, 0, 14};
    std::vector<int> higher;
    // Raises each root by three semitones and keeps the quality: 19, 10, 0, 14 become 1, 16, 6,
    // 20.
    for (int c : loop)
        higher.push_back(((c / 2 + 3) % 12) * 2 + c % 2);
    const std::vector<int> otherLoop = {4, 14, 9, 23, 18};

    const MemoChords first = estimateChords(chordExampleAudio(loop, 4), 100);
    const MemoChords second = estimateChords(chordExampleAudio(higher, 4), 100);
    const MemoChords third = estimateChords(chordExampleAudio(otherLoop, 3), 100);

    auto join = [](const std::vector<int> &chords, QString (*name)(int)) {
        QStringList parts;
        for (int c : chords)
            parts << name(c);
        return parts.join(QLatin1Char(' '));
    };
    const double otherKey = chordSimilarity(first.changes, second.changes).score;
    const double otherLoopScore = chordSimilarity(first.changes, third.changes).score;
    appLogger().log("Chord example: %{public}s main %{public}s (%{public}s), other key %{public}.*f, other loop %{public}.*f",
                    join(first.changes, chordName), join(first.main, chordName), join(first.main, chordNumeral), 2,
                    otherKey, 2, otherLoopScore);

    // The loop may be found from any of its chords, so each rotation of it is accepted.
    bool rotation = false;
    if (first.main.size() == loop.size()) {
        for (std::size_t s = 0; s < loop.size(); ++s) {
            bool same = true;
            for (std::size_t i = 0; i < loop.size(); ++i)
                same = same && first.main[i] == loop[(s + i) % loop.size()];
            rotation = rotation || same;
        }
    }
    QSet<QString> numerals;
    for (int c : first.main)
        numerals.insert(chordNumeral(c));
    const QSet<QString> wanted = {QStringLiteral("vi"), QStringLiteral("IV"), QStringLiteral("I"), QStringLiteral("V")};
    // Four rounds of four chords hold 16 changes, of which two may be lost.
    return rotation && first.changes.size() >= 14 && otherKey >= 0.8 && otherLoopScore < 0.5 && numerals == wanted;
}

} // namespace vellory
