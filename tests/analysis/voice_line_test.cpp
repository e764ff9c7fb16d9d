/*
 * Lays contours out over 130 frames, each frame listing the candidates that sound in it, and
 * checks which one followVoiceLine settles on. Both the tracker's choice and the result hold, per
 * frame, an index into that frame's list or -1 for no voice. Such an index means nothing outside
 * its own frame, so the cases name contours and the test translates.
 */
#include "analysis/stems/voice_line.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// One contour's stretch of frames at a fixed pitch.
struct Stretch
{
    int contour;
    int from, to; // frames, inclusive
    double cents;
    double salience;
    bool voice, sure;
    // Below zero speaks for an instrument and above zero for a voice; 0 leaves it open.
    int evidence;
    bool trackerPicks; // the tracker chose it in its frames
};

// A sung line the tracker is sure of: two notes around 2450 cents, with a gap between them
// (frames 30 to 99) where the cases put what they test.
const Stretch kSureLine[] = {{0, 0, 29, 2400, 2, true, true, 2, true}, {1, 100, 129, 2500, 2, true, true, 2, true}};

// Cases come in pairs about one limit. With the line ending at frame 29, a carried note over
// frames 30 to 89 is still the voice at 60 but not at 80. Without a line, a note ending at 60 is
// taken up again at 66 but not at 75, and 200 cents lower but not 320.
struct Case
{
    const char *name;
    bool withLine;
    std::vector<Stretch> stretches;
    int frame;
    int expectedContour; // -1: no voice
};

TEST(VoiceLine, KeepsTheVoiceToTheSungLine)
{
    const Case cases[] = {
        {"a louder held note far above the line gives way to a voice near it", true,
         {{2, 30, 49, 4300, 5, true, false, 0, true}, {3, 30, 49, 2600, 1, true, false, 0, false}}, 40, 3},
        {"a held note past a fifth from the line gives way to a voice near it", true,
         {{2, 30, 49, 3300, 5, true, false, 0, true}, {3, 30, 49, 2500, 1, true, false, 0, false}}, 40, 3},
        {"but stands where nothing near the line could take its place", true,
         {{2, 30, 49, 3300, 5, true, false, 0, true}}, 40, 2},
        {"a turned-down contour that carries on the voice's note is let in", true,
         {{2, 30, 45, 2500, 1, false, false, 0, false}}, 35, 2},
        {"not when it shows evidence of an instrument", true, {{2, 30, 45, 2500, 1, false, false, -1, false}}, 35, -1},
        {"not when it starts apart from the voice's note", true, {{2, 36, 44, 2500, 1, false, false, 0, false}}, 40, -1},
        {"not one that only leads into the voice's next note", true, {{2, 86, 98, 2500, 1, false, false, 0, false}}, 90, -1},
        {"not when it lies far from the line", true, {{2, 30, 45, 3300, 1, false, false, 0, false}}, 35, -1},
        {"a carried note is let in for a note's length", true, {{2, 30, 89, 2450, 1, false, false, 0, false}}, 60, 2},
        {"but not where it rings on past that", true, {{2, 30, 89, 2450, 1, false, false, 0, false}}, 80, -1},
        {"without a sure line the tracker's choice stands", false,
         {{2, 0, 60, 4300, 5, true, false, 0, true}, {3, 0, 60, 2600, 1, true, false, 0, false}}, 30, 2},
        {"nor where the sure frames lie in two registers, a voice's and an instrument's", false,
         {{0, 0, 29, 1800, 2, true, true, 2, true}, {1, 100, 129, 3000, 2, true, true, 2, true},
          {2, 30, 49, 4300, 5, true, false, 0, true}, {3, 30, 49, 2500, 1, true, false, 0, false}}, 40, 2},
        {"and nothing turned down is let in", false,
         {{2, 0, 60, 2600, 5, true, false, 0, true}, {3, 61, 80, 2650, 1, false, false, 0, false}}, 70, -1},
        {"but one with evidence of a voice carries a held note on across a glide's break", false,
         {{2, 0, 60, 2600, 5, true, false, 0, true}, {3, 66, 80, 2400, 1, false, false, 1, false}}, 70, 3},
        {"not when it starts long after that note", false,
         {{2, 0, 60, 2600, 5, true, false, 0, true}, {3, 75, 90, 2400, 1, false, false, 1, false}}, 80, -1},
        {"nor a leap past a tone from it, as speech moves", false,
         {{2, 0, 60, 2600, 5, true, false, 0, true}, {3, 66, 80, 2280, 1, false, false, 1, false}}, 70, -1},
    };
    for (const Case &c : cases) {
        // 130 frames just hold the sure line, whose second note ends at frame 129.
        std::vector<std::vector<LineCandidate>> frames(130);
        std::vector<int> chosen(frames.size(), -1);
        std::vector<Stretch> all(c.stretches);
        if (c.withLine)
            all.insert(all.begin(), std::begin(kSureLine), std::end(kSureLine));
        for (const Stretch &s : all)
            for (int t = s.from; t <= s.to; ++t) {
                // The list's size before the push is the index the candidate is about to get, so
                // this must come before push_back.
                if (s.trackerPicks)
                    chosen[size_t(t)] = int(frames[size_t(t)].size());
                frames[size_t(t)].push_back({s.cents, s.salience, s.salience, s.evidence, s.contour, s.voice, s.sure});
            }
        const std::vector<int> out = followVoiceLine(frames, chosen);
        // A fatal check, since the result is indexed by frame right after it.
        ASSERT_EQ(out.size(), frames.size()) << c.name;
        const int at = out[size_t(c.frame)];
        // Turns the index back into a contour number, keeping -1 for no voice, because a contour's
        // place in the list depends on what else sounds in that frame.
        EXPECT_EQ(at < 0 ? -1 : frames[size_t(c.frame)][size_t(at)].contour, c.expectedContour) << c.name;
    }
}

} // namespace
} // namespace vellory
