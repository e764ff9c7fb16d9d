/*
 * Runs stretchesBackOnTheLine over a table of short melodies and checks which pitch one chosen
 * note of each ends up with. The notes of a case are unrolled into four vectors that run in step,
 * one entry a frame: the line's pitch, how sure it is, where it comes from, and the other pitches
 * sounding. The answer holds an index into a frame's other pitches, or -1 where the line's own
 * pitch stays. The expected values set out when a note lying off its neighbours is swapped for the
 * pitch an octave or a twelfth over it, and when it is left alone.
 */
#include "analysis/stems/octave_leap.h"

#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace vellory {
namespace {

// Notes of a case follow each other without gaps, so a rest has to be written as a note with NaN
// cents. Fields left out keep their defaults: {20, 3000} is twenty frames at the line's own pitch,
// 0.5 sure, with nothing sounding beside it.
struct Note
{
    int frames;
    double cents;          // NaN: a rest
    double other = NAN;    // another voice-like pitch sounding with it
    double sure = 0.5;     // how likely the line's pitch is a voice's
    LinePitch from = LinePitch::own; // where the line's pitch comes from (the other one's contour read down)
};

// Sung notes of 20 frames at 3000 and 3200 cents, the middle note changing from case to case.
TEST(OctaveLeap, ReadsBackAStretchOffTheNotesEitherSide)
{
    struct Case
    {
        const char *name;
        std::vector<Note> notes;
        double taken;     // the middle note's pitch once read again
        int checked = -1; // that note's place, where it is not the one before the last
    };
    // Many rows differ from a neighbour in one thing, which shows what tips the choice. The long
    // run ends at 3300 between notes 0.9 sure but stays at 2100 between notes 0.3 sure; readDown
    // keeps 1900 where readDownAtTheEdge gives 3100. An expected pitch equal to the note's own
    // cents means the note must not be touched. A twelfth is 1902 cents, so 3100 - 1902 puts the
    // line at 1198.
    const Case cases[] = {
        {"an octave under, its own pitch above it", {{20, 3000}, {20, 1900, 3100}, {20, 3200}}, 3100},
        {"an octave over, kept: read down it may be the wrong one", {{20, 3000}, {20, 4300, 3100}, {20, 3200}}, 4300},
        {"a twelfth under", {{20, 3000}, {20, 3100 - 1902, 3100}, {20, 3200}}, 3100},
        {"after a short rest", {{20, 3000}, {10, NAN}, {20, 1900, 3100}, {20, 3200}}, 3100},
        {"the second of two notes off the line", {{20, 3000}, {20, 1900, 3100}, {6, NAN}, {20, 2100, 3300}, {20, 3200}}, 3300},
        {"the last of a long run between surer notes",
         {{20, 3000, NAN, 0.9}, {30, 1900, 3100}, {6, NAN}, {30, 2000, 3200}, {6, NAN}, {30, 2100, 3300}, {20, 3200, NAN, 0.9}},
         3300},
        {"the last of a surer phrase in another register",
         {{20, 3000, NAN, 0.3}, {30, 1900, 3100}, {6, NAN}, {30, 2000, 3200}, {6, NAN}, {30, 2100, 3300}, {20, 3200, NAN, 0.3}},
         2100},
        {"a little surer note between others", {{20, 3000, NAN, 0.7}, {20, 1900, 3100, 0.9}, {20, 3200, NAN, 0.7}}, 3100},
        {"a clearly surer note between doubtful ones", {{20, 3000, NAN, 0.3}, {20, 1900, 3100, 0.9}, {20, 3200, NAN, 0.8}}, 1900},
        {"a clearly surer voice read down between doubtful ones",
         {{20, 3000, NAN, 0.3}, {20, 1900, 3100, 0.9, LinePitch::readDown}, {20, 3200, NAN, 0.8}},
         1900},
        {"the same, its contour cut by the window's edge",
         {{20, 3000, NAN, 0.3}, {20, 1900, 3100, 0.9, LinePitch::readDownAtTheEdge}, {20, 3200, NAN, 0.8}},
         3100},
        {"before a doubted note at its own pitch, the sung one after it",
         {{5, NAN}, {20, 1900, 3100}, {12, 2500, NAN, 0.2}, {20, 3100}, {20, 3200}},
         3100,
         1},
        {"before a doubted note read down, the run going on through it",
         {{20, 3000, NAN, 1.0}, {16, 1900, 3100, 0.4}, {2, NAN}, {30, 2100, 3300, 0.2, LinePitch::readDown}, {20, 3300, NAN, 1.0}},
         3300},
        {"before a doubted note at its own pitch, too far from the sung one",
         {{20, 3000, NAN, 1.0}, {16, 1900, 3100, 0.4}, {2, NAN}, {30, 2100, 3300, 0.2}, {20, 3300, NAN, 1.0}},
         2100},
        {"too short for a note", {{20, 3000}, {5, 1900, 3100}, {20, 3200}}, 1900},
        {"with nothing at the octave", {{20, 3000}, {20, 1900}, {20, 3200}}, 1900},
        {"with a pitch a fifth over it only", {{20, 3000}, {20, 1900, 1900 + 702}, {20, 3200}}, 1900},
        {"leaping and staying", {{20, 3000}, {20, 1900, 3100}, {20, 2000}}, 1900},
        {"after a rest of a second", {{20, 3000}, {45, NAN}, {20, 1900, 3100}, {20, 3200}}, 1900},
        {"beside notes too short to count", {{5, 3000}, {20, 1900, 3100}, {5, 3200}}, 1900},
        {"a step from both sides", {{20, 3000}, {20, 2600, 3800}, {20, 3200}}, 2600},
        {"at the window's start, the note before it unseen", {{5, NAN}, {20, 1900, 3100}, {20, 3200}}, 3100},
        {"at the window's end, the note after it unseen", {{20, 3000}, {20, 1900, 3100}, {5, NAN}}, 3100},
        {"at the window's end, leaping and staying a note", {{20, 3000}, {20, 1900, 3100}, {20, 2000, 3200}, {20, 2100}}, 2000},
        {"nothing seen on either side", {{5, NAN}, {20, 1900, 3100}, {5, NAN}}, 1900},
        {"nothing before it, the window's start out of reach", {{30, NAN}, {20, 1900, 3100}, {20, 3200}}, 1900},
        {"a run broken by a stray frame or two at the sung pitch", {{20, 3000}, {20, 1900, 3100}, {4, 3150}, {20, 2000, 3200}, {20, 3300}}, 3200},
        {"a twelfth under inside a run an octave under",
         {{20, 3000}, {20, 1900, 3100}, {20, 3150 - 1902, 3150}, {20, 2000, 3200}, {20, 3300}},
         3150,
         2},
        {"inside the run, with nothing at either shift", {{20, 3000}, {20, 1900, 3100}, {20, 1250}, {20, 2000, 3200}, {20, 3300}}, 1250, 2},
    };
    for (const Case &c : cases) {
        std::vector<double> line, sure;
        std::vector<LinePitch> from;
        std::vector<std::vector<double>> others;
        int middle = -1; // a frame of the note before the last
        for (size_t n = 0; n < c.notes.size(); ++n) {
            const Note &note = c.notes[n];
            // Picks the third frame of the checked note, so that note needs at least three frames;
            // the shortest one here has five. In the first case the note starts at frame 20 and
            // middle becomes 22. A case with a single note and no checked place would leave middle
            // at -1, which the lookups below would turn into a huge index.
            if (c.checked >= 0 ? int(n) == c.checked : n + 2 == c.notes.size())
                middle = int(line.size()) + 2;
            for (int i = 0; i < note.frames; ++i) {
                line.push_back(note.cents);
                sure.push_back(note.sure);
                from.push_back(note.from);
                // A NaN becomes an empty list rather than a list holding NaN, so a frame offers
                // either one candidate, at index 0, or none.
                others.push_back(std::isnan(note.other) ? std::vector<double>{} : std::vector<double>{note.other});
            }
        }
        const std::vector<int> take = stretchesBackOnTheLine(line, sure, from, others);
        // Turns the index back into cents. In the first case take[22] has to be 0, which reads
        // others[22][0] = 3100; a -1 there would read the line's 1900 and fail.
        const double read = take[size_t(middle)] >= 0 ? others[size_t(middle)][size_t(take[size_t(middle)])] : line[size_t(middle)];
        EXPECT_DOUBLE_EQ(read, c.taken) << c.name;
        // The pitch check looks at one frame a case, this one at the whole answer: any index given
        // for a frame without candidates would point outside its empty list.
        for (size_t t = 0; t < take.size(); ++t) {
            if (others[t].empty()) {
                EXPECT_EQ(take[t], -1) << c.name << ": frame " << t;
            }
        }
    }
}

} // namespace
} // namespace vellory
