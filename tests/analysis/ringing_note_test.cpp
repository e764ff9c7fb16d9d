#include "analysis/stems/ringing_note.h"

#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// Cues of a note held for `count` frames whose level falls in `fallShare` of them, falls `fallDb`
// along a line and wobbles `wobbleDb` about it.
ContourCues heldCues(int count, double fallShare, double fallDb, double wobbleDb, double share = 0.4)
{
    ContourCues q;
    q.count = count;
    q.steps = count - 1;
    q.share = share;
    q.fallShare = fallShare;
    q.levelFallDb = fallDb;
    q.levelWobbleDb = wobbleDb;
    return q;
}

// Which turned-down contours still hold like a breathy sung note: a steady level with a few sags,
// not a struck note dying away, nor one swelling and fading, nor a flicker too short for a note.
TEST(RingingNote, HoldsLooselyLikeASungNote)
{
    struct Case
    {
        const char *name;
        ContourCues cues;
        int evidence;
        bool loose;
    };
    const Case cases[] = {
        {"a steady breathy note with small sags", heldCues(20, 0.58, 1.2, 0.3), -1, true},
        {"a steady note whose level falls in most frames", heldCues(29, 0.61, 4.2, 1.5), 0, true},
        {"a struck note dying 14 dB along a line", heldCues(72, 0.56, 14.2, 2.6), -1, false},
        {"a note swelling and fading about its line", heldCues(38, 0.53, -2.6, 4.8), -1, false},
        {"a note falling in nearly every frame", heldCues(20, 0.8, 3.6, 1.5), 0, false},
        {"a flicker shorter than a sung note", heldCues(8, 0.5, 1.1, 0.2), 0, false},
        {"a steady note with strong evidence of an instrument", heldCues(20, 0.5, 1.1, 0.2), -2, false},
        {"a note holding little of its frames' partials", heldCues(20, 0.5, 1.1, 0.2, 0.05), 0, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(holdsLoosely(c.cues, c.evidence), c.loose) << c.name;
}

// Which pitch of a frame takes over from a ringing note (contour 1 at 262 Hz): the most salient
// loosely holding pitch off its harmonics that did not sound before it, read at its fundamental
// where that sounds as one note with it, and none where another voice-like pitch sounds; but a
// voice-like note begun while the ringing one (from frame 0 here) rings on is the singer's next
// note, before any loose one.
TEST(RingingNote, TheSingersNextNoteTakesTheFrame)
{
    const FramePitch ringing{262, 2.7, 1, true, false};
    const FramePitch ringingFromStart{262, 2.7, 1, true, false, 0, 80};
    struct Case
    {
        const char *name;
        std::vector<FramePitch> pitches;
        int taker; // index into pitches, -1 for none
    };
    const Case cases[] = {
        {"a loose note a third under it", {ringing, {220, 1.7, 2, false, true}}, 1},
        {"the more salient of two loose notes", {ringing, {220, 1.2, 2, false, true}, {196, 1.9, 3, false, true}}, 2},
        {"a loose note on its octave", {ringing, {524, 1.7, 2, false, true}}, -1},
        {"a loose note on its fourth harmonic, a little flat", {ringing, {1040, 1.7, 2, false, true}}, -1},
        {"a loose note a fifth over it, on none of its partials", {ringing, {393, 1.7, 2, false, true}}, 1},
        {"a note that does not hold loosely", {ringing, {220, 1.7, 2, false, false}}, -1},
        {"another voice-like pitch beside it", {ringing, {220, 1.7, 2, false, true}, {330, 1.0, 3, true, false}}, -1},
        {"nothing beside it", {ringing}, -1},
        {"a voice-like note begun while it rings, over a louder loose one",
         {ringingFromStart, {220, 1.9, 2, false, true, 40, 60}, {330, 1.0, 3, true, false, 40, 60}}, 2},
        {"not one sounding with it from its start", {ringingFromStart, {330, 1.0, 3, true, false, 2, 60}}, -1},
        {"nor one begun later on its octave: the same note read again", {ringingFromStart, {524, 1.0, 3, true, false, 40, 60}}, -1},
        {"a louder pitch an octave under the new note, starting and ending with it: its fundamental",
         {ringing, {220, 1.7, 2, false, true, 40, 60}, {110, 2.2, 3, false, false, 41, 59}}, 2},
        {"not one that sounded long before the new note", {ringing, {220, 1.7, 2, false, true, 40, 60}, {110, 2.2, 3, false, false, 10, 60}}, 1},
        {"nor one quieter than it", {ringing, {220, 1.7, 2, false, true, 40, 60}, {110, 1.2, 3, false, false, 40, 60}}, 1},
        {"nor one a fifth under it", {ringing, {220, 1.7, 2, false, true, 40, 60}, {147, 2.2, 3, false, false, 40, 60}}, 1},
        {"a loose note begun while it rings", {ringingFromStart, {220, 1.7, 2, false, true, 20, 60}}, 1},
        {"not a loose note sounding before it began: a held note the new one started over",
         {{262, 2.7, 1, true, false, 30, 80}, {220, 1.7, 2, false, true, 0, 60}}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(singerBesideRingingNote(c.pitches, ringing.contour, ringing.hz), c.taker) << c.name;
}


// Which pitch takes the frame from a sung note (contour 1 at 147 Hz, from frame 0, likelihood 0.6)
// where it rings on into the singer's next note: a voice-like note begun a quarter second later
// (frame 12 or after), off its harmonics and at least as likely a voice's.
TEST(RingingNote, TheNextSungNoteEndsTheOneBefore)
{
    const FramePitch earlier{147, 5.3, 1, true, false, 0, 50, 0.6};
    struct Case
    {
        const char *name;
        std::vector<FramePitch> pitches;
        int taker; // index into pitches, -1 for none
    };
    const Case cases[] = {
        {"a likelier note a tone under it, begun later", {earlier, {131, 2.8, 2, true, false, 30, 56, 0.93}}, 1},
        {"one as likely", {earlier, {131, 2.8, 2, true, false, 30, 56, 0.6}}, 1},
        {"the more salient of two such notes",
         {earlier, {131, 2.2, 2, true, false, 30, 56, 0.9}, {165, 2.9, 3, true, false, 28, 50, 0.7}}, 2},
        {"not a less likely one: an instrument's note beside a held sung one", {earlier, {131, 2.8, 2, true, false, 30, 56, 0.4}}, -1},
        {"not one begun with it", {earlier, {131, 2.8, 2, true, false, 4, 56, 0.93}}, -1},
        {"not one on its octave: the same note read again", {earlier, {294, 2.8, 2, true, false, 30, 56, 0.93}}, -1},
        {"not one on its third harmonic", {earlier, {441, 2.8, 2, true, false, 30, 56, 0.93}}, -1},
        {"not one the judge turned down", {earlier, {131, 2.8, 2, false, true, 30, 56, 0.93}}, -1},
        {"nothing beside it", {earlier}, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nextSungNote(c.pitches, earlier.contour, earlier.hz), c.taker) << c.name;
}


// The singer's next note, going on from the last, keeps the frame from a note struck past an
// octave from it that would take over as the next one; not from one within the octave, nor from
// one going on from a sung note too, and a note that does not go on from one keeps nothing.
TEST(RingingNote, TheSingersNoteGoingOnKeepsTheLine)
{
    struct Case
    {
        const char *name;
        double heldHz;
        bool heldGoesOn;
        double otherHz;
        bool otherGoesOn;
        bool keeps;
    };
    const Case cases[] = {
        {"a chord's root two octaves under", 698, true, 147, false, true},
        {"a note an octave and a step over", 349, true, 784, false, true},
        {"a note a sixth under", 698, true, 415, false, false},
        {"a note going on from a sung note too", 698, true, 147, true, false},
        {"held by a note not going on from one", 698, false, 147, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(keepsTheLineFrom(c.heldHz, c.heldGoesOn, c.otherHz, c.otherGoesOn), c.keeps) << c.name;
}

} // namespace
} // namespace vellory
