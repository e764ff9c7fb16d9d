#include "analysis/stems/sung_between.h"

#include "analysis/stems/ringing_note.h"

#include <algorithm>
#include <cmath>

namespace vellory {

namespace {

constexpr int kLeastFrames = 12;         // a held note lasts a quarter of a second at least
constexpr int kGapFrames = 12;           // frames between it and the sung notes either side, at most
constexpr int kOverlapFrames = 4;        // frames another contour must share with it to sound with it
constexpr int kHeardFrames = 8;          // and how long it must be: a shorter piece is too short to judge
constexpr double kHarmonicCents = 30;    // a pitch this near a whole ratio to its own is its harmonic or undertone
constexpr int kOwnRatios = 8;            // up to this ratio
// A tone at the next sung note's own pitch that stops as that note starts is the instrument's
// note the singer comes in on, not a note sung before it.
constexpr double kOwnNoteCents = 50;

// Each contour's mean pitch in cents, and in `frames` how many frames it is taken over.
std::vector<double> meanPitchesOf(const std::vector<PitchContour> &contours, std::vector<int> &frames)
{
    std::vector<double> pitch(contours.size());
    frames.assign(contours.size(), 0);
    for (size_t k = 0; k < contours.size(); ++k)
        pitch[k] = meanCentsOf(contours[k], &frames[k]);
    return pitch;
}

// Whether two pitches lie a whole number of octaves apart, within a harmonic's cents.
bool octavesApart(double a, double b)
{
    const double octaves = std::fabs(a - b) / 1200;
    return octaves >= 0.5 && std::fabs(octaves - std::round(octaves)) * 1200 <= kHarmonicCents;
}

// Whether `b` lies at a whole ratio to `a` (a harmonic or undertone of it), within a harmonic's cents.
bool harmonicOrUndertone(double a, double b)
{
    return std::round(std::exp2(std::fabs(a - b) / 1200)) <= kOwnRatios && centsOffAWholeRatio(a, b) <= kHarmonicCents;
}

// How many frames two contours sound together (zero or less where they don't).
int framesOverlapping(const PitchContour &a, const PitchContour &b)
{
    return std::min(a.last(), b.last()) - std::max(a.first, b.first) + 1;
}

} // namespace

std::vector<bool> sungBetweenSungNotes(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood)
{
    const size_t n = contours.size();
    std::vector<int> frames;
    const std::vector<double> pitch = meanPitchesOf(contours, frames);
    std::vector<bool> carried(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (voice[k] || frames[k] < kLeastFrames)
            continue;
        const PitchContour &c = contours[k];
        bool before = false, after = false, other = false;
        for (size_t j = 0; j < n && !other; ++j) {
            if (j == k || frames[j] == 0)
                continue;
            const PitchContour &d = contours[j];
            if (voice[j] && likelihood[j] >= kSurelySung && std::fabs(pitch[j] - pitch[k]) <= kSungLineCents) {
                before = before || (d.last() < c.first + kOverlapFrames && c.first - d.last() <= kGapFrames);
                after = after || (d.first > c.last() - kOverlapFrames && d.first - c.last() <= kGapFrames);
            }
            if (frames[j] < kHeardFrames || framesOverlapping(c, d) < kOverlapFrames)
                continue;
            other = std::round(std::exp2(std::fabs(pitch[j] - pitch[k]) / 1200)) > kOwnRatios ||
                    centsOffAWholeRatio(pitch[j], pitch[k]) > kHarmonicCents;
        }
        carried[k] = before && after && !other;
    }
    return carried;
}

std::vector<double> sungThroughInUnison(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                        const std::vector<double> &likelihood, const std::vector<bool> &readDown)
{
    const size_t n = contours.size();
    std::vector<int> frames;
    std::vector<double> pitch = meanPitchesOf(contours, frames);
    for (size_t k = 0; k < n; ++k)
        if (voice[k] && readDown[k])
            pitch[k] -= 1200; // where the line has it
    const auto overlap = [&](size_t a, size_t b) { return framesOverlapping(contours[a], contours[b]); };
    std::vector<double> carried(n, 0.0), leap(n, 0.0);
    for (size_t k = 0; k < n; ++k) {
        if (voice[k] || frames[k] < kLeastFrames)
            continue;
        const PitchContour &c = contours[k];
        double before = 0, after = 0, beforeCents = 0, afterCents = 0;
        bool sungOver = false;
        size_t afterAt = n; // the surest sung note after it
        std::vector<size_t> doubtedOver; // doubted voice contours sounding with it off its harmonics
        std::vector<double> elsewhere; // sung notes either side too far from it to lead to it
        for (size_t j = 0; j < n && !sungOver; ++j) {
            if (j == k || frames[j] == 0 || !voice[j])
                continue;
            const PitchContour &d = contours[j];
            // Sung notes, not a syllable's glide or a broken piece: they last as long as this one must.
            const bool sung = likelihood[j] >= kSurelySung && frames[j] >= kLeastFrames;
            const bool endsBefore = d.last() < c.first + kOverlapFrames && c.first - d.last() <= kGapFrames;
            // The instrument's tone may ring on into the next sung note and stop under it; the
            // ringing part then gives way to that note (ringing_note.h).
            const bool ringsInto = d.first >= c.first + kLeastFrames && d.first <= c.last() && d.last() >= c.last() + kLeastFrames;
            const bool startsAfter = (d.first > c.last() - kOverlapFrames && d.first - c.last() <= kGapFrames) || ringsInto;
            const double apart = std::fabs(pitch[j] - pitch[k]);
            if (sung && apart <= kSungLineCents && endsBefore) {
                if (likelihood[j] > before)
                    before = likelihood[j], beforeCents = pitch[j];
            } else if (sung && apart <= kSungLineCents && startsAfter && apart >= kOwnNoteCents) {
                if (likelihood[j] > after)
                    after = likelihood[j], afterCents = pitch[j], afterAt = j;
            } else if (overlap(j, k) >= kOverlapFrames && centsOffAWholeRatio(pitch[j], pitch[k]) > kHarmonicCents) {
                // The line goes on elsewhere meanwhile, not at the tone's own harmonic or undertone;
                // where the judge doubts the contour that does, see below.
                if (likelihood[j] < kSurelySung)
                    doubtedOver.push_back(j);
                else
                    sungOver = true;
            }
            if (sung && apart > kSungLineCents && (endsBefore || startsAfter))
                elsewhere.push_back(pitch[j]);
        }
        // A note either side heard in two registers at once (an octave or two apart) leaves the
        // line's register open.
        bool doubledBefore = false, doubledAfter = false;
        for (const double e : elsewhere) {
            doubledBefore = doubledBefore || octavesApart(e, beforeCents);
            doubledAfter = doubledAfter || octavesApart(e, afterCents);
        }
        sungOver = sungOver || doubledBefore || doubledAfter;
        // A doubted voice contour an octave or two from the next sung note, sounding on under it,
        // is that note heard in another register, not the line gone elsewhere.
        for (size_t j : doubtedOver)
            sungOver = sungOver || afterAt == n || !octavesApart(pitch[j], afterCents) || overlap(j, afterAt) < kLeastFrames;
        if (!sungOver && before > 0 && after > 0)
            carried[k] = std::min(before, after), leap[k] = std::fabs(pitch[k] - beforeCents) + std::fabs(afterCents - pitch[k]);
    }
    // One voice sings one of the chord's tones in the gap: the one the line leaps least to and from.
    std::vector<double> sung = carried;
    for (size_t k = 0; k < n; ++k)
        for (size_t j = 0; j < n && sung[k] > 0; ++j)
            if (j != k && carried[j] > 0 && (leap[j] < leap[k] || (leap[j] == leap[k] && j < k)) && overlap(j, k) >= kOverlapFrames)
                sung[k] = 0;
    return sung;
}

std::vector<double> heldOnAloneAfterASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                              const std::vector<double> &likelihood)
{
    const size_t n = contours.size();
    std::vector<int> frames;
    const std::vector<double> pitch = meanPitchesOf(contours, frames);
    std::vector<double> carried(n, 0.0);
    for (size_t k = 0; k < n; ++k) {
        if (!voice[k] || likelihood[k] >= kSurelySung || frames[k] < kLongHeldFrames)
            continue;
        const PitchContour &c = contours[k];
        double before = 0;
        bool beside = false;
        for (size_t j = 0; j < n && !beside; ++j) {
            if (j == k || !voice[j] || frames[j] == 0)
                continue;
            const PitchContour &d = contours[j];
            const bool endsBefore = d.last() < c.first + kOverlapFrames && c.first - d.last() - 1 <= kLineRestFrames;
            if (endsBefore && likelihood[j] >= kSurelySung && frames[j] >= kLeastFrames &&
                std::fabs(pitch[j] - pitch[k]) <= kSungLineCents)
                before = std::max(before, likelihood[j]);
            beside = framesOverlapping(c, d) >= kOverlapFrames;
        }
        if (!beside)
            carried[k] = before;
    }
    return carried;
}

namespace {

// What a contour's window knows of it, with what the window before knew where it came across the seam.
struct SeenAcross
{
    const std::vector<PitchContour> &contours;
    const std::vector<bool> &voice;
    const std::vector<double> &likelihood;
    const std::vector<AcrossTheSeam> &across;
    std::vector<int> frames;
    std::vector<double> pitch;

    SeenAcross(const std::vector<PitchContour> &c, const std::vector<bool> &v, const std::vector<double> &l,
               const std::vector<AcrossTheSeam> &a)
        : contours(c), voice(v), likelihood(l), across(a), pitch(meanPitchesOf(c, frames))
    {
    }
    AcrossTheSeam seam(size_t k) const { return k < across.size() ? across[k] : AcrossTheSeam{}; }
    int began(size_t k) const { return seam(k).cameAcross ? std::min(seam(k).began, contours[k].first) : contours[k].first; }
    // A surely sung note, a quarter second or longer.
    bool sung(size_t j) const
    {
        return voice[j] && std::max(likelihood[j], seam(j).cameAcross ? seam(j).likelihood : 0.0) >= kSurelySung &&
               frames[j] >= kLeastFrames;
    }
    // Whether `k` came in under the sung note `j`, off its harmonics, and sounded beside it as long as a note lasts.
    bool cameInUnder(size_t k, size_t j) const
    {
        return k != j && voice[k] && frames[k] > 0 && began(k) > began(j) && contours[j].last() - began(k) + 1 >= kLeastFrames &&
               !harmonicOrUndertone(pitch[j], pitch[k]);
    }
};

} // namespace

std::vector<bool> cameInUnderASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood, const std::vector<AcrossTheSeam> &across)
{
    const SeenAcross seen(contours, voice, likelihood, across);
    std::vector<bool> under(contours.size(), false);
    for (size_t k = 0; k < contours.size(); ++k) {
        under[k] = seen.seam(k).cameInUnder;
        for (size_t j = 0; j < contours.size() && !under[k]; ++j)
            under[k] = seen.sung(j) && seen.cameInUnder(k, j);
    }
    return under;
}

std::vector<std::vector<size_t>> nextNoteOverOneThatCameInUnder(const std::vector<PitchContour> &contours,
                                                                const std::vector<bool> &voice,
                                                                const std::vector<double> &likelihood,
                                                                const std::vector<AcrossTheSeam> &across)
{
    const size_t n = contours.size();
    const SeenAcross seen(contours, voice, likelihood, across);
    const std::vector<double> &pitch = seen.pitch;
    const std::vector<int> &frames = seen.frames;
    std::vector<std::vector<size_t>> over(n);
    for (size_t j = 0; j < n; ++j) {
        if (!seen.sung(j))
            continue;
        const PitchContour &d = contours[j];
        std::vector<size_t> cameIn, next, startsAsItEnds;
        for (size_t k = 0; k < n; ++k) {
            if (k == j || !voice[k] || frames[k] == 0)
                continue;
            const PitchContour &c = contours[k];
            if (d.last() < c.first + kOverlapFrames && c.first - d.last() <= kGapFrames) {
                startsAsItEnds.push_back(k);
                if (std::fabs(pitch[j] - pitch[k]) <= kSungLineCents)
                    next.push_back(k);
                continue;
            }
            if (harmonicOrUndertone(pitch[j], pitch[k]))
                continue;
            const bool cameInBefore = seen.seam(k).cameInUnder && d.last() - std::max(c.first, d.first) + 1 >= kLeastFrames;
            if (seen.cameInUnder(k, j) || cameInBefore)
                cameIn.push_back(k);
        }
        // A tone a voice starting as the note ends takes up (in unison, or an octave from it) is
        // the one the singer goes on to, come in early or played by an instrument first.
        std::erase_if(cameIn, [&](size_t k) {
            return std::any_of(startsAsItEnds.begin(), startsAsItEnds.end(),
                               [&](size_t m) { return harmonicOrUndertone(pitch[m], pitch[k]); });
        });
        for (size_t k : next)
            over[k].insert(over[k].end(), cameIn.begin(), cameIn.end());
    }
    return over;
}

std::vector<bool> aloneAmongVoices(const std::vector<PitchContour> &contours, const std::vector<bool> &voice)
{
    const size_t n = contours.size();
    std::vector<int> frames;
    meanPitchesOf(contours, frames);
    // Frame by frame, as a voice's contour may run on from one note into the next.
    const auto offItsHarmonics = [&](const PitchContour &a, const PitchContour &b) {
        int off = 0;
        for (int t = std::max(a.first, b.first); t <= std::min(a.last(), b.last()); ++t) {
            const double x = a.cents[size_t(t - a.first)], y = b.cents[size_t(t - b.first)];
            if (!std::isnan(x) && !std::isnan(y))
                off += !harmonicOrUndertone(x, y);
        }
        return off;
    };
    std::vector<bool> alone(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (!voice[k] || frames[k] == 0)
            continue;
        bool beside = false;
        for (size_t j = 0; j < n && !beside; ++j)
            beside = j != k && voice[j] && frames[j] >= kHeardFrames && offItsHarmonics(contours[k], contours[j]) >= kOverlapFrames;
        alone[k] = !beside;
    }
    return alone;
}

std::vector<bool> goesOnFromASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                      const std::vector<double> &likelihood)
{
    const size_t n = contours.size();
    std::vector<int> frames;
    const std::vector<double> pitch = meanPitchesOf(contours, frames);
    std::vector<bool> on(n, false);
    for (size_t k = 0; k < n; ++k) {
        if (!voice[k] || likelihood[k] < kSurelySung || frames[k] == 0)
            continue;
        const PitchContour &c = contours[k];
        for (size_t j = 0; j < n && !on[k]; ++j) {
            const PitchContour &d = contours[j];
            on[k] = j != k && voice[j] && likelihood[j] >= kSurelySung && frames[j] >= kLeastFrames &&
                    d.last() < c.first + kOverlapFrames && c.first - d.last() <= kGapFrames &&
                    std::fabs(pitch[j] - pitch[k]) <= kSungLineCents;
        }
    }
    return on;
}

std::vector<float> doubtedTonesOnTheLine(const std::vector<PitchContour> &contours, const std::vector<bool> &turnedDown,
                                         const std::vector<bool> &ruled, const std::vector<float> &f0)
{
    const int frames = int(f0.size());
    const size_t n = contours.size();
    std::vector<int> count;
    const std::vector<double> pitch = meanPitchesOf(contours, count);
    // How near the line comes to each tone turned down: under it, and its last and next frames
    // read either side; and how far it lies from the line's next pitch after it ends.
    std::vector<double> nearest(n, kSungLineCents + 1), fromNext(n, HUGE_VAL);
    for (size_t k = 0; k < n; ++k) {
        const PitchContour &c = contours[k];
        if (!turnedDown[k] || count[k] < kHeardFrames)
            continue;
        const auto near = [&](int t) { nearest[k] = std::min(nearest[k], std::fabs(contourCentsOf(f0[size_t(t)]) - pitch[k])); };
        for (int t = std::max(0, c.first); t <= std::min(frames - 1, c.last()); ++t)
            if (f0[size_t(t)] > 0)
                near(t);
        for (int t = std::min(frames, c.first) - 1; t >= 0; --t)
            if (f0[size_t(t)] > 0) {
                near(t);
                break;
            }
        for (int t = std::max(-1, c.last()) + 1; t < frames; ++t)
            if (f0[size_t(t)] > 0) {
                near(t);
                fromNext[k] = std::fabs(contourCentsOf(f0[size_t(t)]) - pitch[k]);
                break;
            }
    }
    // The singer's: one the rules hear as a voice's, and the same note going on from it after a
    // gap (at its pitch, starting within a held note's gap of its end); not a tone at the pitch the
    // line takes up next, the instrument's note the singer comes in on.
    std::vector<bool> sung(n, false);
    std::vector<size_t> order(n);
    for (size_t k = 0; k < n; ++k)
        order[k] = k;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return contours[a].first < contours[b].first; });
    for (size_t k : order) {
        if (nearest[k] > kSungLineCents)
            continue;
        sung[k] = ruled[k];
        for (size_t j = 0; j < n && !sung[k]; ++j)
            sung[k] = j != k && sung[j] && fromNext[k] > kOwnNoteCents && contours[j].last() < contours[k].first &&
                      contours[k].first - contours[j].last() <= kGapFrames && std::fabs(pitch[j] - pitch[k]) <= kOwnNoteCents;
    }
    // Frame by frame the tone nearest the line is the one the voice sings, if it is the singer's.
    std::vector<float> tone(f0.size(), 0.0f);
    std::vector<double> off(f0.size(), kSungLineCents + 1);
    for (size_t k = 0; k < n; ++k) {
        if (nearest[k] > kSungLineCents)
            continue;
        const PitchContour &c = contours[k];
        for (int t = std::max(0, c.first); t <= std::min(frames - 1, c.last()); ++t) {
            const double cents = c.cents[size_t(t - c.first)];
            if (f0[size_t(t)] > 0 || std::isnan(cents) || nearest[k] >= off[size_t(t)])
                continue;
            tone[size_t(t)] = sung[k] ? float(contourHz(cents)) : 0.0f;
            off[size_t(t)] = nearest[k];
        }
    }
    return tone;
}

} // namespace vellory
