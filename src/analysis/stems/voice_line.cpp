#include "analysis/stems/voice_line.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace vellory {

namespace {

constexpr int kLineReach = 130;          // frames either side the running line averages over (about 3 s)
constexpr int kLineLeastSure = 12;       // sure frames it needs within that reach
constexpr double kLineSpreadMostCents = 400; // and how far they may spread around their mean: a sung
                                             // line keeps to one register, sure frames split between
                                             // a voice and an instrument do not
constexpr double kLineFarCents = 1200;   // a voice farther than an octave from the line is not the line's
constexpr double kLineLooseCents = 700;  // nor one past a fifth from it without sure evidence
constexpr double kLineSpreadCents = 600; // how quickly distance from the line outweighs evidence
constexpr double kLineAdmitCents = 500;  // a turned-down contour whose mean lies this near the line
constexpr int kLineAdmitEvidence = 0;    // and that shows no evidence of an instrument
constexpr int kLineJoinFrames = 3;       // starting this soon after a voice's frame
constexpr double kLineStepCents = 700;   // a step this small from that voice's pitch
constexpr int kLineCarryFrames = 40;     // carries its note on for this many frames at most: past that it
                                         // rings on where the singer stopped (an echo, a held string)
constexpr int kLinelessEvidence = 1;     // where no line is drawn, one with some evidence of a voice,
constexpr int kLinelessJoinFrames = 8;   // starting this soon after a voice's frame (across the break
                                         // a legato glide leaves in the contours)
constexpr double kLinelessStepCents = 250; // a tone at most from that voice's pitch, carries its note on
constexpr int kLinePasses = 2;

// The running line: per frame, the salience-weighted mean pitch of the sure voice frames within
// reach, NaN where too few of them are or they spread too widely to be one line.
std::vector<double> runningLine(const std::vector<std::vector<LineCandidate>> &candidates, const std::vector<int> &chosen)
{
    const size_t n = candidates.size();
    std::vector<double> sumW(n + 1, 0), sumWC(n + 1, 0), sumWCC(n + 1, 0), sure(n + 1, 0);
    for (size_t t = 0; t < n; ++t) {
        double w = 0, wc = 0, wcc = 0, s = 0;
        if (chosen[t] >= 0) {
            const LineCandidate &c = candidates[t][size_t(chosen[t])];
            if (c.voice && c.sure)
                w = c.salience, wc = c.salience * c.cents, wcc = c.salience * c.cents * c.cents, s = 1;
        }
        sumW[t + 1] = sumW[t] + w, sumWC[t + 1] = sumWC[t] + wc, sumWCC[t + 1] = sumWCC[t] + wcc, sure[t + 1] = sure[t] + s;
    }
    std::vector<double> line(n, NAN);
    for (size_t t = 0; t < n; ++t) {
        const size_t from = t >= size_t(kLineReach) ? t - size_t(kLineReach) : 0, to = std::min(n, t + size_t(kLineReach) + 1);
        if (sure[to] - sure[from] < kLineLeastSure || sumW[to] <= sumW[from])
            continue;
        const double w = sumW[to] - sumW[from], mean = (sumWC[to] - sumWC[from]) / w;
        const double spread = std::sqrt(std::max(0.0, (sumWCC[to] - sumWCC[from]) / w - mean * mean));
        if (spread <= kLineSpreadMostCents)
            line[t] = mean;
    }
    return line;
}

// The frame's voice given the line: the voice-like candidate whose evidence, lessened by its
// distance from the line, weighs most; none where every one lies too far from it (the tracker's
// choice then stands: a speaking voice strays far from its running mean).
int nearestToLine(const std::vector<LineCandidate> &cs, double line)
{
    int best = -1;
    double bestScore = 0;
    for (size_t i = 0; i < cs.size(); ++i) {
        const double d = std::fabs(cs[i].cents - line);
        if (!cs[i].voice || d > kLineFarCents || (d > kLineLooseCents && !cs[i].sure))
            continue;
        const double score = cs[i].weight / (1 + (d / kLineSpreadCents) * (d / kLineSpreadCents));
        if (score > bestScore)
            bestScore = score, best = int(i);
    }
    return best;
}

struct ContourSpan
{
    int first = -1, last = -1;
    double firstCents = 0, sumCents = 0;
    int frames = 0, evidence = 0;
    bool voice = false;
};

// Lets in the frames of turned-down contours that carry on a voice's note: near the line, with
// no evidence of an instrument, starting just after a frame whose voice is a step from its first
// pitch, up to a note's length from there. One that only leads into a voice's note is as often
// an instrument's, sounding before the singer comes in. A hummed line that holds its notes still
// gives too few sure frames to draw a line: there a contour with evidence of a voice of its own,
// starting a little after the voice's last note a step away, carries it on.
void admitCarriedNotes(const std::vector<std::vector<LineCandidate>> &candidates, const std::vector<double> &line,
                       const std::map<int, ContourSpan> &contours, std::vector<int> &chosen)
{
    const int frames = int(candidates.size());
    for (const auto &[id, e] : contours) {
        const int middle = (e.first + e.last) / 2;
        const bool lineless = std::isnan(line[size_t(middle)]);
        if (e.voice || e.evidence < (lineless ? kLinelessEvidence : kLineAdmitEvidence) ||
            (!lineless && std::fabs(e.sumCents / e.frames - line[size_t(middle)]) > kLineAdmitCents))
            continue;
        auto voiceNear = [&](int t, double cents) {
            if (t < 0 || t >= frames || chosen[size_t(t)] < 0)
                return false;
            const LineCandidate &v = candidates[size_t(t)][size_t(chosen[size_t(t)])];
            return v.contour != id && std::fabs(v.cents - cents) <= (lineless ? kLinelessStepCents : kLineStepCents);
        };
        bool carries = false;
        for (int g = 1; g <= (lineless ? kLinelessJoinFrames : kLineJoinFrames); ++g)
            carries = carries || voiceNear(e.first - g, e.firstCents);
        if (!carries)
            continue;
        for (int t = e.first; t <= std::min(e.last, e.first + kLineCarryFrames - 1); ++t) {
            if (chosen[size_t(t)] >= 0)
                continue;
            const std::vector<LineCandidate> &cs = candidates[size_t(t)];
            for (size_t i = 0; i < cs.size(); ++i)
                if (cs[i].contour == id)
                    chosen[size_t(t)] = int(i);
        }
    }
}

} // namespace

std::vector<int> followVoiceLine(const std::vector<std::vector<LineCandidate>> &candidates, std::vector<int> chosen)
{
    std::map<int, ContourSpan> contours;
    for (int t = 0; t < int(candidates.size()); ++t)
        for (const LineCandidate &c : candidates[size_t(t)]) {
            ContourSpan &e = contours[c.contour];
            if (e.first < 0)
                e.first = t, e.firstCents = c.cents;
            e.last = t, e.sumCents += c.cents, ++e.frames;
            e.voice = c.voice, e.evidence = c.evidence;
        }
    // Each pass draws the line from the choice before it and chooses again from the tracker's.
    const std::vector<int> tracker = chosen;
    for (int pass = 0; pass < kLinePasses; ++pass) {
        const std::vector<double> line = runningLine(candidates, chosen);
        std::vector<int> next = tracker;
        for (size_t t = 0; t < candidates.size(); ++t)
            if (!std::isnan(line[t])) {
                const int nearest = nearestToLine(candidates[t], line[t]);
                if (nearest >= 0)
                    next[t] = nearest;
            }
        admitCarriedNotes(candidates, line, contours, next);
        chosen = std::move(next);
    }
    return chosen;
}

} // namespace vellory
