#include "analysis/stems/surer_voice.h"

#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// Which voice-like pitch of a frame takes it from the loudest one (index 0, or none): one well
// above it that the judge is sure of, and far surer of than of the loudest, or a twelfth above it
// and surer at all where the two contours came and went together.
TEST(SurerVoice, ASureVoiceAboveTakesTheFrameFromABarelyLetInNoteUnderIt)
{
    struct Case
    {
        const char *name;
        std::vector<VoiceCandidate> pitches;
        int loudest;
        int taker; // index into pitches, -1 for none
    };
    const Case cases[] = {
        {"a sure voice a twelfth over a bass note on whose third harmonic it sits", {{165, 0.2}, {494, 1.0}}, 0, 1},
        {"a sure voice a sixth over a louder chord note", {{196, 0.15}, {330, 0.8}}, 0, 1},
        {"not a neighbouring note, however sure", {{220, 0.2}, {247, 1.0}}, 0, -1},
        {"nor a higher pitch the judge is unsure of", {{165, 0.2}, {494, 0.45}}, 0, -1},
        {"nor one only a little likelier than the loudest", {{165, 0.5}, {494, 0.7}}, 0, -1},
        {"a sure voice an octave over a louder note the judge half believes", {{221, 0.52}, {442, 0.98}}, 0, 1},
        {"nor one under the loudest", {{494, 0.2}, {165, 1.0}}, 0, -1},
        {"of two sure voices above, the likelier", {{110, 0.1}, {330, 0.6}, {440, 0.9}}, 0, 2},
        {"nothing where the frame has no voice yet", {{494, 1.0}}, -1, -1},
        {"a sure voice a twelfth over a note that came and went with it, a little likelier", {{196, 0.74, 44, 79}, {587, 0.97, 43, 79}}, 0, 1},
        {"nor where the note under it was struck before the voice came in", {{196, 0.74, 20, 79}, {587, 0.97, 43, 79}}, 0, -1},
        {"nor where it rings on after the voice", {{196, 0.74, 44, 110}, {587, 0.97, 43, 79}}, 0, -1},
        {"nor where the judge is no surer of the voice above", {{196, 0.8, 44, 79}, {587, 0.78, 43, 79}}, 0, -1},
        {"nor an octave over the note, the voice's own fundamental", {{294, 0.74, 43, 79}, {587, 0.97, 43, 79}}, 0, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(surerVoiceAbove(c.pitches, c.loudest), c.taker) << c.name;
}

// A pitch a twelfth under a surer voice whose contour came and went with it is that voice's
// partials on an instrument's note, not a voice of its own.
TEST(SurerVoice, ANoteATwelfthUnderASurerVoiceItCameWithIsNoVoice)
{
    struct Case
    {
        const char *name;
        std::vector<VoiceCandidate> pitches;
        bool noVoice; // for pitches[0]
    };
    const Case cases[] = {
        {"a twelfth under a surer voice, starting and ending with it", {{131, 0.28, 117, 162}, {392, 0.94, 119, 162}, {262, 0.59, 113, 189}}, true},
        {"beside a louder chord note and no voice above it", {{131, 0.28, 117, 162}, {262, 0.59, 113, 189}}, false},
        {"under a voice it did not start with", {{131, 0.28, 90, 162}, {392, 0.94, 119, 162}}, false},
        {"under a voice the judge is unsure of", {{131, 0.28, 117, 162}, {392, 0.45, 119, 162}}, false},
        {"an octave under a surer voice it came with (the voice's own fundamental, perhaps)", {{196, 0.28, 117, 162}, {392, 0.94, 119, 162}}, false},
        {"the surer of the two", {{131, 0.94, 117, 162}, {392, 0.6, 119, 162}}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(underASurerTwelfth(c.pitches, 0), c.noVoice) << c.name;
}

} // namespace
} // namespace vellory
