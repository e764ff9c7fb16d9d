#include "analysis/stems/voice_carry.h"

#include <cmath>
#include <string>
#include <gtest/gtest.h>

namespace vellory {
namespace {

double centsOf(double hz) { return 1200 * std::log2(hz / pitchContourFloorHz); }

// Twelve frames: the voice's stretches (salience 10) and one pitch per frame in the others; the
// frames that end up voiced, '#', and those that stay without a voice, '.'.
TEST(VoiceCarry, CarriesAVoicedStretchOnlyAlongItsOwnWeakerPitch)
{
    struct Stretch
    {
        int from, to;
        double hz;
    };
    struct Case
    {
        const char *name;
        std::vector<Stretch> voice;
        int from, to;           // frames with a pitch besides the voice
        double hz, stepCents;   // its pitch at `from` and its step per frame
        double salience;
        std::string voiced;
    } cases[] = {
        {"a weaker pitch at the voice's goes on", {{0, 3, 220}}, 4, 7, 220, 0, 7, "########...."},
        {"it glides on in small steps", {{0, 3, 220}}, 4, 9, 222, 15, 6, "##########.."},
        {"backward into a late start", {{8, 11, 220}}, 3, 7, 220, 0, 7, "...#########"},
        {"a strum lifts the chord's note over the voice", {{0, 3, 220}}, 4, 7, 220, 0, 14, "####........"},
        {"a faint pitch is not the voice's", {{0, 3, 220}}, 4, 7, 220, 0, 3, "####........"},
        {"a pitch a step away is another note", {{0, 3, 220}}, 4, 7, 240, 0, 7, "####........"},
        {"the same note sung again keeps its gap", {{0, 3, 220}, {8, 11, 221}}, 4, 7, 220, 0, 7, "####....####"},
        {"a gap between two notes fills", {{0, 3, 220}, {8, 11, 262}}, 4, 5, 220, 0, 7, "######..####"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kFrames = 12;
        std::vector<float> f0(kFrames, 0.0f), share(kFrames, 0.0f);
        std::vector<double> salience(kFrames, 0.0);
        std::vector<std::vector<FrameCandidate>> pitches(kFrames);
        for (const Stretch &s : c.voice)
            for (int t = s.from; t <= s.to; ++t) {
                f0[size_t(t)] = float(s.hz);
                salience[size_t(t)] = 10;
                pitches[size_t(t)].push_back({centsOf(s.hz), 10, 0.5});
            }
        for (int t = c.from; t <= c.to; ++t)
            pitches[size_t(t)].push_back({centsOf(c.hz) + c.stepCents * (t - c.from), c.salience, 0.3});
        carryVoiceOn(f0, share, salience, pitches);
        std::string voiced;
        for (float hz : f0)
            voiced += hz > 0 ? '#' : '.';
        EXPECT_EQ(voiced, c.voiced);
        for (int t = 0; t < kFrames; ++t) {
            if (f0[size_t(t)] > 0 && !pitches[size_t(t)].empty()) {
                EXPECT_NEAR(centsOf(f0[size_t(t)]), pitches[size_t(t)].back().cents, 1) << "frame " << t;
            }
        }
    }
}

} // namespace
} // namespace vellory
