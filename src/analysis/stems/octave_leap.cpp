#include "analysis/stems/octave_leap.h"
#include "analysis/stems/voice_judge.h"

#include "analysis/stems/sung_between.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr double kStepCents = 300;     // a frame-to-frame step past this starts another stretch
constexpr int kNoteFrames = 8;         // frames of the shortest sung note, read again or counted beside one
constexpr int kNeighbourEdge = 12;     // frames of that note, next to the stretch, its pitch is read over
constexpr int kReachFrames = kLineRestFrames; // the rest between them, at most
constexpr int kLongNoteFrames = 64;    // frames of a long note (1.5 s): a run of notes off the line past
                                       // this may be a phrase in another register
constexpr int kRunFrames = 130;        // and frames it may span at most (about 3 s, the sung line's reach)
constexpr double kClearlySurer = 1.5;  // half as likely again a voice (as surer_voice.h asks)
constexpr double kNearCents = 500;     // a note at most a fourth from both sides is on the line
constexpr double kFarCents = 900;      // and one past a sixth from both is off it
constexpr double kSameCents = 50;      // a pitch this near the shifted one is the frame's own at that shift
// Read up only: a stretch read an octave over the notes either side is as often the right note
// between two read down, which the reading up mends in its turn.
constexpr double kShifts[] = {1200, 1902};

struct Stretch
{
    int first, last;
};

double medianOf(std::vector<double> v)
{
    std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

std::vector<Stretch> stretchesOf(const std::vector<double> &line)
{
    std::vector<Stretch> out;
    for (int t = 0; t < int(line.size()); ++t) {
        if (std::isnan(line[size_t(t)]))
            continue;
        if (!out.empty() && out.back().last == t - 1 && std::fabs(line[size_t(t)] - line[size_t(t - 1)]) <= kStepCents)
            out.back().last = t;
        else
            out.push_back({t, t});
    }
    return out;
}

} // namespace

std::vector<int> stretchesBackOnTheLine(const std::vector<double> &line, const std::vector<double> &sure,
                                        const std::vector<LinePitch> &from, const std::vector<std::vector<double>> &others)
{
    std::vector<int> take(line.size(), -1);
    const std::vector<Stretch> stretches = stretchesOf(line);
    // Read in order, a stretch already read again counts at its new pitch beside the next: a note
    // after a wrong one is not measured against it.
    std::vector<double> read = line;
    const auto pitchOver = [&](int from, int to) {
        std::vector<double> v(read.begin() + from, read.begin() + to + 1);
        return medianOf(std::move(v));
    };
    const auto pitchOf = [&](const Stretch &x) { return pitchOver(x.first, x.last); };
    const auto sureOver = [&](int from, int to) {
        double sum = 0;
        int n = 0;
        for (int t = from; t <= to; ++t)
            if (!std::isnan(line[size_t(t)]))
                sum += sure[size_t(t)], ++n;
        return n ? sum / n : 0.0;
    };
    // How sure the judge is of a voice at the line's own pitch: a frame read down from a contour
    // the window's edge cuts vouches for the contour's pitch as much as for the one under it.
    const auto sureAtItsPitchOver = [&](int first, int last) {
        double sum = 0;
        int n = 0;
        for (int t = first; t <= last; ++t)
            if (!std::isnan(line[size_t(t)]))
                sum += from[size_t(t)] == LinePitch::readDownAtTheEdge ? 0.0 : sure[size_t(t)], ++n;
        return n ? sum / n : 0.0;
    };
    // A stretch long enough for a note, unless the judge doubts it too much for the comb to take
    // it and the line holds it at its own pitch in most of its frames.
    const auto isNote = [&](const Stretch &x) {
        if (x.last - x.first + 1 < kNoteFrames)
            return false;
        int down = 0;
        for (int t = x.first; t <= x.last; ++t)
            down += from[size_t(t)] != LinePitch::own;
        return sureOver(x.first, x.last) >= kSureForTheComb || 2 * down >= x.last - x.first + 1;
    };
    // The frame's other pitch at `shift` over the line's, as an index into others[t]; -1 for none.
    const auto pitchAt = [&](int t, double shift) {
        const std::vector<double> &cs = others[size_t(t)];
        int at = -1;
        double best = kSameCents;
        for (size_t i = 0; i < cs.size(); ++i) {
            const double d = std::fabs(cs[i] - (line[size_t(t)] + shift));
            if (d < best)
                best = d, at = int(i);
        }
        return at;
    };
    for (size_t s = 0; s < stretches.size(); ++s) {
        if (stretches[s].last - stretches[s].first + 1 < kNoteFrames)
            continue;
        // The notes off the line run on while each lies within a sixth of the last, across rests
        // within reach.
        size_t e = s;
        for (size_t n = e + 1; n < stretches.size() && stretches[n].first - stretches[e].last - 1 <= kReachFrames &&
                               stretches[n].last - stretches[s].first < kRunFrames;
             ++n) {
            // A stretch that is no note neither ends the run nor carries it on.
            if (!isNote(stretches[n]))
                continue;
            if (std::fabs(pitchOf(stretches[n]) - pitchOf(stretches[e])) >= kFarCents)
                break;
            e = n;
        }
        // The nearest sung notes on either side, within a rest's reach.
        double before = NAN, after = NAN, beforeSure = 0, afterSure = 0;
        // No note within reach on a side, and the window's edge within it: the sung note there
        // lies outside the window, unseen rather than missing.
        bool beforeUnseen = stretches[s].first <= kReachFrames, afterUnseen = int(line.size()) - 1 - stretches[e].last <= kReachFrames;
        for (size_t p = s; p-- > 0;) {
            const Stretch &b = stretches[p];
            if (stretches[s].first - b.last - 1 > kReachFrames) {
                beforeUnseen = false;
                break;
            }
            if (isNote(b)) {
                before = pitchOver(std::max(b.first, b.last - kNeighbourEdge + 1), b.last);
                beforeSure = sureOver(std::max(b.first, b.last - kNeighbourEdge + 1), b.last);
                break;
            }
        }
        for (size_t n = e + 1; n < stretches.size(); ++n) {
            const Stretch &a = stretches[n];
            if (a.first - stretches[e].last - 1 > kReachFrames) {
                afterUnseen = false;
                break;
            }
            if (isNote(a)) {
                after = pitchOver(a.first, std::min(a.last, a.first + kNeighbourEdge - 1));
                afterSure = sureOver(a.first, std::min(a.last, a.first + kNeighbourEdge - 1));
                break;
            }
        }
        beforeUnseen = beforeUnseen && std::isnan(before);
        afterUnseen = afterUnseen && std::isnan(after);
        // One side must be seen; an unseen one neither holds the run on the line nor vouches for it.
        if ((std::isnan(before) && !beforeUnseen) || (std::isnan(after) && !afterUnseen) || (beforeUnseen && afterUnseen))
            continue;
        const double first = pitchOf(stretches[s]), last = pitchOf(stretches[e]);
        if ((!beforeUnseen && std::fabs(first - before) < kFarCents) || (!afterUnseen && std::fabs(last - after) < kFarCents))
            continue;
        // A run clearly surer of a voice than a note beside it, or one longer than a long note and
        // surer at all, is the voice's own between an instrument's notes in the singer's rests.
        const double runSure = sureAtItsPitchOver(stretches[s].first, stretches[e].last);
        const double least = stretches[e].last - stretches[s].first + 1 > kLongNoteFrames ? runSure : runSure / kClearlySurer;
        if ((!beforeUnseen && beforeSure < least) || (!afterUnseen && afterSure < least))
            continue;
        for (double shift : kShifts) {
            if ((!beforeUnseen && std::fabs(first + shift - before) > kNearCents) ||
                (!afterUnseen && std::fabs(last + shift - after) > kNearCents))
                continue;
            std::vector<int> at(size_t(stretches[e].last - stretches[s].first + 1), -1);
            int found = 0, voiced = 0;
            // With one side seen, the run's end at the unseen side vouches for the leap back: the
            // singer's pitch must sound over most of its frames there, as over a note beside it
            // (a leap down to a note that stays holds nothing over it).
            const auto holdsAt = [&](int from, int to) {
                int held = 0, n = 0;
                for (int t = from; t <= to; ++t)
                    if (!std::isnan(line[size_t(t)]))
                        ++n, held += pitchAt(t, shift) >= 0;
                return 2 * held >= n;
            };
            if (beforeUnseen && !holdsAt(stretches[s].first, std::min(stretches[e].last, stretches[s].first + kNeighbourEdge - 1)))
                continue;
            if (afterUnseen && !holdsAt(std::max(stretches[s].first, stretches[e].last - kNeighbourEdge + 1), stretches[e].last))
                continue;
            for (int t = stretches[s].first; t <= stretches[e].last; ++t) {
                if (std::isnan(line[size_t(t)]))
                    continue;
                ++voiced;
                at[size_t(t - stretches[s].first)] = pitchAt(t, shift);
                found += at[size_t(t - stretches[s].first)] >= 0;
            }
            // A stretch inside the run that holds no voice-like pitch at the run's shift may hold
            // one at the other: the tracker took another of the instrument's notes under the same
            // sung one (its octave, then its twelfth). Each is read back by its own.
            for (size_t x = s + 1; x < e; ++x) {
                const Stretch &n = stretches[x];
                int atShift = 0, voicedHere = 0;
                for (int t = n.first; t <= n.last; ++t)
                    voicedHere += !std::isnan(line[size_t(t)]), atShift += at[size_t(t - stretches[s].first)] >= 0;
                if (2 * atShift >= voicedHere)
                    continue;
                for (double other : kShifts) {
                    if (other == shift)
                        continue;
                    std::vector<int> own(size_t(n.last - n.first + 1), -1);
                    int ownFound = 0;
                    for (int t = n.first; t <= n.last; ++t)
                        if (!std::isnan(line[size_t(t)]))
                            own[size_t(t - n.first)] = pitchAt(t, other), ownFound += own[size_t(t - n.first)] >= 0;
                    if (2 * ownFound < voicedHere)
                        continue;
                    for (int t = n.first; t <= n.last; ++t)
                        at[size_t(t - stretches[s].first)] = own[size_t(t - n.first)];
                    found += ownFound - atShift;
                    break;
                }
            }
            // The singer's pitch must sound through most of the stretch, not in a stray frame.
            if (2 * found < voiced)
                continue;
            for (int t = stretches[s].first; t <= stretches[e].last; ++t) {
                const int i = at[size_t(t - stretches[s].first)];
                take[size_t(t)] = i;
                if (i >= 0)
                    read[size_t(t)] = others[size_t(t)][size_t(i)];
            }
            s = e;
            break;
        }
    }
    return take;
}

} // namespace vellory
