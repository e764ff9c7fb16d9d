#include "analysis/stems/ringing_note.h"

#include "shaped_contour.h"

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
// (frame 12 or after), off its harmonics and at least as likely a voice's; a pitch read an octave
// under its own contour counts as on them where that contour is on the note's third harmonic.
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
        {"not one read an octave under a contour on its third harmonic: the singer's own partial",
         {earlier, {220.5, 2.8, 2, true, false, 30, 56, 0.93, 441}}, -1},
        {"one read so where a voice-like pitch sounds at its reading: another voice's second harmonic",
         {earlier, {220.5, 2.8, 2, true, false, 30, 56, 0.93, 441}, {221, 1.9, 3, true, false, 28, 56, 0.5}}, 1},
        {"one read an octave under a contour off its harmonics", {earlier, {196, 2.8, 2, true, false, 30, 56, 0.93, 392}}, 1},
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

// Where the singer leaves a tone held with them in unison (a still voice contour of 100 frames at
// G3, the line having it there) for a surely sung note beside it: the frame the note starts at,
// from the held contour's first; not where the held contour moves as a voice does, is no
// voice's, or is no longer than a sung note, nor for a note too doubtful, too short, begun with
// the tone or as it ends, past a fifth from it, or at its own pitch.
TEST(RingingNote, TheSingerLeavesAToneHeldInUnison)
{
    constexpr double kG3 = 2170, kE3 = 1870, kD4 = 2870, kB3 = 2570;
    struct Contour
    {
        int first, count;
        HeldNoteView view;
    };
    struct Case
    {
        const char *name;
        std::vector<Contour> contours; // the held tone first
        int at;                        // -1 for none
        size_t next = 0;
    };
    const Contour held{100, 100, {true, 0.85, false, kG3}};
    const Case cases[] = {
        {"a third under it, begun 78 frames in", {held, {178, 26, {true, 0.81, false, kE3}}}, 78, 1},
        {"a note judged no voice for now, being outvoiced by the tone", {held, {178, 26, {false, 0.81, false, kE3}}}, 78, 1},
        {"the earlier of two such notes", {held, {170, 20, {true, 0.7, false, kB3}}, {140, 20, {true, 0.6, false, kE3}}}, 40, 2},
        {"a fifth over it", {held, {150, 30, {true, 0.6, false, kD4}}}, 50, 1},
        {"not a held contour that moves as a voice does", {{100, 100, {true, 0.85, true, kG3}}, {178, 26, {true, 0.81, false, kE3}}}, -1},
        {"not one judged no voice", {{100, 100, {false, 0.85, false, kG3}}, {178, 26, {true, 0.81, false, kE3}}}, -1},
        {"not one no longer than a sung note", {{100, 50, {true, 0.85, false, kG3}}, {130, 26, {true, 0.81, false, kE3}}}, -1},
        {"not a note less than surely sung", {held, {178, 26, {true, 0.4, false, kE3}}}, -1},
        {"not a note shorter than a quarter second", {held, {178, 8, {true, 0.81, false, kE3}}}, -1},
        {"not one begun with the tone", {held, {104, 30, {true, 0.81, false, kE3}}}, -1},
        {"not one begun as the tone ends", {held, {192, 30, {true, 0.81, false, kE3}}}, -1},
        {"not one past a fifth", {held, {150, 30, {true, 0.81, false, kG3 + 900}}}, -1},
        {"not one at the tone's own pitch", {held, {150, 30, {true, 0.81, false, kG3 + 20}}}, -1},
    };
    for (const Case &c : cases) {
        std::vector<PitchContour> contours;
        std::vector<HeldNoteView> views;
        for (const Contour &k : c.contours) {
            contours.push_back(test::steadyContour(k.first, k.count, k.view.lineCents));
            views.push_back(k.view);
        }
        const std::vector<SingerLeaves> leaves = whereTheSingerLeaves(contours, views);
        if (c.at < 0) {
            EXPECT_TRUE(leaves.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(leaves.size(), 1u) << c.name;
        EXPECT_EQ(leaves[0].held, 0u) << c.name;
        EXPECT_EQ(leaves[0].at, c.at) << c.name;
        EXPECT_EQ(leaves[0].next, c.next) << c.name;
    }
}

} // namespace
} // namespace vellory
