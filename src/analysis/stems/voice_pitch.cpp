#include "analysis/stems/voice_pitch.h"

#include "analysis/stems/one_line.h"
#include "analysis/stems/contour_cues.h"
#include "analysis/stems/correlation.h"
#include "analysis/stems/faint_stretches.h"
#include "analysis/stems/lone_partial.h"
#include "analysis/stems/octave_evidence.h"
#include "analysis/stems/octave_leap.h"
#include "analysis/stems/partial_balance.h"
#include "analysis/stems/partial_wander.h"
#include "analysis/stems/ringing_note.h"
#include "analysis/stems/singer_entry.h"
#include "analysis/stems/spoken_syllables.h"
#include "analysis/stems/sung_between.h"
#include "analysis/stems/surer_voice.h"
#include "analysis/stems/timbre_cues.h"
#include "analysis/stems/note_under.h"
#include "analysis/stems/twelfth_under.h"
#include "analysis/stems/under_follows.h"
#include "analysis/stems/voice_carry.h"
#include "analysis/stems/voice_judge.h"
#include "analysis/stems/vibrato.h"
#include "analysis/stems/voice_line.h"
#include "analysis/stems/window_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vellory {

namespace {

constexpr int kHeldFrames = 12;       // a held note lasts a quarter of a second at least
constexpr double kHeldFalls = 0.6;    // and its level falls in fewer frames than this
constexpr double kDriftingCents = 2.5;  // a slow pitch that spreads this much drifts like a voice's
constexpr double kStillCents = 1.5;     // one that spreads less holds like an instrument's
constexpr double kHoldingFalls = 0.45;  // a level that falls in fewer frames than this holds like a voice's
constexpr double kDyingFalls = 0.52;    // one that falls in more dies like a string's
constexpr double kRipplingFalls = 0.1;  // a level that falls in this share of frames or more ripples
constexpr double kSwellDb = 3;          // a level rising this far along a straight line swells
constexpr double kFlickerOverWander = 3; // quick pitch flicker this many times its slow wander: beating partials
constexpr double kDecayDb = 5;          // a level that falls this far along a straight line
constexpr double kDecayWobbleDb = 1.5;   // and keeps closer to it than this dies like a string
constexpr double kRelatedHarmonics = 6; // a steady pitch this many times above or below the voice's
constexpr double kRelatedCents = 30;    // (within this much) is the voice's own
constexpr int kRingingFrames = 25;      // a steady contour this long rings like an instrument's note
constexpr double kUnderBandTopHz = 150; // a fundamental this low sits in the roll-off of a phone's band
constexpr float kUnderBandMost = 0.16f;  // where it is 8 to 20 dB under its second harmonic: weakened, not gone
constexpr float kUnderBandLeast = 0.01f;
constexpr double kOctaveFramesShare = 0.6; // in this share of a contour's frames
constexpr int kOctaveTrackFrames = 12;         // frames a contour an octave under a voice's follows it
constexpr double kOctaveTrackCorrelation = 0.6; // and how closely its pitch moves with the voice's
constexpr double kOctaveOddFalls = 0.7;         // and the share of frames in which its odd partials may fall
constexpr double kEvidenceStep = 1.5;  // how much more salience one more point of held evidence outweighs
constexpr int kMovingEvidence = 2;     // what a gliding or wavering contour counts as
constexpr int kEvidenceMost = 3, kEvidenceLeast = -2;
constexpr int kSameVoiceMultiple = 3;  // two pitches up to this many times apart may be one voice
constexpr int kSureEvidence = 2;       // held evidence that makes a contour surely a voice's
// A contour whose pitch spans less holds a note: speech's glides, which do span more, pull its
// partials' readings apart in the frames where they change (set on talk).
constexpr double kHeldWanderRangeCents = 80;
constexpr double kAloneFalls = 0.7;     // a level that falls in fewer frames than this, on its own,
constexpr int kAloneEvidence = -1;      // with held evidence no lower than this,
constexpr double kAloneFate = 0.3;      // and moving with the notes beside it less than this, holds like a voice's
constexpr double kShakenFalls = 0.8;      // a wavering level that falls in this share of frames
constexpr double kShakenDriftCents = 10;  // about a slow pitch spreading less than this dies like a string
constexpr double kQuietUnderLoudestDb = 15; // a contour's mean salience this far under the window's loudest
                                            // (salience grows as the fourth root of power: some 60 dB of level)
constexpr double kWanderingCents = 6;     // a slow pitch spreading this much wanders like a voice's
constexpr double kWanderingFalls = 0.65;  // while its level sags, falling in fewer frames than this
constexpr double kFlickerDriftCents = 6;  // a moving contour whose slow pitch spreads less than this only flickers
constexpr double kChordFate = 0.8;        // a level that moves this closely with the notes beside it
constexpr double kChordWobbleDb = 6;      // and swings this far about its trend rings with its chord
constexpr double kRuledVoiceLeast = 0.1;  // how likely (voice_judge.h) a contour the rules call a voice's must be to count
constexpr double kVoiceLeast = 0.3;       // and one they do not
constexpr int kShortestPiece = 4;         // frames of the shortest contour the sung line may let in
constexpr double kOctaveUpLeast = 0.5;    // how likely a voice's contour must be its second harmonic to be moved down

// Whether a voice contour is the second harmonic of a voice whose fundamental lies under the
// recording's band (a hum through a phone): in most frames the odd partials of the octave below
// (1.5, 2.5 and 3.5 times the pitch) stand out, and so does a low fundamental at half the pitch,
// weakened by the band but not gone. A voice heard at its own pitch has nothing at the half-way
// points, or a full-strength note under it where an instrument plays the octave below.
bool isOctaveAboveAVoice(const PitchContour &c, std::span<const float> power, int bins, double binHz, int count)
{
    int frames = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i]))
            continue;
        const double hz = contourHz(c.cents[i]);
        if (hz / 2 < pitchContourFloorHz || hz / 2 > kUnderBandTopHz)
            return false;
        const float *p = power.data() + size_t(c.first + int(i)) * size_t(bins);
        int odd = 0;
        for (double m : {1.5, 2.5, 3.5})
            odd += nearPartialAt(p, bins, binHz, m * hz).standsOut;
        const NearPartial under = nearPartialAt(p, bins, binHz, hz / 2);
        const NearPartial own = nearPartialAt(p, bins, binHz, hz);
        frames += odd >= 2 && under.standsOut && under.power < kUnderBandMost * own.power &&
                  under.power > kUnderBandLeast * own.power;
    }
    return frames >= kOctaveFramesShare * count;
}

// Per frame of a voice contour, whether a holding contour an octave under it is the voice's own
// fundamental, the voice contour being its second harmonic: its pitch rises and falls with the
// voice's, partials stand at its pitch and at its odd harmonics (where an undertone of the voice
// has nothing), and their level holds. An instrument's note an octave down keeps its own pitch
// or dies away, or sounded before the voice came in (halfSoundsBeforeIt). A fundamental more than
// 20 dB under the voice's partial is not the voice's, however a phone's band weakens it: it is a
// faint note whose partials a contour made of the voice's own harmonics picked up, and so whose
// pitch moves with the voice's. The lower contour's own cues do not count: a low voice's
// fundamental, weak beside the strings, reads as a still, falling note on its own. Where the
// voice wanders, the partial under it must wander with it: the lower contour's sums take in the
// voice's partials, so that contour follows the voice even where an instrument holds its note an
// octave under the singer, whose own partial stays put. A still voice leaves nothing to compare.
std::vector<bool> ownFundamentalUnder(const PitchContour &voice, const std::vector<PitchContour> &contours,
                                      std::span<const float> power, int bins, double binHz)
{
    std::vector<bool> under(voice.cents.size(), false);
    if (halfSoundsBeforeIt(voice, power, bins, binHz))
        return under;
    for (size_t k = 0; k < contours.size(); ++k) {
        const PitchContour &low = contours[k];
        if (&low == &voice)
            continue;
        const int from = std::max(voice.first, low.first), to = std::min(voice.last(), low.last());
        if (to - from + 1 < kOctaveTrackFrames)
            continue;
        std::vector<size_t> matched;
        std::vector<double> highs, lows; // the two contours' pitches there
        std::vector<double> halfs;       // and the partial's own under the voice's
        std::vector<double> oddLevel; // of the partials at its pitch and its third and fifth harmonics
        for (int t = from; t <= to; ++t) {
            const double high = voice.cents[size_t(t - voice.first)], lowCents = low.cents[size_t(t - low.first)];
            if (std::isnan(high) || std::isnan(lowCents) || std::fabs(high - 1200 - lowCents) >= kRelatedCents)
                continue;
            // A partial at the lower pitch and at the half-way points above the voice's: not the
            // voice's own undertone, which has nothing there.
            const float *p = power.data() + size_t(t) * size_t(bins);
            const double hz = contourHz(high);
            const NearPartial halves[] = {nearPartialAt(p, bins, binHz, 1.5 * hz), nearPartialAt(p, bins, binHz, 2.5 * hz),
                                          nearPartialAt(p, bins, binHz, 3.5 * hz)};
            const int odd = int(halves[0].standsOut) + int(halves[1].standsOut) + int(halves[2].standsOut);
            const NearPartial own = nearPartialAt(p, bins, binHz, hz / 2);
            if (odd < 2 || !own.standsOut || own.power <= kUnderBandLeast * nearPartialAt(p, bins, binHz, hz).power)
                continue;
            matched.push_back(size_t(t));
            oddLevel.push_back(double(own.power) + halves[0].power + halves[1].power);
            highs.push_back(high), lows.push_back(lowCents);
            halfs.push_back(contourCentsOf(partialHzNear(p, bins, binHz, hz / 2)));
        }
        if (int(matched.size()) < kOctaveTrackFrames)
            continue;
        int falls = 0, steps = 0;
        for (size_t i = 1; i < matched.size(); ++i)
            if (matched[i] == matched[i - 1] + 1)
                ++steps, falls += oddLevel[i] < 0.99 * oddLevel[i - 1];
        const double oddFalls = steps ? double(falls) / steps : 1.0;
        const Correlation ownUnder = correlationOf(highs, halfs);
        if (correlationOf(highs, lows).r < kOctaveTrackCorrelation || oddFalls >= kOctaveOddFalls ||
            (ownUnder.xSpread >= kWanderingCents && ownUnder.r < kOctaveTrackCorrelation))
            continue;
        for (size_t t : matched)
            under[t - size_t(voice.first)] = true;
    }
    return under;
}

// Frames a voice contour gives up to a contour an octave under it (the more salient where an
// instrument's note sounds with the voice's partials) go back to the voice where that octave
// below dies away like a struck or plucked note. One that holds like a voice (mayBeVoice) is the
// voice itself, the contour above only its second harmonic.
void keepVoiceOverDyingOctaveUnder(VoicePitch &out, const std::vector<PitchContour> &contours,
                                   const std::vector<size_t> &keepers, const std::vector<size_t> &winner,
                                   const std::vector<bool> &mayBeVoice)
{
    for (size_t h : keepers) {
        const PitchContour &high = contours[h];
        for (size_t i = 0; i < high.cents.size(); ++i) {
            const size_t t = size_t(high.first) + i;
            if (std::isnan(high.cents[i]) || winner[t] == SIZE_MAX || winner[t] == h || mayBeVoice[winner[t]])
                continue;
            const PitchContour &low = contours[winner[t]];
            const double lowCents = low.cents[t - size_t(low.first)];
            if (std::fabs(high.cents[i] - 1200 - lowCents) >= kRelatedCents ||
                std::fabs(1200 * std::log2(out.f0[t] / contourHz(lowCents))) >= kRelatedCents)
                continue;
            out.f0[t] = float(contourHz(high.cents[i]));
            out.share[t] = float(high.share[i]);
        }
    }
}

// How a held contour's own cues speak for a voice (above zero) or an instrument (below).
int heldEvidenceOf(const ContourCues &q)
{
    const bool flickers = q.fastJitterCents > kFlickerOverWander * q.slowWanderCents;
    return int(q.driftCents >= kDriftingCents) - int(q.driftCents < kStillCents) + int(q.fallShare < kHoldingFalls) -
           int(q.fallShare >= kDyingFalls) - int(flickers) - int(q.levelFallDb >= kDecayDb && q.levelWobbleDb < kDecayWobbleDb);
}

// Whether a held contour's level ripples while its pitch stays put, as an instrument's held note
// does through tremolo or beating partials (an electric piano's sustain). A singer's level moves
// as the pitch sweeps the harmonics across the formants, so a voice whose level ripples drifts too.
bool ripplesAtAStillPitch(const ContourCues &q) { return q.driftCents < kStillCents && q.fallShare >= kRipplingFalls; }

// Whether a held contour's rippling level tells of an instrument's note. One that swells with no
// other pitch sounding along it is a singer's hum growing on its own: a lone instrument note holds
// or dies after its onset, and beside other notes a level can seem to swell as partials beat.
bool ripplesLikeAnInstrument(const std::vector<PitchContour> &contours, size_t k, const ContourCues &q)
{
    return ripplesAtAStillPitch(q) && !(q.levelFallDb <= -kSwellDb && std::isnan(levelFateWithOthers(contours, k)));
}

// Whether a contour moves like a voice: it glides, bends or wavers, unless it wavers about one
// pitch while its level falls in nearly every frame, as a string shaken or bent to and fro dies
// after a strum or a pluck. Speech falls as much through a syllable but glides across a range.
bool movesLikeAVoice(const ContourCues &q)
{
    const bool shakenString = q.fallShare >= kShakenFalls && q.driftCents < kShakenDriftCents;
    return q.meanStep >= 5 && q.range >= 25 && q.share >= 0.1 && !shakenString;
}

// Whether a contour's movement is only quick flicker about a pitch that barely drifts: partials
// beating in an instrument's note. A voice's glide or bend moves its slow pitch as well.
bool onlyFlickers(const ContourCues &q)
{
    return q.driftCents < kFlickerDriftCents && q.fastJitterCents > kFlickerOverWander * q.slowWanderCents;
}

// Whether a contour moves like a voice among the notes sounding beside it: a short flicker as its
// level dies beside other notes is their partials beating, not a voice moving (contour_cues.h).
bool movesLikeAVoiceBeside(const std::vector<PitchContour> &contours, size_t k, const ContourCues &q)
{
    return movesLikeAVoice(q) && !(beatsBrieflyAsItDies(q) && !std::isnan(levelFateWithOthers(contours, k))) && !onlyFlickers(q);
}

// Whether a faint stretch of a contour, judged apart from the rest, is a voice: it moves like one,
// or holds like one with some evidence to spare (a faint remnant's level says little).
bool faintStretchSings(const ContourCues &q)
{
    return movesLikeAVoice(q) ||
           (q.count >= kHeldFrames && q.fallShare < kHeldFalls && q.share >= 0.2 && heldEvidenceOf(q) >= 1);
}

// Whether a contour whose level falls too often for a held voice's still holds like one: its pitch
// does not flicker like beating partials, and its level falls on its own, not with the notes
// sounding beside it. A voice's level sags where an instrument's note under one of its partials
// dies, but it does not start and die with the chord's notes.
bool fallsOnItsOwn(const std::vector<PitchContour> &contours, size_t k, const ContourCues &q, int heldEvidence)
{
    if (q.count < kHeldFrames || q.share < 0.2 || q.fallShare >= kAloneFalls || heldEvidence < kAloneEvidence ||
        (q.fallShare < kHeldFalls && heldEvidence >= 0) || q.fastJitterCents > kFlickerOverWander * q.slowWanderCents)
        return false;
    const double fate = levelFateWithOthers(contours, k);
    return !std::isnan(fate) && fate < kAloneFate;
}

// Whether a held contour whose level falls too often for a held voice's still holds like one: its
// slow pitch wanders widely, as a hummed or breathy note's does while its level sags, and does not
// flicker like beating partials. A sampled or struck instrument's note keeps its pitch.
bool wandersLikeAVoice(const ContourCues &q)
{
    return q.count >= kHeldFrames && q.share >= 0.2 && q.fallShare < kWanderingFalls && q.driftCents >= kWanderingCents &&
           q.fastJitterCents <= kFlickerOverWander * q.slowWanderCents;
}

// Whether a long held contour with no evidence of a voice is an instrument's note ringing among
// its chord: its level swings widely and rises and falls with the notes sounding beside it, as
// a keyboard's or strummed chord's notes beat and die together. A sung note outlasting this long
// goes its own way, or wanders in pitch (wandersLikeAVoice).
bool ringsWithItsChord(const std::vector<PitchContour> &contours, size_t k, const ContourCues &q, int heldEvidence)
{
    if (q.count < kLongHeldFrames || heldEvidence > 0 || q.levelWobbleDb < kChordWobbleDb || wandersLikeAVoice(q))
        return false;
    const double fate = levelFateWithOthers(contours, k);
    return !std::isnan(fate) && fate >= kChordFate;
}

// Whether a held contour whose pitch flickers still holds like a voice: its level holds, not dying
// like a string's, and goes its own way, not with the notes beside it. A hummed note in unison
// with an instrument's note beats with it, so its pitch flickers as a chord's beating partials
// do; but those die with their chord, while the hum holds its level through the instrument's.
bool holdsThroughBeating(const std::vector<PitchContour> &contours, size_t k, const ContourCues &q)
{
    if (q.count < kHeldFrames || q.share < 0.2 || q.fallShare >= kDyingFalls || q.fastJitterCents <= kFlickerOverWander * q.slowWanderCents)
        return false;
    const double fate = levelFateWithOthers(contours, k);
    return !std::isnan(fate) && fate < kAloneFate;
}

// A turned-down contour's held evidence as the sung line reads it (voice_line.h): a level that
// ripples at a still pitch tells of an instrument's held note, which the line must not carry on
// as the singer's note where it rings past the note's end.
int turnedDownEvidence(const ContourCues &q, int heldEvidence) { return ripplesAtAStillPitch(q) ? std::min(heldEvidence, -1) : heldEvidence; }

// Whether a contour's pitch swings like a singer's vibrato: a held sung note whose level wobbles
// as its harmonics sweep across the formants, and so fails the held tests, is still the voice's.
bool singsWithVibrato(const PitchContour &c, const ContourCues &q, double binHz)
{
    return q.count >= kHeldFrames && q.share >= 0.2 && readVibrato(c, WindowDSP::hop / (binHz * WindowDSP::n)).found;
}

// The flicker that counts against a held contour (heldEvidenceOf) counts for it instead where it
// is a singer's vibrato swinging at a steady rate over a note too short for the vibrato reader,
// and the level does not die like a string's (a shaken or beating string swings too).
int swingNotFlicker(const PitchContour &c, const ContourCues &q, double binHz)
{
    return 2 * int(q.fastJitterCents > kFlickerOverWander * q.slowWanderCents && q.fallShare < kDyingFalls &&
               swingsAtAVibratoRate(c, WindowDSP::hop / (binHz * WindowDSP::n)));
}

// How far a contour's own evidence of a voice counts against another's salience in a frame where
// both may be the voice: an instrument's note held beside the line is often louder than the voice,
// but holds its pitch and falls where the voice drifts and holds its level.
double evidenceWeight(int heldEvidence, bool moves)
{
    const int evidence = std::clamp(moves ? std::max(heldEvidence, kMovingEvidence) : heldEvidence, kEvidenceLeast, kEvidenceMost);
    return std::pow(kEvidenceStep, evidence);
}

// Per contour, whether it sounds quietly: its mean salience lies well under the window's loudest.
std::vector<bool> quietContours(const std::vector<PitchContour> &contours)
{
    double loudest = 0;
    for (const PitchContour &c : contours)
        for (double v : c.salience)
            loudest = std::max(loudest, v);
    std::vector<bool> quiet(contours.size(), false);
    for (size_t k = 0; k < contours.size(); ++k) {
        const std::vector<double> &s = contours[k].salience;
        double sum = 0;
        for (double v : s)
            sum += v;
        quiet[k] = !s.empty() && sum / double(s.size()) < loudest * std::pow(10.0, -kQuietUnderLoudestDb / 10);
    }
    return quiet;
}

struct VoicePick
{
    double salience = 0;
    double weight = 0;
    double hz = 0;
    double share = 0;
    double movement = 0;
    int count = 0; // frames of its contour
    size_t contour = SIZE_MAX;
    int evidence = 0;  // its contour's held evidence
    bool voice = true; // its contour was judged voice-like
    bool sure = false; // surely so: it moves, or holds with strong evidence
    double likelihood = 0; // how likely its contour is a voice's (voice_judge.h)
    double ownHz = 0;      // its contour's own pitch, where the judge hears it as a voice's second harmonic
};

// Whether a frame's pick is a quiet contour that only holds, with no evidence of a voice of its
// own: where the singer rests, the last ringing of an instrument's note or the room's, which
// the quiet around it leaves the loudest pitch. A quiet sung note drifts and holds its level, or
// moves, and keeps its frames.
bool quietRemnant(const VoicePick &p, const std::vector<bool> &quiet)
{
    return p.contour < quiet.size() && quiet[p.contour] && p.evidence <= 0 && !p.sure;
}

// Whether two pitches of a frame may be one voice read at two multiples of its period, where
// salience, not evidence, tells which multiple is its own.
bool sameVoiceAnotherMultiple(double a, double b)
{
    const double ratio = std::max(a, b) / std::min(a, b);
    const double whole = std::round(ratio);
    return whole <= kSameVoiceMultiple && std::fabs(1200 * std::log2(ratio / whole)) < kRelatedCents;
}

// The voice of a frame: its most salient voice-like pitch, unless that one's contour lasts longer
// than a sung note (a note ringing on under the line's changing notes, or a sung note joined to
// it) and another pitch, not the same voice at another multiple of its period, has more evidence
// weighed by salience.
const VoicePick &voiceOfFrame(const VoicePick &loudest, const VoicePick &surest)
{
    return surest.hz > 0 && loudest.count >= kLongHeldFrames && !sameVoiceAnotherMultiple(surest.hz, loudest.hz) ? surest : loudest;
}

// Where the only voice-like pitch of a frame is a contour that outlasts a sung note on no more than
// neutral evidence (an instrument's note ringing on, joined to a sung note at its pitch), the
// singer's next note beside it takes the frame (ringing_note.h). Once a next note the judge finds
// at least as likely a voice's has (nextSungNote), the note it took over from is no voice for as
// long as the next one sounds: one voice sings one note at a time, so the earlier note ringing on
// beside it is the instrument's, whichever of the two is the louder. A hand-over to a pitch the
// judge is less sure of holds only in the frames it was made in.
void giveRingingNoteWay(std::vector<std::vector<VoicePick>> &picksAt, std::vector<VoicePick> &loudest, std::vector<VoicePick> &surest,
                        const std::vector<PitchContour> &contours, const std::vector<ContourCues> &cues, const std::vector<int> &heldEvidence,
                        const std::vector<bool> &goesOn)
{
    std::vector<bool> loose(cues.size());
    for (size_t k = 0; k < cues.size(); ++k)
        loose[k] = holdsLoosely(cues[k], heldEvidence[k]);
    std::vector<FramePitch> pitches;
    std::vector<std::pair<size_t, size_t>> handedOver; // (ringing note, the singer's next note)
    for (size_t t = 0; t < picksAt.size(); ++t) {
        for (const auto &[earlier, next] : handedOver) {
            const auto of = [&](size_t contour) {
                return std::find_if(picksAt[t].begin(), picksAt[t].end(), [contour](const VoicePick &p) { return p.contour == contour; });
            };
            const auto sung = of(next), rung = of(earlier);
            if (sung == picksAt[t].end() || rung == picksAt[t].end() || !rung->voice)
                continue;
            rung->voice = false;
            if (loudest[t].contour != earlier && surest[t].contour != earlier)
                continue;
            sung->voice = true;
            sung->weight = sung->salience * evidenceWeight(sung->evidence, false);
            loudest[t] = surest[t] = *sung;
        }
        const VoicePick ringing = loudest[t];
        if (ringing.hz <= 0)
            continue;
        const bool longHeld = ringing.count >= kLongHeldFrames && !ringing.sure && ringing.evidence <= 0 && surest[t].contour == ringing.contour;
        pitches.clear();
        for (const VoicePick &p : picksAt[t])
            pitches.push_back({p.hz, p.salience, int(p.contour), p.voice, loose[p.contour], contours[p.contour].first,
                               contours[p.contour].last(), p.likelihood, p.ownHz});
        const int next = nextSungNote(pitches, int(ringing.contour), ringing.hz);
        int singer = longHeld ? singerBesideRingingNote(pitches, int(ringing.contour), ringing.hz) : -1;
        if (singer < 0)
            singer = next;
        if (singer < 0 || keepsTheLineFrom(ringing.hz, goesOn[ringing.contour], picksAt[t][size_t(singer)].hz,
                                           goesOn[picksAt[t][size_t(singer)].contour]))
            continue;
        for (VoicePick &p : picksAt[t])
            p.voice = p.voice && p.contour != ringing.contour;
        VoicePick &best = picksAt[t][size_t(singer)];
        best.voice = true;
        best.weight = best.salience * evidenceWeight(best.evidence, false);
        loudest[t] = surest[t] = best;
        if (singer == next && std::find(handedOver.begin(), handedOver.end(), std::pair{ringing.contour, best.contour}) == handedOver.end())
            handedOver.emplace_back(ringing.contour, best.contour);
    }
}

// Where the loudest voice-like pitch of a frame is one the judge barely lets in under one it is
// sure of (surer_voice.h), the surer one takes the frame; a pitch a twelfth under a surer voice
// it came and went with is no voice there, so the sung line cannot take it either.
void giveSurerVoiceAboveWay(std::vector<std::vector<VoicePick>> &picksAt, std::vector<VoicePick> &loudest,
                            std::vector<VoicePick> &surest, const std::vector<PitchContour> &contours)
{
    std::vector<VoiceCandidate> voices;
    std::vector<size_t> at;
    for (size_t t = 0; t < picksAt.size(); ++t) {
        voices.clear();
        at.clear();
        int low = -1;
        for (size_t i = 0; i < picksAt[t].size(); ++i) {
            const VoicePick &p = picksAt[t][i];
            if (!p.voice)
                continue;
            if (p.contour == loudest[t].contour)
                low = int(voices.size());
            voices.push_back({p.hz, p.likelihood, contours[p.contour].first, contours[p.contour].last()});
            at.push_back(i);
        }
        const int surer = surerVoiceAbove(voices, low);
        if (surer >= 0)
            loudest[t] = surest[t] = picksAt[t][at[size_t(surer)]];
        for (size_t j = 0; j < voices.size(); ++j)
            if (picksAt[t][at[j]].contour != loudest[t].contour && underASurerTwelfth(voices, j))
                picksAt[t][at[j]].voice = false;
    }
}

// Where the loudest voice-like pitch of a frame is a note whose partials belong mostly to a
// voice-like pitch three times above it (twelfth_under.h), an instrument's held note under the
// singer, the higher pitch takes the frame.
void giveTwelfthAboveWay(std::vector<std::vector<VoicePick>> &picksAt, std::vector<VoicePick> &loudest, std::vector<VoicePick> &surest,
                         std::span<const float> power, int bins, double binHz)
{
    for (size_t t = 0; t < picksAt.size(); ++t) {
        const VoicePick low = loudest[t];
        if (low.hz <= 0)
            continue;
        VoicePick *high = nullptr;
        for (VoicePick &p : picksAt[t])
            if (p.voice && std::fabs(1200 * std::log2(p.hz / (3 * low.hz))) < kRelatedCents && (!high || p.salience > high->salience))
                high = &p;
        if (!high || !partialsBelongAtThreeTimes(power.data() + t * size_t(bins), bins, binHz, low.hz))
            continue;
        for (VoicePick &p : picksAt[t])
            p.voice = p.voice && p.contour != low.contour;
        if (surest[t].contour == low.contour)
            surest[t] = *high;
        loudest[t] = *high;
    }
}

// Where a frame's voice is a line of lone partials (lone_partial.h), a whistle's tone, a pitch
// under it that holds the tone on one of its harmonics is only the tone's undertone, heard with
// an instrument's partials beside it: the tone takes the frame.
void giveLonePartialWay(std::vector<std::vector<VoicePick>> &picksAt, std::vector<VoicePick> &loudest, std::vector<VoicePick> &surest,
                        const std::vector<PitchContour> &contours)
{
    std::vector<bool> lone(contours.size());
    for (size_t k = 0; k < contours.size(); ++k)
        lone[k] = isLonePartialLine(contours[k]);
    if (std::find(lone.begin(), lone.end(), true) == lone.end())
        return;
    for (size_t t = 0; t < picksAt.size(); ++t) {
        VoicePick *tone = nullptr;
        for (VoicePick &p : picksAt[t])
            if (p.voice && lone[p.contour] && (!tone || p.salience > tone->salience))
                tone = &p;
        if (!tone)
            continue;
        for (VoicePick &p : picksAt[t])
            p.voice = p.voice && (&p == tone || !isUndertoneOf(p.hz, tone->hz));
        if (loudest[t].contour != tone->contour && isUndertoneOf(loudest[t].hz, tone->hz))
            loudest[t] = *tone;
        if (surest[t].contour != tone->contour && isUndertoneOf(surest[t].hz, tone->hz))
            surest[t] = *tone;
    }
}

// A stretch of the line an octave or a twelfth from the sung notes either side takes the frame's
// voice-like pitch at their octave (octave_leap.h): another voice contour's, or a voice contour's
// own where it was read down to a fundamental under it.
void readStretchesBackOnTheLine(VoicePitch &out, std::vector<double> &voiceSalience, std::vector<size_t> &winner,
                                const std::vector<std::vector<VoicePick>> &picksAt, const std::vector<PitchContour> &contours)
{
    struct Other
    {
        const VoicePick *pick;
        double hz;
    };
    const size_t frames = out.f0.size();
    std::vector<double> line(frames, NAN), sure(frames, 0);
    std::vector<LinePitch> pitchFrom(frames, LinePitch::own);
    std::vector<std::vector<double>> others(frames);
    std::vector<std::vector<Other>> from(frames);
    for (size_t t = 0; t < frames; ++t) {
        if (out.f0[t] <= 0)
            continue;
        line[t] = contourCentsOf(out.f0[t]);
        for (const VoicePick &p : picksAt[t]) {
            if (p.contour == winner[t])
                sure[t] = std::max(sure[t], p.likelihood);
            if (!p.voice)
                continue;
            const PitchContour &c = contours[p.contour];
            const double own = contourHz(c.cents[t - size_t(c.first)]);
            from[t].push_back({&p, p.hz});
            if (std::fabs(1200 * std::log2(own / p.hz)) >= kRelatedCents) {
                from[t].push_back({&p, own});
                if (std::fabs(1200 * std::log2(out.f0[t] / p.hz)) < kRelatedCents)
                    pitchFrom[t] = std::max(pitchFrom[t], c.first == 0 || c.last() == int(frames) - 1 ? LinePitch::readDownAtTheEdge
                                                                                                     : LinePitch::readDown);
            }
        }
        for (const Other &o : from[t])
            others[t].push_back(contourCentsOf(o.hz));
    }
    const std::vector<int> take = stretchesBackOnTheLine(line, sure, pitchFrom, others);
    for (size_t t = 0; t < frames; ++t) {
        if (take[t] < 0)
            continue;
        const Other &o = from[t][size_t(take[t])];
        out.f0[t] = float(o.hz);
        out.share[t] = float(o.pick->share);
        out.movement[t] = float(o.pick->movement);
        voiceSalience[t] = o.pick->salience;
        winner[t] = o.pick->contour;
    }
}

struct ContourVerdict
{
    ContourCues cues;
    int evidence = 0;        // held evidence (heldEvidenceOf, with a vibrato-like swing)
    bool mayBeVoice = false; // may be a voice under a contour at its second harmonic
    bool held = false;       // holds like a voice
    bool vibrato = false;    // sings with a vibrato
    double trust = 1;        // how far the splitter may trust its voice (voiceTrustUnderFlutter)
    bool section = false;    // a section's held note: its players' partials beat (partial_wander.h)
    bool ruled = false;      // the rules' verdict: moves, holds or sings like a voice
    JudgeInputs inputs{};
    double likelihood = 0; // the judge's (voice_judge.h)
    bool voice = false;    // the tracker's verdict
    bool octaveUp = false; // the trained judge hears it as the voice's second harmonic
    std::vector<bool> fundamentalUnder; // per frame, where the rules hear its own fundamental under it
    bool voiceUnderFollows = false;     // the partials of a voice an octave under it follow it (under_follows.h)
    bool goesOn = false;                // it goes on from the singer's last note (sung_between.h)
    bool cameInUnder = false;           // it came in under a surely sung note (sung_between.h)
};

// Which contours the verdicts hear as a voice's.
std::vector<bool> voicedOf(const std::vector<ContourVerdict> &verdicts)
{
    std::vector<bool> voiced(verdicts.size());
    for (size_t k = 0; k < verdicts.size(); ++k)
        voiced[k] = verdicts[k].voice;
    return voiced;
}

// A note held across the seam starts the next window in its first frames, at the pitch the window
// before left it at: within a quarter tone.
constexpr int kSeamFrames = 2;
constexpr double kSeamCents = 50;

// Per contour, what the window before knew of it, where it carries on a note sounding at the seam.
std::vector<AcrossTheSeam> acrossTheSeam(const std::vector<PitchContour> &contours, const std::vector<VoicePitch::SeamNote> &before)
{
    std::vector<AcrossTheSeam> across(before.empty() ? 0 : contours.size());
    for (size_t k = 0; k < across.size(); ++k) {
        const PitchContour &c = contours[k];
        if (c.first > kSeamFrames)
            continue;
        const auto at = std::find_if(c.cents.begin(), c.cents.end(), [](double x) { return !std::isnan(x); });
        if (at == c.cents.end() || c.first + int(at - c.cents.begin()) > kSeamFrames)
            continue;
        const VoicePitch::SeamNote *nearest = nullptr;
        for (const VoicePitch::SeamNote &n : before)
            if (std::fabs(n.cents - *at) <= kSeamCents && (!nearest || std::fabs(n.cents - *at) < std::fabs(nearest->cents - *at)))
                nearest = &n;
        if (nearest)
            across[k] = {true, nearest->began, nearest->likelihood, nearest->cameInUnder};
    }
    return across;
}

// What a contour's frames show of a voice an octave under it, for the judge: how often partials
// stand at half its pitch and half-way between its harmonics, how loud they are against its
// own, and the octave rules' verdicts on it.
void octaveInputsOf(const std::vector<PitchContour> &contours, size_t k, std::span<const float> power, int bins,
                    double binHz, ContourVerdict &v)
{
    const PitchContour &c = contours[k];
    double half = 0, odd = 0, halfwayDb = 0, halfDb = 0, n = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i]))
            continue;
        const float *p = power.data() + size_t(c.first + int(i)) * size_t(bins);
        const double hz = contourHz(c.cents[i]);
        const NearPartial under = nearPartialAt(p, bins, binHz, hz / 2), at = nearPartialAt(p, bins, binHz, hz);
        double halfways = 0, own = at.power;
        for (int h = 1; h <= 3; ++h) {
            const NearPartial between = nearPartialAt(p, bins, binHz, (h + 0.5) * hz);
            odd += between.standsOut;
            halfways += between.power;
            if (h > 1)
                own += nearPartialAt(p, bins, binHz, h * hz).power;
        }
        half += under.standsOut;
        halfwayDb += 10 * std::log10((halfways + 1e-20) / (own + 1e-20));
        halfDb += 10 * std::log10((double(under.power) + 1e-20) / (double(at.power) + 1e-20));
        n += 1;
    }
    n = std::max(n, 1.0);
    const int count = v.cues.count;
    v.fundamentalUnder = ownFundamentalUnder(c, contours, power, bins, binHz);
    using I = JudgeInput;
    const auto set = [&v](I i, double value) { v.inputs[size_t(i)] = float(value); };
    set(I::HalfStands, half / n);
    set(I::OddHalfways, odd / (3 * n));
    set(I::HalfwayDb, std::clamp(halfwayDb / n, -60.0, 60.0));
    set(I::HalfDb, std::clamp(halfDb / n, -60.0, 60.0));
    const bool before = halfSoundsBeforeIt(c, power, bins, binHz);
    set(I::UnderBand, isOctaveAboveAVoice(c, power, bins, binHz, count));
    set(I::HalfwayLikeOwn, halfwayPartialsLikeOwn(c, power, bins, binHz));
    set(I::ThirdHoldsOverHalf, thirdHarmonicHoldsOverMergedHalf(c, power, bins, binHz));
    set(I::HalfBefore, before);
    set(I::OddMoveWithIt, before && oddPartialsMoveWithIt(c, power, bins, binHz));
    set(I::FundamentalUnder, double(std::count(v.fundamentalUnder.begin(), v.fundamentalUnder.end(), true)) / n);
    const UnderPartialsFollow follow = underPartialsFollow(c, power, bins, binHz);
    v.voiceUnderFollows = followsLikeTheVoiceUnderIt(follow);
    set(I::UnderFound, follow.measured ? follow.foundShare : -2);
    set(I::UnderFollows, follow.measured ? follow.r : -2);
    set(I::UnderMovesBy, follow.measured ? std::clamp(follow.slope, -2.0, 3.0) : -2);
    set(I::UnderSpread, follow.measured ? std::min(follow.spreadCents, 200.0) : -2);
    set(I::UnderStrays, follow.measured ? std::min(follow.strays, 10.0) : -2);
}

// What the judge weighs of a contour beside the others of its window: how loud it is against
// the loudest, how often it is the loudest pitch of its frames, how many pitches sound with it,
// and whether pitches an octave above or under it sound with it.
void judgeAmongOthers(const std::vector<PitchContour> &contours, int frames, std::vector<ContourVerdict> &verdicts)
{
    struct At
    {
        size_t contour;
        double cents, salience;
    };
    std::vector<std::vector<At>> atFrame(static_cast<size_t>(frames));
    double loudestMean = 0;
    std::vector<double> meanSalience(contours.size(), 0);
    for (size_t k = 0; k < contours.size(); ++k) {
        const PitchContour &c = contours[k];
        int n = 0;
        for (size_t i = 0; i < c.cents.size(); ++i)
            if (!std::isnan(c.cents[i]) && c.first + int(i) < frames) {
                atFrame[size_t(c.first) + i].push_back({k, c.cents[i], c.salience[i]});
                meanSalience[k] += c.salience[i];
                ++n;
            }
        meanSalience[k] = n ? meanSalience[k] / n : 0;
        loudestMean = std::max(loudestMean, meanSalience[k]);
    }
    std::vector<bool> moves(size_t(frames), false);
    for (size_t k = 0; k < contours.size(); ++k)
        if (verdicts[k].inputs[size_t(JudgeInput::MovesLikeAVoice)] > 0)
            for (int t = contours[k].first; t <= std::min(contours[k].last(), frames - 1); ++t)
                moves[size_t(t)] = true;
    const auto moving = std::count(moves.begin(), moves.end(), true);
    for (size_t k = 0; k < contours.size(); ++k) {
        const PitchContour &c = contours[k];
        JudgeInputs &in = verdicts[k].inputs;
        double loudest = 0, company = 0, above = 0, under = 0, n = 0;
        for (size_t i = 0; i < c.cents.size(); ++i) {
            if (std::isnan(c.cents[i]) || c.first + int(i) >= frames)
                continue;
            const std::vector<At> &here = atFrame[size_t(c.first) + i];
            bool top = true, octaveAbove = false, octaveUnder = false;
            for (const At &a : here) {
                if (a.contour == k)
                    continue;
                top = top && a.salience <= c.salience[i];
                octaveAbove = octaveAbove || std::fabs(a.cents - c.cents[i] - 1200) < kRelatedCents;
                octaveUnder = octaveUnder || std::fabs(c.cents[i] - a.cents - 1200) < kRelatedCents;
            }
            loudest += top;
            company += double(here.size()) - 1;
            above += octaveAbove;
            under += octaveUnder;
            n += 1;
        }
        n = std::max(n, 1.0);
        in[size_t(JudgeInput::UnderLoudest)] =
            meanSalience[k] > 0 && loudestMean > 0 ? float(10 * std::log10(loudestMean / meanSalience[k])) : 60.0f;
        in[size_t(JudgeInput::LoudestShare)] = float(loudest / n);
        in[size_t(JudgeInput::Company)] = float(company / n);
        in[size_t(JudgeInput::OctaveAbove)] = float(above / n);
        in[size_t(JudgeInput::OctaveUnder)] = float(under / n);
        in[size_t(JudgeInput::AtWindowEdge)] = float(c.first == 0 || c.last() >= frames - 1);
        in[size_t(JudgeInput::WindowMoves)] = float(moving) / float(std::max(frames, 1));
    }
}

// A voice sings one line: a contour judged a voice's that sounds mostly beside a likelier one at
// a pitch no whole ratio from it (one_line.h), as one held note of a chord beside another
// or beside the singer, is no voice. Only its second harmonic's reading goes with it. One that
// glides or bends like a voice (movesLikeAVoice) keeps its verdict: a chord's notes hold their
// pitch, and a singer's gliding line may sound beside a likelier held note. A contour that came in
// under a sung note gives way to the singer's next note beside it (sung_between.h).
void giveWayToALikelierLine(const std::vector<PitchContour> &contours, std::vector<ContourVerdict> &verdicts,
                            const std::vector<AcrossTheSeam> &across)
{
    std::vector<bool> voiced(contours.size());
    std::vector<double> likelihood(contours.size());
    for (size_t k = 0; k < contours.size(); ++k)
        voiced[k] = verdicts[k].voice, likelihood[k] = verdicts[k].likelihood;
    const std::vector<bool> goesOn = goesOnFromASungNote(contours, voiced, likelihood);
    const std::vector<bool> outvoiced = outvoicedByALikelierLine(contours, voiced, likelihood, goesOn,
                                                                 nextNoteOverOneThatCameInUnder(contours, voiced, likelihood, across));
    const std::vector<bool> cameIn = cameInUnderASungNote(contours, voiced, likelihood, across);
    for (size_t k = 0; k < contours.size(); ++k) {
        verdicts[k].cameInUnder = cameIn[k];
        verdicts[k].goesOn = goesOn[k];
        if (outvoiced[k] && verdicts[k].inputs[size_t(JudgeInput::MovesLikeAVoice)] <= 0)
            verdicts[k].voice = false, verdicts[k].octaveUp = false;
    }
}

// A low hum's closed mouth puts its first formant (near 250 Hz) over its fundamental, by its
// second harmonic, and leaves little above it: the contour at that harmonic is heard as a voice's
// beside the hum's own fundamental, an octave under it, and its own harmonics die away at once. One singer sings one pitch, so where a
// voice's contour runs an octave over another voice's for most of its frames, with a fundamental
// at half its pitch in most of them, weakened (by a phone's band, say) but not more than 20 dB
// under it (kUnderBandLeast), and its own second harmonic (the hum's fourth) lies far under it,
// it is the lower voice's second harmonic, where that fundamental's level keeps with its own: one
// throat sounds both through one formant, while an instrument's note under a breathy voice (whose
// upper harmonics are weak too) dies or swells on its own. The contour a voice's own harmonics make
// an octave under it has no fundamental of its own there, and a sung voice's harmonics hold above.
constexpr double kHumFirstFormantHz = 300; // a closed mouth's first formant: a fundamental above it leads
constexpr double kHumUnderShare = 0.5;   // of its frames with the other voice an octave under it
constexpr double kHumSecondUnderDb = 12; // its own second harmonic this far under its first
constexpr double kHumHalfWobbleDb = 3;   // the fundamental's level against it keeps this close to its mean
bool hummedSecondHarmonic(const std::vector<PitchContour> &contours, const std::vector<ContourVerdict> &verdicts, size_t k,
                          std::span<const float> power, int bins, double binHz)
{
    const PitchContour &c = contours[k];
    int frames = 0, under = 0, hummed = 0;
    double first = 0, second = 0, halfSum = 0, halfSquares = 0;
    for (size_t i = 0; i < c.cents.size(); ++i) {
        if (std::isnan(c.cents[i]))
            continue;
        ++frames;
        const int t = c.first + int(i);
        bool voiceUnder = false;
        for (size_t j = 0; j < contours.size() && !voiceUnder; ++j) {
            const PitchContour &o = contours[j];
            if (j == k || !verdicts[j].voice || verdicts[j].octaveUp || t < o.first || t > o.last())
                continue;
            const double cents = o.cents[size_t(t - o.first)];
            voiceUnder = !std::isnan(cents) && std::fabs(c.cents[i] - 1200 - cents) < 50;
        }
        if (!voiceUnder)
            continue;
        ++under;
        const float *p = power.data() + size_t(t) * size_t(bins);
        const double hz = contourHz(c.cents[i]);
        if (hz / 2 > kHumFirstFormantHz)
            return false;
        const NearPartial own = nearPartialAt(p, bins, binHz, hz), half = nearPartialAt(p, bins, binHz, hz / 2);
        hummed += half.power > kUnderBandLeast * own.power;
        const double halfDb = 10 * std::log10(std::max(double(half.power), 1e-30) / std::max(double(own.power), 1e-30));
        halfSum += halfDb, halfSquares += halfDb * halfDb;
        first += own.power;
        second += nearPartialAt(p, bins, binHz, 2 * hz).power;
    }
    if (frames == 0 || under < kHumUnderShare * frames || 2 * hummed < under || first <= 0)
        return false;
    const double halfMean = halfSum / under;
    return halfSquares / under - halfMean * halfMean <= kHumHalfWobbleDb * kHumHalfWobbleDb &&
           10 * std::log10(std::max(second, 1e-30) / first) <= -kHumSecondUnderDb;
}

// Each contour's verdict: the rules' on how it moves, holds and sings, and the judge's over
// them and its cues. A held note is the voice's only where its pitch says so as well: it drifts
// slowly, as a singer's does, and its level rarely falls; a held instrument note keeps its pitch
// or flickers quickly, and its level falls in most frames or fades evenly over its length (a
// ringing string whose pitch seems to drift where other strings sound with it). The judge then
// weighs what lies under a voice's contour (octaveInputsOf), for every contour with
// `everyInput`, as the trainer needs.
std::vector<ContourVerdict> judgeContours(const std::vector<PitchContour> &contours, std::span<const float> power, int frames,
                                          int bins, double binHz, VoicePitch::Judging judging, const VoiceJudge &judge,
                                          const std::vector<VoicePitch::SeamNote> &before, bool everyInput = false)
{
    std::vector<ContourVerdict> verdicts(contours.size());
    for (size_t k = 0; k < contours.size(); ++k) {
        ContourVerdict &v = verdicts[k];
        v.cues = contourCues(contours[k]);
        const ContourCues &q = v.cues;
        // A bowed string's vibrato is no singer's (partial_balance.h): it counts against a voice,
        // as partials beating do.
        const bool swings = singsWithVibrato(contours[k], q, binHz);
        const bool stringSwing = swings && fluttersLikeAString(balanceFlutterDb(contours[k], power, bins, binHz));
        v.evidence = heldEvidenceOf(q) + swingNotFlicker(contours[k], q, binHz) - int(stringSwing);
        // The splitter's trust in it reads only its own harmonics (clear of an accompaniment's).
        const double followed = swings ? followedBalanceFlutterDb(contours[k], power, bins, binHz) : NAN;
        v.trust = fluttersLikeAString(followed) ? voiceTrustUnderFlutter(followed) : 1;
        // A held note whose partials both wander and flutter against one another is a section's,
        // its players' partials beating (partial_wander.h): the splitter gives it no comb.
        if (q.range < kHeldWanderRangeCents) {
            const double wander = partialWanderCents(contours[k], power, bins, binHz);
            if (wandersLikeASection(wander) &&
                beatsLikeASection(wander, swings ? followed : followedBalanceFlutterDb(contours[k], power, bins, binHz)) &&
                wandersThroughout(contours[k], power, bins, binHz))
                v.trust = 0, v.section = true;
        }
        const bool alone = fallsOnItsOwn(contours, k, q, v.evidence);
        // One that holds no worse than it falls may be the voice itself under a contour at its
        // second harmonic.
        v.mayBeVoice = q.count >= 8 && q.steps > 0 && v.evidence >= 0 && q.fallShare < kDyingFalls;
        if (q.count < 8 || q.steps == 0)
            continue;
        const bool wanders = wandersLikeAVoice(q), beating = holdsThroughBeating(contours, k, q);
        const bool ripples = ripplesLikeAnInstrument(contours, k, q), rings = ringsWithItsChord(contours, k, q, v.evidence);
        v.held = ((q.count >= kHeldFrames && q.fallShare < kHeldFalls && q.share >= 0.2 && v.evidence >= 0) || alone || wanders || beating) &&
                 !ripples && !rings;
        // A singer's vibrato weighs as a voice's movement, not as partials beating on a dying note.
        v.vibrato = swings && !stringSwing;
        const bool moves = movesLikeAVoiceBeside(contours, k, q);
        v.ruled = moves || v.held || v.vibrato;
        const double fate = levelFateWithOthers(contours, k);
        double pitch = 0;
        int pitched = 0;
        for (double cents : contours[k].cents)
            if (!std::isnan(cents))
                pitch += cents, ++pitched;
        JudgeInputs &in = v.inputs;
        using I = JudgeInput;
        const auto set = [&in](I i, double value) { in[size_t(i)] = float(value); };
        set(I::Frames, std::log2(double(q.count)));
        set(I::MeanStep, q.meanStep);
        set(I::Range, q.range);
        set(I::Share, q.share);
        set(I::FallShare, q.fallShare);
        set(I::Drift, q.driftCents);
        set(I::SlowWander, q.slowWanderCents);
        set(I::FastJitter, q.fastJitterCents);
        set(I::LevelFall, q.levelFallDb);
        set(I::LevelWobble, q.levelWobbleDb);
        set(I::Fate, std::isnan(fate) ? -2 : fate);
        set(I::HeldEvidence, v.evidence);
        set(I::MovesLikeAVoice, moves);
        set(I::Held, v.held);
        set(I::Vibrato, v.vibrato);
        set(I::RipplesLikeAnInstrument, ripples);
        set(I::RingsWithItsChord, rings);
        set(I::FallsOnItsOwn, alone);
        set(I::WandersLikeAVoice, wanders);
        set(I::HoldsThroughBeating, beating);
        set(I::OnlyFlickers, onlyFlickers(q));
        set(I::Pitch, pitched ? pitch / pitched / 100 : 0);
        const std::vector<double> &level = contours[k].power;
        if (!level.empty()) {
            const size_t peak = size_t(std::max_element(level.begin(), level.end()) - level.begin());
            set(I::PeakAt, level.size() > 1 ? double(peak) / double(level.size() - 1) : 0);
            const double early = *std::max_element(level.begin(), level.begin() + std::min<size_t>(level.size(), 4));
            set(I::Attack, level.front() > 0 && early > 0 ? 10 * std::log10(early / level.front()) : 0);
        }
        const TimbreCues timbre = timbreCues(contours[k], power, bins, binHz);
        set(I::Darkens, timbre.darkensDb);
        set(I::TimbreFlux, timbre.fluxDb);
        const NoteUnderCues under = noteUnderCues(contours[k], power, bins, binHz);
        set(I::NoteUnder, under.share);
        set(I::OwnOverNoteDb, under.ownOverDb);
    }
    judgeAmongOthers(contours, frames, verdicts);
    std::vector<size_t> syllables;
    if (judging == VoicePitch::Judging::Trained) {
        std::vector<ContourCues> cues(contours.size());
        for (size_t k = 0; k < contours.size(); ++k)
            cues[k] = verdicts[k].cues;
        syllables = syllablePieces(contours, cues);
    }
    std::vector<bool> spoken(contours.size(), false); // voiced by a speaker's glide alone
    for (size_t k = 0; k < contours.size(); ++k) {
        ContourVerdict &v = verdicts[k];
        if (v.cues.count < 8 || v.cues.steps == 0)
            continue;
        // The trees never heard a pitch above the harmonic sums' reach: a line of lone partials
        // (lone_partial.h), a whistle's, is a voice's where the rules say so or it holds as a
        // tone; otherwise the trees judge it where they heard it, at its undertone an octave down,
        // unless it dies from its onset like a struck or plucked note's lone partial. With the
        // rules alone judging, their verdict stands.
        if (isLonePartialLine(contours[k])) {
            v.ruled = v.ruled || holdsAsALoneTone(v.cues);
            JudgeInputs underneath = v.inputs;
            underneath[size_t(JudgeInput::Pitch)] -= 12;
            v.likelihood = v.ruled || judging == VoicePitch::Judging::RulesOnly ? double(v.ruled) : voiceLikelihood(underneath);
            v.voice = v.ruled || (v.likelihood >= kVoiceLeast && !diesFromItsOnset(contours[k]));
            v.fundamentalUnder.assign(contours[k].cents.size(), false); // a lone partial has none
            continue;
        }
        if (judging == VoicePitch::Judging::RulesOnly) {
            // The rules weigh held voices only.
            v.likelihood = v.ruled;
            v.voice = v.ruled;
            if (v.voice && v.cues.count >= kHeldFrames) {
                octaveInputsOf(contours, k, power, bins, binHz, v);
                v.octaveUp = octaveRulesSay(v.inputs);
            }
            continue;
        }
        v.likelihood = judge.voiceLikelihood(v.inputs);
        v.voice = v.likelihood >= (v.ruled ? kRuledVoiceLeast : kVoiceLeast);
        // A glide only a speaking voice makes is a voice's, however the trees heard it
        // (spoken_syllables.h).
        if (v.inputs[size_t(JudgeInput::MovesLikeAVoice)] > 0 &&
            glidesLikeSpeech(contours, k, v.cues, contourHz(100 * double(v.inputs[size_t(JudgeInput::Pitch)])), syllables))
            v.voice = true, v.likelihood = 1, spoken[k] = true;
        // Only a voice's contour may be read at its second harmonic; where the partials of a voice
        // an octave under it follow it cent for cent, it is that voice's, whatever the trees say.
        if (v.voice || everyInput) {
            octaveInputsOf(contours, k, power, bins, binHz, v);
            v.octaveUp = v.voice && (judge.octaveLikelihood(v.inputs) >= kOctaveUpLeast || v.voiceUnderFollows);
        }
    }
    if (judging == VoicePitch::Judging::Trained) {
        // A hum's second harmonic over its own fundamental is read down, whatever the octave trees say.
        std::vector<bool> hummed(contours.size(), false);
        for (size_t k = 0; k < contours.size(); ++k)
            hummed[k] = verdicts[k].voice && !verdicts[k].octaveUp && !isLonePartialLine(contours[k]) &&
                        hummedSecondHarmonic(contours, verdicts, k, power, bins, binHz);
        for (size_t k = 0; k < contours.size(); ++k)
            verdicts[k].octaveUp = verdicts[k].octaveUp || hummed[k];
        // A still note the sung line runs through counts as one the rules call a voice's; a
        // speaker's glide is no sung note.
        std::vector<bool> voiced(contours.size());
        std::vector<double> likelihood(contours.size());
        for (size_t k = 0; k < contours.size(); ++k)
            voiced[k] = verdicts[k].voice, likelihood[k] = spoken[k] ? 0.0 : verdicts[k].likelihood;
        const std::vector<bool> carried = sungBetweenSungNotes(contours, voiced, likelihood);
        for (size_t k = 0; k < contours.size(); ++k) {
            ContourVerdict &v = verdicts[k];
            if (!carried[k] || v.likelihood < kRuledVoiceLeast || isLonePartialLine(contours[k]))
                continue;
            v.voice = true;
            if (!everyInput)
                octaveInputsOf(contours, k, power, bins, binHz, v);
            v.octaveUp = judge.octaveLikelihood(v.inputs) >= kOctaveUpLeast || v.voiceUnderFollows;
        }
        // A note sung in unison with the accompaniment, where the sung line runs through it
        // (sung_between.h): as sure as the line either side. A speaker's glide is no sung note.
        std::vector<bool> readDown(contours.size());
        for (size_t k = 0; k < contours.size(); ++k) {
            voiced[k] = verdicts[k].voice, likelihood[k] = spoken[k] ? 0.0 : verdicts[k].likelihood;
            readDown[k] = verdicts[k].octaveUp;
        }
        const std::vector<double> unison = sungThroughInUnison(contours, voiced, likelihood, readDown);
        for (size_t k = 0; k < contours.size(); ++k) {
            ContourVerdict &v = verdicts[k];
            if (unison[k] <= 0 || isLonePartialLine(contours[k]))
                continue;
            v.voice = true;
            v.likelihood = std::max(v.likelihood, unison[k]);
            if (!everyInput)
                octaveInputsOf(contours, k, power, bins, binHz, v);
            v.octaveUp = judge.octaveLikelihood(v.inputs) >= kOctaveUpLeast || v.voiceUnderFollows;
        }
        // A long note sung alone after a rest, as sure as the note before it (sung_between.h).
        for (size_t k = 0; k < contours.size(); ++k)
            voiced[k] = verdicts[k].voice, likelihood[k] = spoken[k] || isLonePartialLine(contours[k]) ? 0.0 : verdicts[k].likelihood;
        const std::vector<double> goesOnAlone = heldOnAloneAfterASungNote(contours, voiced, likelihood);
        for (size_t k = 0; k < contours.size(); ++k)
            if (goesOnAlone[k] > 0 && !isLonePartialLine(contours[k]))
                verdicts[k].likelihood = std::max(verdicts[k].likelihood, goesOnAlone[k]);
        // Two notes held together for longer than a sung note lasts are a chord's (one_line.h).
        std::vector<bool> moving(contours.size()), holding(contours.size());
        for (size_t k = 0; k < contours.size(); ++k) {
            voiced[k] = verdicts[k].voice, moving[k] = verdicts[k].inputs[size_t(JudgeInput::MovesLikeAVoice)] > 0;
            holding[k] = !moving[k] && verdicts[k].cues.range < kHeldWanderRangeCents;
        }
        const std::vector<bool> chord = heldTogetherAsAChord(contours, voiced, holding, power, bins, binHz);
        giveWayToALikelierLine(contours, verdicts, acrossTheSeam(contours, before));
        for (size_t k = 0; k < contours.size(); ++k)
            readDown[k] = verdicts[k].voice && verdicts[k].octaveUp;
        const std::vector<bool> chordAgain = secondHarmonicOfAChordNote(contours, chord, readDown);
        for (size_t k = 0; k < contours.size(); ++k)
            if (chord[k] || chordAgain[k])
                verdicts[k].voice = false, verdicts[k].octaveUp = false;
        // A note held through a speaker's syllables is an instrument's (spoken_syllables.h).
        for (size_t k = 0; k < contours.size(); ++k)
            voiced[k] = verdicts[k].voice, moving[k] = verdicts[k].inputs[size_t(JudgeInput::MovesLikeAVoice)] > 0;
        const std::vector<bool> held = heldThroughSyllables(contours, voiced, moving, syllables);
        for (size_t k = 0; k < contours.size(); ++k)
            if (held[k])
                verdicts[k].voice = false, verdicts[k].octaveUp = false;
    }
    return verdicts;
}

// The contours of a window as the tracker judges them. A voice joined onto a struck note at its
// pitch, turned down with the note, is judged apart from it (singer_entry.h); the trainer and the
// tools take their contours from here too, so that the judge learns from the pieces it judges.
std::vector<PitchContour> trackedContours(std::span<const float> power, int frames, int bins, double binHz,
                                          VoicePitch::Judging judging, const VoiceJudge &judge,
                                          const std::vector<VoicePitch::SeamNote> &before,
                                          std::vector<std::vector<FrameCandidate>> *framePitches = nullptr)
{
    std::vector<PitchContour> whole = pitchContours(power, frames, bins, binHz, framePitches);
    // Most windows have no such contour: spare them judging twice.
    if (std::none_of(whole.begin(), whole.end(), [&](const PitchContour &c) { return voiceJoinFrame(c, power, bins, binHz) >= 0; }))
        return whole;
    const std::vector<ContourVerdict> wholeVerdicts = judgeContours(whole, power, frames, bins, binHz, judging, judge, before);
    return cutAtSingersEntries(std::move(whole), voicedOf(wholeVerdicts), power, bins, binHz);
}

// Where the singer sang an instrument's held tone in unison and left it for the next note, the
// contour through both is cut where that note starts (ringing_note.h) and judged again. A cut
// stands where, judged apart, the note sung is a voice's and the tone ringing on past it is not,
// while the singer's next note is: a singer's own held note with an instrument's note struck
// inside it is still a voice's past the strike.
void judgeApartWhereTheSingerLeaves(std::vector<PitchContour> &contours, std::vector<ContourVerdict> &verdicts, std::span<const float> power,
                                    int frames, int bins, double binHz, const VoiceJudge &judge,
                                    const std::vector<VoicePitch::SeamNote> &before, bool everyInput = false)
{
    std::vector<HeldNoteView> views(contours.size());
    for (size_t k = 0; k < contours.size(); ++k) {
        const ContourVerdict &v = verdicts[k];
        views[k] = {v.voice, v.likelihood, v.inputs[size_t(JudgeInput::MovesLikeAVoice)] > 0,
                    meanCentsOf(contours[k]) - (v.octaveUp ? 1200 : 0)};
    }
    const std::vector<SingerLeaves> leaves = whereTheSingerLeaves(contours, views);
    if (leaves.empty())
        return;
    const auto cutAt = [&](const std::vector<SingerLeaves> &at) {
        std::vector<PitchContour> cut = contours;
        for (const SingerLeaves &l : at)
            cut.push_back(cutOffTail(cut[l.held], l.at));
        return cut;
    };
    std::vector<PitchContour> cut = cutAt(leaves);
    std::vector<ContourVerdict> cutVerdicts = judgeContours(cut, power, frames, bins, binHz, VoicePitch::Judging::Trained, judge, before, everyInput);
    std::vector<SingerLeaves> kept;
    for (size_t i = 0; i < leaves.size(); ++i) {
        const SingerLeaves &l = leaves[i];
        if (cutVerdicts[l.held].voice && !cutVerdicts[contours.size() + i].voice && cutVerdicts[l.next].voice)
            kept.push_back(l);
    }
    if (kept.empty())
        return;
    if (kept.size() < leaves.size()) {
        cut = cutAt(kept);
        cutVerdicts = judgeContours(cut, power, frames, bins, binHz, VoicePitch::Judging::Trained, judge, before, everyInput);
    }
    contours = std::move(cut);
    verdicts = std::move(cutVerdicts);
}

// The trees doubt a sung note held dead still, as it moves like an instrument's (sung_between.h),
// and the comb takes nothing under kSureForTheComb. Where the rules hear such a note held as a
// voice holds it and no other voice sounds beside it, nothing else there can be the singer: its
// comb starts from the rules' own bar. The comb's ramp moves down by the gap between the two bars,
// over a stretch of it as long as that gap; above it the judge's figure stands, and an instrument's
// held note the trees are fairly sure of gives no more of itself than before.
double sureForTheCombOfAStillVoiceAlone(double likelihood)
{
    if (likelihood < kRuledVoiceLeast)
        return likelihood;
    const double gap = kSureForTheComb - kRuledVoiceLeast;
    return std::max(likelihood, std::min(likelihood + gap, kSureForTheComb + gap));
}

// The notes sounding at frame `at`, where the next window starts, as this window knew them.
std::vector<VoicePitch::SeamNote> notesAtTheSeam(const std::vector<PitchContour> &contours, const std::vector<ContourVerdict> &verdicts,
                                                 const std::vector<AcrossTheSeam> &across, int at, int frames)
{
    std::vector<VoicePitch::SeamNote> seam;
    if (at <= 0 || at >= frames)
        return seam;
    for (size_t k = 0; k < contours.size(); ++k) {
        const PitchContour &c = contours[k];
        if (c.first > at || c.last() < at || verdicts[k].cues.count < 8 || verdicts[k].cues.steps == 0)
            continue;
        double cents = NAN; // its pitch nearest the seam
        for (int t = at, d = 0; std::isnan(cents) && (t - d >= c.first || t + d <= c.last()); ++d)
            for (int u : {t - d, t + d})
                if (std::isnan(cents) && u >= c.first && u <= c.last())
                    cents = c.cents[size_t(u - c.first)];
        if (std::isnan(cents))
            continue;
        const bool came = k < across.size() && across[k].cameAcross;
        const double likelihood = std::max(verdicts[k].likelihood, came ? across[k].likelihood : 0.0);
        seam.push_back({cents, (came ? std::min(across[k].began, c.first) : c.first) - at, likelihood,
                        verdicts[k].cameInUnder || (came && across[k].cameInUnder)});
    }
    return seam;
}

// Each frame's voice as an index into its picks: the tracker's own choice, then the one that
// keeps to the sung line (voice_line.h).
std::vector<int> choicesAlongTheLine(const std::vector<std::vector<VoicePick>> &picksAt, const std::vector<VoicePick> &loudest,
                                     const std::vector<VoicePick> &surest)
{
    std::vector<std::vector<LineCandidate>> candidates(picksAt.size());
    std::vector<int> chosen(picksAt.size(), -1);
    for (size_t t = 0; t < picksAt.size(); ++t) {
        const VoicePick &own = voiceOfFrame(loudest[t], surest[t]);
        for (size_t i = 0; i < picksAt[t].size(); ++i) {
            const VoicePick &p = picksAt[t][i];
            candidates[t].push_back({contourCentsOf(p.hz), p.salience, p.weight, p.evidence, int(p.contour), p.voice, p.sure});
            if (own.hz > 0 && p.voice && p.contour == own.contour)
                chosen[t] = int(i);
        }
    }
    return followVoiceLine(candidates, std::move(chosen));
}

} // namespace

std::vector<VoicePitch::JudgedContour> VoicePitch::judgedContours(std::span<const float> power, int frames, int bins, double binHz,
                                                                  const VoiceJudge &judge)
{
    std::vector<PitchContour> contours = trackedContours(power, frames, bins, binHz, Judging::Trained, judge, {});
    std::vector<ContourVerdict> verdicts = judgeContours(contours, power, frames, bins, binHz, Judging::Trained, judge, {}, true);
    judgeApartWhereTheSingerLeaves(contours, verdicts, power, frames, bins, binHz, judge, {}, true);
    std::vector<JudgedContour> out;
    for (size_t k = 0; k < contours.size(); ++k) {
        const ContourVerdict &v = verdicts[k];
        if (v.cues.count < 8 || v.cues.steps == 0)
            continue;
        std::vector<bool> under = !v.voice || v.cues.count < kHeldFrames || v.octaveUp
                                      ? std::vector<bool>(contours[k].cents.size(), false)
                                      : v.fundamentalUnder;
        keepVoiceOverANoteHoldingItsPitch(under, contours[k], power, bins, binHz);
        out.push_back({std::move(contours[k]), v.inputs, v.ruled, v.likelihood, v.octaveUp, v.voice, std::move(under)});
    }
    return out;
}

VoicePitch VoicePitch::analyse(std::span<const float> power, int frames, int bins, double binHz, Judging judging,
                               const VoiceJudge &judge, const std::vector<SeamNote> &before, int nextStartsAt)
{
    VoicePitch out;
    out.f0.assign(size_t(frames), 0.0f);
    out.movement.assign(size_t(frames), 0.0f);
    out.steady.assign(size_t(frames), 0.0f);
    out.share.assign(size_t(frames), 0.0f);
    out.sure.assign(size_t(frames), 0.0f);

    std::vector<std::vector<FrameCandidate>> framePitches; // for carrying the voice on (voice_carry.h)
    std::vector<PitchContour> contours = trackedContours(power, frames, bins, binHz, judging, judge, before, &framePitches);

    // Judge each contour by its movement, over a lightly smoothed pitch so that the jitter of a
    // noisy partial does not pass for a voice's vibrato. The voice of a frame is its most salient
    // voice-like contour, or the one with the most evidence beside a long one (voiceOfFrame), kept
    // to the sung line (voice_line.h).
    std::vector<double> voiceSalience(size_t(frames), 0.0);
    std::vector<VoicePick> loudest(static_cast<size_t>(frames)), surest(static_cast<size_t>(frames));
    std::vector<std::vector<VoicePick>> picksAt(static_cast<size_t>(frames)); // for the line (voice_line.h)
    std::vector<double> steadySalience(size_t(frames), 0.0);
    struct SteadyPoint
    {
        size_t frame;
        double hz;
        double salience;
        int length;
    };
    std::vector<SteadyPoint> steadyPoints;
    std::vector<ContourVerdict> verdicts = judgeContours(contours, power, frames, bins, binHz, judging, judge, before);
    if (judging == Judging::Trained)
        judgeApartWhereTheSingerLeaves(contours, verdicts, power, frames, bins, binHz, judge, before);
    out.seam = notesAtTheSeam(contours, verdicts, acrossTheSeam(contours, before), nextStartsAt, frames);
    std::vector<ContourCues> allCues(contours.size());
    std::vector<int> heldEvidence(contours.size(), 0);
    std::vector<bool> mayBeVoice(contours.size(), false);
    for (size_t k = 0; k < contours.size(); ++k) {
        allCues[k] = verdicts[k].cues;
        heldEvidence[k] = verdicts[k].evidence;
        mayBeVoice[k] = verdicts[k].mayBeVoice;
    }
    std::vector<size_t> winner(size_t(frames), SIZE_MAX), keepers;
    for (size_t ci = 0; ci < contours.size(); ++ci) {
        const PitchContour &c = contours[ci];
        const size_t n = c.cents.size();
        const ContourCues &cues = allCues[ci];
        const int count = cues.count;
        // A piece too short to judge is only a turned-down pick, which the sung line lets in where
        // it carries on a voice's note (voice_line.h): a spoken syllable broken by a strum.
        if (count < kShortestPiece || cues.steps == 0)
            continue;
        const double meanStep = cues.meanStep, range = cues.range;
        const int evidence = heldEvidence[ci];
        const bool held = verdicts[ci].held, vibrato = verdicts[ci].vibrato, voice = verdicts[ci].voice;
        const bool steady = count >= 10 && meanStep < 3 && range < 25 && !held;
        // Whether the voice sounds an octave under its contour: the trained judge's verdict, or
        // the rules' (judgeContours).
        const bool octaveUp = verdicts[ci].octaveUp;
        const double octaveCents = octaveUp ? 1200 : 0;
        const std::vector<bool> faint = voice ? faintStretchesNotVoice(c, faintStretchSings) : std::vector<bool>(n, false);
        std::vector<bool> fundamentalUnder =
            !voice || count < kHeldFrames || octaveUp ? std::vector<bool>(n, false) : verdicts[ci].fundamentalUnder;
        keepVoiceOverANoteHoldingItsPitch(fundamentalUnder, c, power, bins, binHz); // not onto an instrument's note
        if (voice && count >= kHeldFrames && octaveCents == 0 &&
            std::find(fundamentalUnder.begin(), fundamentalUnder.end(), true) == fundamentalUnder.end() &&
            halfwayPartialsDie(c, power, bins, binHz))
            keepers.push_back(ci);
        for (size_t i = 0; i < n; ++i) {
            if (std::isnan(c.cents[i]))
                continue;
            const size_t t = size_t(c.first) + i;
            if (steady)
                steadyPoints.push_back({t, contourHz(c.cents[i]), c.salience[i], count});
            if (faint[i])
                continue;
            if (!voice) {
                picksAt[t].push_back({c.salience[i], c.salience[i], contourHz(c.cents[i]), c.share[i], 0, count, ci,
                                      turnedDownEvidence(cues, evidence), false});
                continue;
            }
            VoicePick pick{c.salience[i], c.salience[i] * evidenceWeight(evidence, (meanStep >= 5 && range >= 25) || vibrato),
                           contourHz(c.cents[i] - (fundamentalUnder[i] ? 1200 : octaveCents)), c.share[i], 0, count, ci};
            if (i > 0 && !std::isnan(c.cents[i - 1]))
                pick.movement = std::max(pick.movement, std::fabs(c.cents[i] - c.cents[i - 1]));
            if (i + 1 < n && !std::isnan(c.cents[i + 1]))
                pick.movement = std::max(pick.movement, std::fabs(c.cents[i + 1] - c.cents[i]));
            pick.evidence = evidence;
            pick.sure = (meanStep >= 5 && range >= 25) || (held && evidence >= kSureEvidence);
            pick.likelihood = verdicts[ci].likelihood;
            if (octaveUp)
                pick.ownHz = contourHz(c.cents[i]);
            picksAt[t].push_back(pick);
            if (pick.salience > loudest[t].salience)
                loudest[t] = pick;
            if (pick.weight > surest[t].weight)
                surest[t] = pick;
        }
    }
    giveSurerVoiceAboveWay(picksAt, loudest, surest, contours);
    std::vector<bool> goesOn(contours.size());
    for (size_t k = 0; k < contours.size(); ++k)
        goesOn[k] = verdicts[k].goesOn;
    giveRingingNoteWay(picksAt, loudest, surest, contours, allCues, heldEvidence, goesOn);
    giveTwelfthAboveWay(picksAt, loudest, surest, power, bins, binHz);
    giveLonePartialWay(picksAt, loudest, surest, contours);
    const std::vector<int> lineChoice = choicesAlongTheLine(picksAt, loudest, surest);
    const std::vector<bool> quiet = quietContours(contours);
    for (size_t t = 0; t < size_t(frames); ++t) {
        const VoicePick &p = lineChoice[t] >= 0 ? picksAt[t][size_t(lineChoice[t])] : VoicePick{};
        if (p.hz <= 0 || quietRemnant(p, quiet))
            continue;
        voiceSalience[t] = p.salience;
        winner[t] = p.contour;
        out.f0[t] = float(p.hz);
        out.share[t] = float(p.share);
        out.movement[t] = float(p.movement);
    }
    readStretchesBackOnTheLine(out, voiceSalience, winner, picksAt, contours);
    keepVoiceOverDyingOctaveUnder(out, contours, keepers, winner, mayBeVoice);
    carryVoiceOn(out.f0, out.share, voiceSalience, framePitches);
    // How sure the judge is of each voiced frame's contour; a frame the voice was carried into
    // takes its note's; one swinging as a bowed string does, less so (partial_balance.h). A still
    // note held as a voice holds it, with no other voice beside it, is as sure for the comb as
    // a still voice alone is (sureForTheCombOfAStillVoiceAlone).
    const std::vector<bool> alone = aloneAmongVoices(contours, voicedOf(verdicts));
    float last = 0;
    for (size_t t = 0; t < size_t(frames); ++t) {
        if (winner[t] < verdicts.size() && out.f0[t] > 0) {
            const ContourVerdict &v = verdicts[winner[t]];
            double sure = v.likelihood;
            if (v.voice && v.ruled && v.held && v.inputs[size_t(JudgeInput::MovesLikeAVoice)] <= 0 && alone[winner[t]])
                sure = sureForTheCombOfAStillVoiceAlone(sure);
            last = float(sure * v.trust);
        }
        out.sure[t] = out.f0[t] > 0 ? last : 0.0f;
    }
    // Where steady pitches tell of an instrument beside the voice. Beside a voiced frame, one a
    // whole number of harmonics from the voice is the voice itself heard at another multiple of
    // its period. Where no voice sings, only a note that rings on counts: a short steady piece
    // there is more often the end of a sung note, or its echo in a room, than a string.
    for (const SteadyPoint &p : steadyPoints) {
        const double voiceHz = out.f0[p.frame];
        if (voiceHz <= 0 && p.length < kRingingFrames)
            continue;
        if (voiceHz > 0) {
            // Whole ratios, and those of two or three to a whole (a candidate on every second
            // or third harmonic).
            const double ratio = p.hz > voiceHz ? p.hz / voiceHz : voiceHz / p.hz;
            bool related = false;
            for (int under = 1; under <= 3 && !related; ++under) {
                const double whole = std::round(ratio * under);
                related = whole <= kRelatedHarmonics * under &&
                          std::fabs(1200 * std::log2(ratio * under / whole)) < kRelatedCents;
            }
            if (related)
                continue;
        }
        steadySalience[p.frame] = std::max(steadySalience[p.frame], p.salience);
    }
    // A section's held note taken for the voice is an instrument sounding there: it tells of
    // music as an instrument's steady note beside the voice does.
    for (size_t t = 0; t < size_t(frames); ++t)
        if (winner[t] < verdicts.size() && out.f0[t] > 0 && verdicts[winner[t]].section)
            steadySalience[t] = std::max(steadySalience[t], voiceSalience[t]);
    for (int t = 0; t < frames; ++t) {
        const double v = voiceSalience[size_t(t)];
        out.steady[size_t(t)] = v > 0 ? float(steadySalience[size_t(t)] / v) : (steadySalience[size_t(t)] > 0 ? 1.0f : 0.0f);
    }
    // Syllables too short for the judge go on from the speaker's voice (spoken_syllables.h).
    addSpokenSyllables(contours, allCues, out.f0, out.share, out.movement, out.sure);
    // Where no voice is read, a tone on the line the rules hear as a voice's and the trees turned
    // down, for the splitter to take where the voice's breath shows it sings (sung_between.h).
    std::vector<bool> turnedDown(contours.size(), false), ruled(contours.size(), false);
    if (judging == Judging::Trained)
        for (size_t k = 0; k < contours.size(); ++k) {
            turnedDown[k] = !verdicts[k].voice && verdicts[k].likelihood < kRuledVoiceLeast && !isLonePartialLine(contours[k]);
            ruled[k] = verdicts[k].ruled;
        }
    out.doubted = doubtedTonesOnTheLine(contours, turnedDown, ruled, out.f0);
    return out;
}

} // namespace vellory
