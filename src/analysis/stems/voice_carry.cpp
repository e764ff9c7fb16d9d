#include "analysis/stems/voice_carry.h"

#include <cmath>

namespace vellory {

namespace {

constexpr double kCarryStepCents = 30; // largest step from the last carried frame's pitch
constexpr double kCarryLeast = 0.5;    // share of the edge frame's salience a carried pitch keeps
constexpr double kCarryMost = 1.0;     // and no more than this share of it
constexpr int kCarryFrames = 20;       // frames a stretch carries on for at most
constexpr double kSameNoteCents = 50;  // a stretch this near the pitch of the next one across a gap
                                       // is the same note sung again: the gap parts the two

// Whether the voiced stretch ending at `t` meets one at its own pitch within reach in `dir`.
bool sameNoteAcrossGap(const std::vector<float> &voiced, int t, int dir)
{
    const int frames = int(voiced.size());
    for (int s = t + dir, n = 0; s >= 0 && s < frames && n <= 2 * kCarryFrames; s += dir, ++n)
        if (voiced[size_t(s)] > 0)
            return std::fabs(1200 * std::log2(voiced[size_t(s)] / voiced[size_t(t)])) < kSameNoteCents;
    return false;
}

// The pitch of a frame that carries on from `cents` between the salience bounds, nearest first.
const FrameCandidate *carriedPitch(const std::vector<FrameCandidate> &pitches, double cents, double least, double most)
{
    const FrameCandidate *best = nullptr;
    for (const FrameCandidate &c : pitches) {
        const double step = std::fabs(c.cents - cents);
        if (step <= kCarryStepCents && c.salience >= least && c.salience <= most && (!best || step < std::fabs(best->cents - cents)))
            best = &c;
    }
    return best;
}

} // namespace

void carryVoiceOn(std::vector<float> &f0, std::vector<float> &share, std::vector<double> &salience,
                  const std::vector<std::vector<FrameCandidate>> &pitches)
{
    const int frames = int(f0.size());
    const std::vector<float> voiced = f0;
    for (int t = 0; t < frames; ++t) {
        if (voiced[size_t(t)] <= 0)
            continue;
        for (int dir : {-1, 1}) {
            if (sameNoteAcrossGap(voiced, t, dir))
                continue;
            double cents = contourCentsOf(voiced[size_t(t)]);
            const double least = kCarryLeast * salience[size_t(t)], most = kCarryMost * salience[size_t(t)];
            for (int s = t + dir, n = 0; s >= 0 && s < frames && n < kCarryFrames && voiced[size_t(s)] <= 0; s += dir, ++n) {
                const FrameCandidate *c = carriedPitch(pitches[size_t(s)], cents, least, most);
                if (!c)
                    break;
                cents = c->cents;
                if (f0[size_t(s)] > 0) // carried already from the other side
                    continue;
                f0[size_t(s)] = float(contourHz(cents));
                share[size_t(s)] = float(c->share);
                salience[size_t(s)] = c->salience;
            }
        }
    }
}

} // namespace vellory
