#include "analysis/stems/spoken_syllables.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vellory {

namespace {

constexpr int kSyllableLeast = 4;            // frames of the shortest piece taken: the shortest the sung line lets in
constexpr int kSyllableMost = 7;             // and of the longest: the judge weighs longer ones
constexpr double kSyllableGlideCents = 30;   // how far a piece's smoothed pitch moves: a glide, past a string's short piece
constexpr int kSyllableGapFrames = 12;       // frames of a consonant or a pause between a syllable and the voice
constexpr double kSyllableStepCents = 500;   // the step of intonation across that gap, a fourth at most
constexpr double kSyllableFreeShare = 0.5;   // share of its frames no voice holds yet
constexpr double kSyllableTopHz = 400;       // a speaking voice's pitch stays under this; a piece higher is a harmonic
// A glide no instrument's contour makes: the slow pitch's spread and the step per hop that all
// but four in a thousand contours of the guitars, keys and drums alone stay under.
constexpr double kSpeechDriftCents = 20;
constexpr double kSpeechStepCents = 8;
// A speaker's intonation sweeping across a phrase: twice the widest slow spread (30 cents) of
// any contour gliding so of the guitars, keys and drums and the sung, breathy and hummed voices.
// A sweep this wide is speech without syllables beside it.
constexpr double kSpeechSweepCents = 60;
// Syllables that make speech: within a consonant's reach of such a glide, or beside a held note;
// over the most beside any glide of the guitars, keys, drums and the sung, breathy and hummed
// voices, and beside any held sung note of the mixed set.
constexpr int kSpeechSyllablesNear = 3;
constexpr double kSyllableRatioCents = 40;   // a piece this close to a whole ratio of a note is its own partial read again

// Whether a short piece glides as a syllable does, under a speaking voice's pitch.
bool glidesAsASyllable(const PitchContour &c, const ContourCues &q)
{
    if (q.count < kSyllableLeast || q.count > kSyllableMost || q.steps == 0 || q.range < kSyllableGlideCents)
        return false;
    const auto highest = std::max_element(c.cents.begin(), c.cents.end(), [](double a, double b) {
        return std::isnan(a) || (!std::isnan(b) && a < b);
    });
    return contourHz(*highest) <= kSyllableTopHz;
}

bool atAWholeRatio(double a, double b)
{
    return centsOffAWholeRatio(a, b) < kSyllableRatioCents;
}

// The voiced frame nearest a piece's end within a consonant's reach in `dir`, and its pitch
// within a step of intonation of the piece's end; -1 where there is none.
int voiceBesideSyllable(const PitchContour &c, const std::vector<float> &f0, const std::vector<float> &sure, int dir)
{
    const int frames = int(f0.size());
    const int edge = dir < 0 ? c.first : c.last();
    double cents = NAN;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        const size_t at = dir < 0 ? i : c.cents.size() - 1 - i;
        if (!std::isnan(c.cents[at])) {
            cents = c.cents[at];
            break;
        }
    }
    if (std::isnan(cents))
        return -1;
    for (int t = edge + dir, n = 0; t >= 0 && t < frames && n < kSyllableGapFrames; t += dir, ++n) {
        if (f0[size_t(t)] <= 0 || sure[size_t(t)] <= 0)
            continue;
        return std::fabs(contourCentsOf(f0[size_t(t)]) - cents) <= kSyllableStepCents ? t : -1;
    }
    return -1;
}

// Per contour, whether it is one of a run of gliding pieces (`gliding`, syllablePieces), each
// starting within a consonant's gap after the one before it ends and within a step of intonation
// of its pitch, kSpeechSyllablesNear or more in a row: a speaker's syllables (an instrument's
// short pieces hold their pitch).
std::vector<bool> runsOfSyllables(const std::vector<PitchContour> &contours, std::vector<size_t> gliding)
{
    std::vector<bool> out(contours.size(), false);
    std::sort(gliding.begin(), gliding.end(), [&](size_t a, size_t b) { return contours[a].first < contours[b].first; });
    const auto edgeCents = [&](const PitchContour &c, bool end) {
        for (size_t i = 0; i < c.cents.size(); ++i) {
            const double cents = c.cents[end ? c.cents.size() - 1 - i : i];
            if (!std::isnan(cents))
                return cents;
        }
        return double(NAN);
    };
    const auto follows = [&](size_t a, size_t b) {
        const PitchContour &x = contours[a], &y = contours[b];
        return y.first > x.last() && y.first - x.last() <= kSyllableGapFrames &&
               std::fabs(edgeCents(y, false) - edgeCents(x, true)) <= kSyllableStepCents;
    };
    const size_t n = gliding.size();
    std::vector<int> upTo(n, 1), from(n, 1);
    for (size_t j = 0; j < n; ++j)
        for (size_t i = 0; i < j; ++i)
            if (follows(gliding[i], gliding[j]))
                upTo[j] = std::max(upTo[j], upTo[i] + 1);
    for (size_t i = n; i-- > 0;)
        for (size_t j = i + 1; j < n; ++j)
            if (follows(gliding[i], gliding[j]))
                from[i] = std::max(from[i], from[j] + 1);
    for (size_t i = 0; i < n; ++i)
        out[gliding[i]] = upTo[i] + from[i] - 1 >= kSpeechSyllablesNear;
    return out;
}

// Whether piece `k` sounds for half its frames or more a whole number of times (two or more) over
// another of the `gliding` pieces: it is that syllable's harmonic.
bool overAGlidingPiece(const std::vector<PitchContour> &contours, size_t k, const std::vector<size_t> &gliding)
{
    const PitchContour &c = contours[k];
    for (size_t j : gliding) {
        const PitchContour &u = contours[j];
        if (j == k || u.last() < c.first || u.first > c.last())
            continue;
        int count = 0, over = 0;
        for (size_t i = 0; i < c.cents.size(); ++i) {
            if (std::isnan(c.cents[i]))
                continue;
            ++count;
            const int t = c.first + int(i);
            if (t < u.first || t > u.last() || std::isnan(u.cents[size_t(t - u.first)]))
                continue;
            const double under = u.cents[size_t(t - u.first)];
            over += c.cents[i] - under > 600 && atAWholeRatio(c.cents[i], under);
        }
        if (count > 0 && 2 * over >= count)
            return true;
    }
    return false;
}

} // namespace

std::vector<size_t> syllablePieces(const std::vector<PitchContour> &contours, const std::vector<ContourCues> &cues)
{
    std::vector<size_t> out;
    for (size_t k = 0; k < contours.size(); ++k)
        if (glidesAsASyllable(contours[k], cues[k]))
            out.push_back(k);
    return out;
}

bool glidesLikeSpeech(const std::vector<PitchContour> &contours, size_t k, const ContourCues &cues, double meanHz,
                      const std::vector<size_t> &pieces)
{
    if (cues.driftCents < kSpeechDriftCents || cues.meanStep < kSpeechStepCents || meanHz <= 0 || meanHz > kSyllableTopHz)
        return false;
    if (cues.driftCents >= kSpeechSweepCents) {
        // Unless it is another sweep's harmonic, which the octave's reading is left to.
        std::vector<size_t> others(contours.size());
        std::iota(others.begin(), others.end(), size_t(0));
        return !overAGlidingPiece(contours, k, others);
    }
    const PitchContour &c = contours[k];
    int near = 0;
    for (size_t p : pieces)
        near += contours[p].last() >= c.first - kSyllableGapFrames && contours[p].first <= c.last() + kSyllableGapFrames;
    return near >= kSpeechSyllablesNear;
}

std::vector<bool> heldThroughSyllables(const std::vector<PitchContour> &contours, const std::vector<bool> &voiced,
                                       const std::vector<bool> &moving, const std::vector<size_t> &pieces)
{
    std::vector<bool> out(contours.size(), false);
    if (pieces.empty())
        return out;
    for (size_t k = 0; k < contours.size(); ++k) {
        if (!voiced[k] || moving[k])
            continue;
        const PitchContour &c = contours[k];
        int count = 0, beside = 0;
        std::vector<bool> heard(pieces.size(), false);
        for (size_t i = 0; i < c.cents.size(); ++i) {
            if (std::isnan(c.cents[i]))
                continue;
            ++count;
            const int t = c.first + int(i);
            bool any = false;
            for (size_t j = 0; j < pieces.size(); ++j) {
                const PitchContour &p = contours[pieces[j]];
                if (t < p.first || t > p.last() || std::isnan(p.cents[size_t(t - p.first)]) ||
                    atAWholeRatio(p.cents[size_t(t - p.first)], c.cents[i]))
                    continue;
                any = heard[j] = true;
            }
            beside += any;
        }
        out[k] = count > 0 && 2 * beside >= count && std::count(heard.begin(), heard.end(), true) >= kSpeechSyllablesNear;
    }
    return out;
}

void addSpokenSyllables(const std::vector<PitchContour> &contours, const std::vector<ContourCues> &cues,
                        std::vector<float> &f0, std::vector<float> &share, std::vector<float> &movement,
                        std::vector<float> &sure)
{
    const int frames = int(f0.size());
    std::vector<size_t> gliding = syllablePieces(contours, cues);
    // The most salient pieces first: where two overlap, the voice's own.
    std::vector<double> salienceOf(contours.size(), 0.0);
    for (size_t k : gliding)
        salienceOf[k] = std::accumulate(contours[k].salience.begin(), contours[k].salience.end(), 0.0) /
                        double(std::max<size_t>(1, contours[k].salience.size()));
    std::stable_sort(gliding.begin(), gliding.end(), [&](size_t a, size_t b) { return salienceOf[a] > salienceOf[b]; });
    const std::vector<bool> run = runsOfSyllables(contours, gliding);
    std::vector<bool> taken(contours.size(), false);
    // The pitches the runs taken with no voice beside them span: the speaker's register.
    double registerLow = INFINITY, registerHigh = -INFINITY;
    const auto inRegister = [&](const PitchContour &c) {
        bool any = false;
        for (double cents : c.cents) {
            if (std::isnan(cents))
                continue;
            if (cents < registerLow - kSyllableStepCents || cents > registerHigh + kSyllableStepCents)
                return false;
            any = true;
        }
        return any;
    };
    // Each pass takes what it can until nothing more grows: pieces beside the voice first; then
    // also runs of syllables with no voice beside them, each at its lowest pitch (the pieces of
    // its harmonics glide with it), as sure as the judge can be of a speaker's glide; then also
    // pieces alone within a step of intonation of the register those runs span, as sure: the
    // same speaker's syllables, after a pause longer than a consonant's or beside a voice read at
    // one of its harmonics. The voice each pass gives may be gone on from in turn.
    enum class AlonePieces { Skipped, InARun, InTheRegister };
    const auto take = [&](AlonePieces pass) {
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t k : gliding) {
                if (taken[k])
                    continue;
                const PitchContour &c = contours[k];
                int free = 0, count = 0;
                for (size_t i = 0; i < c.cents.size(); ++i)
                    if (!std::isnan(c.cents[i]) && c.first + int(i) < frames)
                        ++count, free += f0[size_t(c.first) + i] <= 0;
                if (count == 0 || free < kSyllableFreeShare * count)
                    continue;
                const int before = voiceBesideSyllable(c, f0, sure, -1), after = voiceBesideSyllable(c, f0, sure, 1);
                const bool alone = before < 0 && after < 0;
                if (alone && (pass == AlonePieces::Skipped || !(run[k] || (pass == AlonePieces::InTheRegister && inRegister(c))) ||
                              overAGlidingPiece(contours, k, gliding)))
                    continue;
                if (alone && pass == AlonePieces::InARun)
                    for (double cents : c.cents)
                        if (!std::isnan(cents))
                            registerLow = std::min(registerLow, cents), registerHigh = std::max(registerHigh, cents);
                const float from =
                    alone ? 1.0f : std::max(before >= 0 ? sure[size_t(before)] : 0.0f, after >= 0 ? sure[size_t(after)] : 0.0f);
                for (size_t i = 0; i < c.cents.size(); ++i) {
                    const size_t t = size_t(c.first) + i;
                    if (std::isnan(c.cents[i]) || int(t) >= frames || f0[t] > 0)
                        continue;
                    f0[t] = float(contourHz(c.cents[i]));
                    share[t] = float(c.share[i]);
                    double step = 0;
                    if (i > 0 && !std::isnan(c.cents[i - 1]))
                        step = std::max(step, std::fabs(c.cents[i] - c.cents[i - 1]));
                    if (i + 1 < c.cents.size() && !std::isnan(c.cents[i + 1]))
                        step = std::max(step, std::fabs(c.cents[i + 1] - c.cents[i]));
                    movement[t] = float(step);
                    sure[t] = from;
                }
                taken[k] = true;
                grew = true;
            }
        }
    };
    take(AlonePieces::Skipped);
    take(AlonePieces::InARun);
    take(AlonePieces::InTheRegister);
}

} // namespace vellory
