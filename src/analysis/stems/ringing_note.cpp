#include "analysis/stems/ringing_note.h"

#include "analysis/stems/pitch_contours.h"
#include "analysis/stems/sung_between.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kLooseFrames = 12;         // a quarter of a second: a sung note's length at least
constexpr double kLooseFalls = 0.7;      // share of frames its level may fall in
constexpr int kLooseEvidence = -1;       // the least held evidence it may show
constexpr double kLooseShare = 0.15;     // the least share of its frames' partials on its harmonics
constexpr double kLooseFallDb = 5;       // a level falling this far along a line dies like a string's
constexpr double kLooseWobbleDb = 3;     // one wobbling this far about it swells and dies like one
constexpr int kHarmonicsOfRinging = 6;   // a pitch this many times above or below the ringing note's
constexpr double kHarmonicCents = 30;    // (within this much) is one of its partials read again
constexpr double kThirdHarmonic = 3;     // the lowest partial an octave's reading-down takes off the note's harmonics
constexpr int kLaterFrames = 12;         // a voice-like note starting this much after the ringing one is a new one
constexpr double kLineLeapCents = 1200;  // a sung line's next note lies within an octave of its last (voice_line.h)

bool onAHarmonic(double a, double b)
{
    const double ratio = std::max(a, b) / std::min(a, b);
    const double whole = std::round(ratio);
    return whole <= kHarmonicsOfRinging && std::fabs(1200 * std::log2(ratio / whole)) < kHarmonicCents;
}

// Whether pitch `p` of a frame's `pitches` is one of the partials of a note at `hz` read again:
// at a harmonic of it, or read an octave under its own contour where that contour lies on the
// note's third harmonic and no voice-like pitch of its own sounds where it is read down to (a
// breathy singer's third harmonic, standing out where the lower ones are lost in the breath, read
// as a note a fifth over the one sung; a voice's second harmonic has its own fundamental beside it).
bool onItsHarmonics(std::span<const FramePitch> pitches, const FramePitch &p, double hz)
{
    if (onAHarmonic(p.hz, hz))
        return true;
    if (p.ownHz <= 0 || std::fabs(1200 * std::log2(p.ownHz / (kThirdHarmonic * hz))) >= kHarmonicCents)
        return false;
    return std::none_of(pitches.begin(), pitches.end(), [&](const FramePitch &q) {
        return q.voice && q.contour != p.contour && q.hz > 0 && std::fabs(1200 * std::log2(q.hz / p.hz)) < kHarmonicCents;
    });
}

// Whether `low` is the fundamental under `high`, read at its second harmonic: an octave under it,
// louder, its contour starting and ending with high's.
bool fundamentalUnder(const FramePitch &low, const FramePitch &high)
{
    return low.contour != high.contour && low.hz > 0 && low.salience > high.salience && low.first >= 0 && high.first >= 0 &&
           std::fabs(1200 * std::log2(high.hz / low.hz) - 1200) < kHarmonicCents && cameAndWentTogether(low.first, low.last, high.first, high.last);
}

// Whether voice-like pitch `p` began well after the ringing note did: a note sung while the other
// rings on, not one sounding with it from its start.
bool startedWhileRinging(const FramePitch &p, int ringingFirst)
{
    return p.hz > 0 && ringingFirst >= 0 && p.first >= ringingFirst + kLaterFrames;
}

// Whether pitch `p` already sounded before the ringing note began: a note the singer cannot have
// gone on to from it.
bool soundedBefore(const FramePitch &p, int ringingFirst)
{
    return p.first >= 0 && ringingFirst >= 0 && p.first < ringingFirst;
}

} // namespace

bool holdsLoosely(const ContourCues &cues, int heldEvidence)
{
    return cues.count >= kLooseFrames && cues.fallShare < kLooseFalls && heldEvidence >= kLooseEvidence &&
           cues.share >= kLooseShare && cues.levelFallDb < kLooseFallDb && cues.levelWobbleDb < kLooseWobbleDb;
}

int singerBesideRingingNote(std::span<const FramePitch> pitches, int ringing, double ringingHz)
{
    int ringingFirst = -1;
    for (const FramePitch &p : pitches)
        if (p.contour == ringing)
            ringingFirst = p.first;
    int best = -1, newNote = -1;
    for (size_t i = 0; i < pitches.size(); ++i) {
        const FramePitch &p = pitches[i];
        if (p.voice && p.contour != ringing) {
            if (!startedWhileRinging(p, ringingFirst) || onAHarmonic(p.hz, ringingHz))
                return -1;
            if (newNote < 0 || p.salience > pitches[size_t(newNote)].salience)
                newNote = int(i);
        }
        if (!p.voice && p.loose && p.hz > 0 && !soundedBefore(p, ringingFirst) && !onAHarmonic(p.hz, ringingHz) &&
            (best < 0 || p.salience > pitches[size_t(best)].salience))
            best = int(i);
    }
    if (newNote >= 0) // the singer went on to a note judged a voice's of its own
        best = newNote;
    if (best < 0)
        return best;
    int own = best;
    for (size_t i = 0; i < pitches.size(); ++i)
        if (pitches[i].contour != ringing && fundamentalUnder(pitches[i], pitches[size_t(best)]) &&
            pitches[i].salience > pitches[size_t(own)].salience)
            own = int(i);
    return own;
}

int nextSungNote(std::span<const FramePitch> pitches, int earlier, double earlierHz)
{
    const FramePitch *before = nullptr;
    for (const FramePitch &p : pitches)
        if (p.contour == earlier)
            before = &p;
    if (!before)
        return -1;
    int next = -1;
    for (size_t i = 0; i < pitches.size(); ++i) {
        const FramePitch &p = pitches[i];
        if (p.voice && p.contour != earlier && startedWhileRinging(p, before->first) && !onItsHarmonics(pitches, p, earlierHz) &&
            p.likelihood >= before->likelihood && (next < 0 || p.salience > pitches[size_t(next)].salience))
            next = int(i);
    }
    return next;
}

std::vector<SingerLeaves> whereTheSingerLeaves(const std::vector<PitchContour> &contours, std::span<const HeldNoteView> views)
{
    const size_t n = contours.size();
    std::vector<int> frames(n, 0);
    for (size_t k = 0; k < n; ++k)
        meanCentsOf(contours[k], &frames[k]);
    std::vector<SingerLeaves> out;
    for (size_t h = 0; h < n; ++h) {
        const PitchContour &held = contours[h];
        if (!views[h].voice || views[h].moves || frames[h] < kLongHeldFrames)
            continue;
        SingerLeaves leaves{h, -1, 0};
        for (size_t k = 0; k < n; ++k) {
            const PitchContour &next = contours[k];
            if (k == h || views[k].likelihood < kSurelySung || frames[k] < kLaterFrames || next.first < held.first + kLaterFrames ||
                next.first > held.last() - kLaterFrames)
                continue;
            const double apart = std::fabs(views[k].lineCents - views[h].lineCents);
            if (apart > kSungLineCents || centsOffAWholeRatio(views[k].lineCents, views[h].lineCents) < kHarmonicCents)
                continue;
            if (leaves.at < 0 || next.first - held.first < leaves.at)
                leaves.at = next.first - held.first, leaves.next = k;
        }
        if (leaves.at > 0)
            out.push_back(leaves);
    }
    return out;
}

bool keepsTheLineFrom(double heldHz, bool heldGoesOn, double otherHz, bool otherGoesOn)
{
    return heldGoesOn && !otherGoesOn && heldHz > 0 && otherHz > 0 && std::fabs(1200 * std::log2(otherHz / heldHz)) > kLineLeapCents;
}

} // namespace vellory
