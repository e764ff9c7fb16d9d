#pragma once
#include "analysis/stems/contour_cues.h"

#include <span>
#include <vector>

namespace vellory {

// A contour this long outlasts a sung note: an instrument's ringing one, or one a sung note joined.
inline constexpr int kLongHeldFrames = 60;

// Whether a contour turned down as a voice still holds loosely like a sung note: long enough for
// one, its level falling not much more often than a held voice's and neither dying away along a
// line nor wobbling about it, with little evidence (`heldEvidence`) of an instrument.
bool holdsLoosely(const ContourCues &cues, int heldEvidence);

// One pitch of a frame as the voice tracker weighs it.
struct FramePitch
{
    double hz = 0;
    double salience = 0;
    int contour = -1;
    bool voice = false; // its contour was judged voice-like
    bool loose = false; // its contour holds loosely (holdsLoosely)
    int first = -1, last = -1; // its contour's first and last frames, -1 where unknown
    double likelihood = 0;     // how likely its contour is a voice's (voice_judge.h)
    double ownHz = 0;          // its contour's own pitch where the voice is read an octave under all of it, else 0
};

// In a frame whose loudest voice-like pitch is contour `ringing` at `ringingHz`, a note that outlasts
// a sung one (an instrument's note ringing on where the singer went on to another), the index of
// the singer's new note: the most salient voice-like pitch off that note's harmonics that began
// while it rang, else the most salient loosely holding one that did not sound before it. -1 where there is none, or where
// another voice-like pitch sounds that began with the ringing note or on its harmonics. Where a louder pitch an
// octave under that note starts and ends with it, the singer's note is that one: a hummed note's
// strong fundamental, whose still pitch had it judged an instrument's, and its second harmonic.
int singerBesideRingingNote(std::span<const FramePitch> pitches, int ringing, double ringingHz);

// In a frame whose voice is contour `earlier` at `earlierHz`, the index of the singer's next note
// where the one before rings on (an instrument's note at its pitch, or the room's): a note's end is
// where its pitch leaves, not where its partials die. The next note is a voice-like pitch off the
// earlier note's harmonics that began a quarter second or more after it, and that the judge finds
// at least as likely a voice's; of several, the most salient. A pitch read an octave under a
// contour on the earlier note's third harmonic is that note's partial too, unless a voice-like
// pitch of its own sounds there. -1 where there is none.
int nextSungNote(std::span<const FramePitch> pitches, int earlier, double earlierHz);

// Whether a frame's voice at `heldHz`, a note that goes on from the singer's last (`heldGoesOn`,
// sung_between.h), keeps the frame from a pitch at `otherHz` that would take it over as the
// singer's next note: one that does not go on from a sung note itself, past the octave within
// which a sung line's next note lies, is no note of that line but an instrument's struck beside it.
bool keepsTheLineFrom(double heldHz, bool heldGoesOn, double otherHz, bool otherGoesOn);

// One contour as the singer's leaving a held note weighs it: whether the tracker judged it a
// voice's, how likely a voice's the judge found it, whether it moves as a voice does, and its
// mean pitch (cents) where the sung line has it (an octave under a contour read at its second
// harmonic).
struct HeldNoteView
{
    bool voice = false;
    double likelihood = 0;
    bool moves = false;
    double lineCents = 0;
};

// Where the singer sang an instrument's held tone in unison and then left it, one contour runs
// through both: the voice's note and the instrument's tone ringing on at its pitch, judged by the
// voice that was in it. A note's end is where its pitch leaves: each contour judged a voice's that
// holds its pitch and outlasts a sung note, inside which a surely sung note (a quarter second or
// more) starts a quarter second or more after it began and a quarter second or more before it
// ends, within a fifth of it and off its harmonics; with the frame (from the held contour's first)
// that note starts at, and the note. Of several such notes, the earliest.
struct SingerLeaves
{
    size_t held = 0;
    int at = 0;
    size_t next = 0;
};
std::vector<SingerLeaves> whereTheSingerLeaves(const std::vector<PitchContour> &contours, std::span<const HeldNoteView> views);

} // namespace vellory
