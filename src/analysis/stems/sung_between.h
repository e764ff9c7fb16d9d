#pragma once
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// A sung note the rules lean on is this likely a voice's at least, and a note sung beside it lies
// within a fifth of it.
inline constexpr double kSurelySung = 0.5;
inline constexpr double kSungLineCents = 700;
// The longest rest the sung line reaches across from one note to the next (about half a second).
inline constexpr int kLineRestFrames = 24;

// A sung note held dead still reads, by how it moves, like an instrument's, and trees that never
// heard such a voice doubt it. Yet where the singer's line runs through it (surely sung notes end
// just before it and start just after it, within a fifth of its pitch) and nothing sounds with
// it but its own harmonics and undertones, no instrument is there to have played it: it is the
// voice's. `voice` and `likelihood` are each contour's verdict and the judge's; returns, per
// contour, whether the line carries it.
std::vector<bool> sungBetweenSungNotes(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood);

// A voice singing an accompaniment's own tone is pinned to the instrument's still pitch, so its
// contour reads as the instrument's. Where surely sung notes (a quarter second or longer) end just
// before such a contour and start just after it, within a fifth of its pitch (or start while it
// rings on and go on past it), and no voice sounds with it but at its harmonics (or, where the
// judge doubts it, an octave or two from the next note and sounding on under it: that note heard
// in another register), the line runs through it, though the chord sounds with it; not where a
// note either side is heard in two registers at once (an octave or two apart), nor for a tone at
// the next note's own pitch (the instrument's note the singer comes in on). Of the tones that fit
// one gap, the voice sings the one the line leaps least to and from. A voice contour the line
// reads an octave under its own pitch (`readDown`, its second harmonic) is a note at that lower
// pitch, in one register. Returns, per contour, how sure the line around it is (the less sure of
// the notes either side), or 0.
std::vector<double> sungThroughInUnison(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                        const std::vector<double> &likelihood, const std::vector<bool> &readDown);

// A still note sung alone reads like an instrument's held note, and the judge may let it in only
// barely. Where a contour judged a voice's outlasts a sung note (ringing_note.h), no other voice
// sounds beside it, and a surely sung note (a quarter second or longer, within a fifth of it)
// ends no more than a rest before it starts, the singer's line goes on into it: nothing else
// there can be the singer. Returns, per contour, how sure that note is, or 0.
std::vector<double> heldOnAloneAfterASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                              const std::vector<double> &likelihood);

// Per contour, the contours it holds the line against: a singer cannot start a note while still
// holding another, so a contour that came in under a surely sung note, at a pitch off that note's
// harmonics, and sounded beside it as long as a held note lasts (a quarter second) is not the
// singer's; the contour that starts as that note ends, within a fifth of it, is the singer's next
// note, however the judge heard it. Not a tone that a voice starting as the note ends takes up, in
// unison or an octave from it: the singer goes on to that one.
//
// A note held across the seam of two of the stem model's windows starts the later window at its
// first frames, its onset in the window before: `across` gives, per contour, what that window
// knew of it (empty: nothing came across). The frame it began in stands for its first frame, a
// sung note keeps the sureness it was judged with there, and one that came in under a sung note
// there is not the singer's here either: the next note after any surely sung note beside it
// holds the line against it.
struct AcrossTheSeam
{
    bool cameAcross = false;
    int began = 0;           // the frame it began in, in this window's frames (before its first)
    double likelihood = 0;   // how likely a voice's the window before judged it
    bool cameInUnder = false; // it came in under a surely sung note there
};
// Per contour, whether it came in under a surely sung note as above (or did so in the window before).
std::vector<bool> cameInUnderASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                       const std::vector<double> &likelihood, const std::vector<AcrossTheSeam> &across);
std::vector<std::vector<size_t>> nextNoteOverOneThatCameInUnder(const std::vector<PitchContour> &contours,
                                                                const std::vector<bool> &voice,
                                                                const std::vector<double> &likelihood,
                                                                const std::vector<AcrossTheSeam> &across = {});

// Per contour judged a voice's, whether no other voice sounds with it, frame by frame, but at its
// harmonics and undertones: however doubted, it is the only voice there.
std::vector<bool> aloneAmongVoices(const std::vector<PitchContour> &contours, const std::vector<bool> &voice);

// Per contour, whether it goes on from a surely sung note: it starts as that note (a quarter second
// or longer) ends, within a fifth of its pitch, where a singer's next note starts.
std::vector<bool> goesOnFromASungNote(const std::vector<PitchContour> &contours, const std::vector<bool> &voice,
                                      const std::vector<double> &likelihood);

// A voice singing a struck note's pitch from its strike on sounds with it as one contour, which
// the trees judge by the struck note's sharp onset and decay. Where the line reads no voice, per
// frame, the pitch of the tone turned down by the trees (`turnedDown`) that lies nearest the line
// read under it or either side of it, within a fifth, where that tone is the singer's: the rules
// hear it as a voice's (`ruled`), or it is the same note going on from one they do after a gap,
// but not at the pitch the line takes up next (the instrument's note the singer comes in on).
// 0 elsewhere. Only a sign of the singer where something else shows the voice goes on there (its
// breath, in the splitter).
std::vector<float> doubtedTonesOnTheLine(const std::vector<PitchContour> &contours, const std::vector<bool> &turnedDown,
                                         const std::vector<bool> &ruled, const std::vector<float> &f0);

} // namespace vellory
