#include "analysis/stems/spoken_syllables.h"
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


// Forty frames: the voice the tracker found (sureness 0.9) and short pieces of pitch contour
// that glide or hold, as the harmonic sums give a spoken syllable or a string's short partial;
// the frames that end up voiced, '#', and those without a voice, '.'.
TEST(SpokenSyllables, GoOnFromTheVoiceOnlyWhereAShortPieceGlides)
{
    struct Stretch
    {
        int from, to;
        double hz;
    };
    struct Piece
    {
        int first, frames;
        double hz, centsPerFrame;
    };
    struct Case
    {
        const char *name;
        std::vector<Stretch> voice;
        std::vector<Piece> pieces;
        std::string voiced;
    } cases[] = {
        {"a gliding syllable after a consonant", {{0, 5, 200}}, {{9, 6, 190, -20}}, "######...######........................."},
        {"before the voice as well", {{20, 25, 200}}, {{10, 6, 180, 15}}, "..........######....######.............."},
        {"a string's short piece holds its pitch", {{0, 5, 200}}, {{9, 6, 190, 0}}, "######.................................."},
        {"a piece past a pause's reach", {{0, 5, 200}}, {{18, 6, 190, -20}}, "######.................................."},
        {"a piece a fifth from the voice is another sound", {{0, 5, 200}}, {{9, 6, 300, -20}}, "######.................................."},
        {"syllables go on from one another", {{0, 5, 200}}, {{9, 6, 190, -20}, {25, 5, 170, 25}}, "######...######..........#####.........."},
        {"a piece over a speaking voice's pitch is a harmonic", {{0, 5, 380}}, {{9, 6, 420, -20}}, "######.................................."},
        {"a piece the judge weighs is the judge's", {{0, 5, 200}}, {{9, 9, 190, -20}}, "######.................................."},
        {"too short to be a syllable", {{0, 5, 200}}, {{9, 3, 190, -40}}, "######.................................."},
        {"a piece mostly in the voice's frames is beside it", {{0, 12, 200}}, {{9, 6, 190, -20}}, "#############..........................."},
        {"with no voice there is nothing to go on from", {}, {{9, 6, 190, -20}}, "........................................"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        constexpr int kFrames = 40;
        std::vector<float> f0(kFrames, 0.0f), share(kFrames, 0.0f), movement(kFrames, 0.0f), sure(kFrames, 0.0f);
        for (const Stretch &s : c.voice)
            for (int t = s.from; t <= s.to; ++t)
                f0[size_t(t)] = float(s.hz), share[size_t(t)] = 0.5f, sure[size_t(t)] = 0.9f;
        const std::vector<float> before = f0;
        std::vector<PitchContour> contours;
        for (const Piece &p : c.pieces) {
            PitchContour pc;
            pc.first = p.first;
            for (int i = 0; i < p.frames; ++i) {
                pc.cents.push_back(centsOf(p.hz) + p.centsPerFrame * i);
                pc.salience.push_back(5);
                pc.share.push_back(0.6);
                pc.power.push_back(1 + std::min(i, p.frames - 1 - i)); // a syllable's rise and fall
            }
            contours.push_back(pc);
        }
        addSpokenSyllables(contours, f0, share, movement, sure);
        std::string voiced;
        for (float hz : f0)
            voiced += hz > 0 ? '#' : '.';
        EXPECT_EQ(voiced, c.voiced);
        for (int t = 0; t < kFrames; ++t) {
            if (before[size_t(t)] > 0) {
                EXPECT_EQ(f0[size_t(t)], before[size_t(t)]) << "frame " << t;
                continue;
            }
            if (f0[size_t(t)] <= 0)
                continue;
            EXPECT_FLOAT_EQ(sure[size_t(t)], 0.9f) << "frame " << t; // the sureness of the voice it goes on from
            EXPECT_FLOAT_EQ(share[size_t(t)], 0.6f) << "frame " << t;
            for (const PitchContour &pc : contours)
                if (t >= pc.first && t <= pc.last()) {
                    EXPECT_NEAR(centsOf(f0[size_t(t)]), pc.cents[size_t(t - pc.first)], 1) << "frame " << t;
                }
        }
    }
}

} // namespace
} // namespace vellory
