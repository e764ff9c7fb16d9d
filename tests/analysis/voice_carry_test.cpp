/*
 * Sets up voiced tracks, frame pitches and pitch contours by hand and checks which frames count as
 * the voice's afterwards. carryVoiceOn and addSpokenSyllables write into the f0 vector they are
 * given, where 0 means no voice, so the tests read the result back from it as a string of '#' and
 * '.'. Contours and their cues travel as parallel vectors matched by index. The tests of
 * glidesLikeSpeech and heldThroughSyllables first pick the syllable pieces out of those same
 * contours, and keep the contour being judged at index 0.
 */
#include "analysis/stems/spoken_syllables.h"
#include "analysis/stems/voice_carry.h"

#include <cmath>
#include <string>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// Pitches are compared in cents above the contour floor, so an interval has the same size wherever
// it lies: 220 to 240 Hz is about 151 cents. The frequency must be above zero, since the logarithm
// of 0 is minus infinity; the checks below pass in f0 from voiced frames only.
double centsOf(double hz) { return 1200 * std::log2(hz / pitchContourFloorHz); }

// Twelve frames: the voice's stretches (salience 10) and one pitch per frame in the others; the
// frames that end up voiced, '#', and those that stay without a voice, '.'.
TEST(VoiceCarry, CarriesAVoicedStretchOnlyAlongItsOwnWeakerPitch)
{
    struct Stretch
    {
        // Both ends are inclusive: {0, 3, 220} fills four frames.
        int from, to;
        double hz;
    };
    // The second pitch's salience is set against the voice's 10: 6 and 7 carry on, 3 is too faint
    // and 14 too strong. In pitch, 240 Hz is refused at about 151 cents from 220, while the glide
    // starts 16 cents off and drifts to about 91 cents in steps of 15. The gap between 220 and 221
    // Hz, 8 cents apart, stays open as one note sung twice; between 220 and 262 Hz, some 300 cents
    // apart, it fills.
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
                // The voice's own pitch is also among its frames' candidates, with the same
                // salience of 10 as in the salience vector, so the two inputs agree.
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
                // No case puts the second pitch in a frame of the voice's, so back() is that
                // frame's one candidate. The tolerance of a cent leaves room for f0 being stored
                // as float.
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
    // The first case leaves 3 silent frames between voice and piece. A piece at frame 18 leaves 12
    // and is refused; in the chain, the piece at 25 is 19 silent frames from the voice but 10 from
    // the syllable ending at 14, so it needs that syllable to be accepted first. The piece at 420
    // Hz is within 175 cents of its 380 Hz voice, so its height rules it out, not its distance.
    // Length counts too: 6 frames pass, while 3 and 9 do not.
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
        // The copy has to be taken before the call, which changes f0 in place; it tells the
        // tracker's frames, which must stay exactly as they were, from the added ones.
        const std::vector<float> before = f0;
        std::vector<PitchContour> contours;
        for (const Piece &p : c.pieces) {
            PitchContour pc;
            pc.first = p.first;
            for (int i = 0; i < p.frames; ++i) {
                // The glide is linear in cents and its first frame is at the piece's own pitch, so
                // six frames at -20 end 5 * 20 = 100 cents lower.
                pc.cents.push_back(centsOf(p.hz) + p.centsPerFrame * i);
                pc.salience.push_back(5);
                pc.share.push_back(0.6);
                // Six frames give powers of 1, 2, 3, 3, 2, 1.
                pc.power.push_back(1 + std::min(i, p.frames - 1 - i)); // a syllable's rise and fall
            }
            contours.push_back(pc);
        }
        // Cue k has to describe contour k, so the cues are built in the contours' order and after
        // the last contour is in.
        std::vector<ContourCues> cues;
        for (const PitchContour &pc : contours)
            cues.push_back(contourCues(pc));
        addSpokenSyllables(contours, cues, f0, share, movement, sure);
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
            // The voice was given a share of 0.5 and the pieces 0.6, so this shows that an added
            // frame takes its share from the contour, while its sureness comes from the voice.
            EXPECT_FLOAT_EQ(share[size_t(t)], 0.6f) << "frame " << t;
            // The pieces of a case share no frames, so at most one contour is compared with a
            // given frame.
            for (const PitchContour &pc : contours)
                if (t >= pc.first && t <= pc.last()) {
                    EXPECT_NEAR(centsOf(f0[size_t(t)]), pc.cents[size_t(t - pc.first)], 1) << "frame " << t;
                }
        }
    }
}

// A piece of pitch contour from `hz` at `first`, moving `centsPerFrame` (alternating in sign with
// `flicker`), its level rising and falling as a syllable's.
PitchContour contourPiece(int first, int frames, double hz, double centsPerFrame, bool flicker = false)
{
    PitchContour pc;
    pc.first = first;
    for (int i = 0; i < frames; ++i) {
        // With `flicker`, even frames stay at `hz` and odd ones lie `centsPerFrame` above it: 30
        // gives 0, 30, 0, 30, which is much movement from frame to frame but no glide over the
        // whole.
        pc.cents.push_back(centsOf(hz) + (flicker ? (i % 2 ? centsPerFrame : 0) : centsPerFrame * i));
        pc.salience.push_back(5);
        pc.share.push_back(0.6);
        pc.power.push_back(1 + std::min(i, frames - 1 - i));
    }
    return pc;
}

struct Piece
{
    int first, frames;
    double hz, centsPerFrame;
};

// Runs the contours through the same two steps for each test that needs the pieces: cues first,
// one per contour in order, then the choice of syllables among them. The whole list goes in, the
// judged contour included.
std::vector<size_t> piecesOf(const std::vector<PitchContour> &contours)
{
    std::vector<ContourCues> cues;
    for (const PitchContour &c : contours)
        cues.push_back(contourCues(c));
    return syllablePieces(contours, cues);
}

// A contour long enough for the judge (the first), among short pieces.
TEST(SpokenSyllables, OnlyASpeakersGlideAmongSyllablesIsSpeech)
{
    // The usual contour spans frames 10 to 25 and climbs 15 * 12 = 180 cents, which needs three
    // gliding syllables near it; two are too few, and pieces from frame 50 on leave 24 silent
    // frames. The slow bend covers 45 cents. At 20 frames the climb is 19 * 12 = 228 cents, enough
    // with no syllables, unless the same sweep sounds an octave below.
    struct Case
    {
        const char *name;
        Piece contour;
        bool flicker;
        std::vector<Piece> pieces;
        bool speech;
    } cases[] = {
        {"a glide among syllables", {10, 16, 150, 12}, false, {{0, 5, 140, -15}, {32, 5, 160, 15}, {37, 5, 150, -15}}, true},
        {"alone it is an instrument's slide", {10, 16, 150, 12}, false, {}, false},
        {"with too few syllables", {10, 16, 150, 12}, false, {{0, 5, 140, -15}, {32, 5, 160, 15}}, false},
        {"syllables past a consonant's reach", {10, 16, 150, 12}, false, {{50, 5, 140, -15}, {56, 5, 160, 15}, {62, 5, 150, -15}}, false},
        {"a slow bend", {10, 16, 150, 3}, false, {{0, 5, 140, -15}, {32, 5, 160, 15}, {37, 5, 150, -15}}, false},
        {"a quick flicker about one pitch", {10, 16, 150, 30}, true, {{0, 5, 140, -15}, {32, 5, 160, 15}, {37, 5, 150, -15}}, false},
        {"over a speaking voice's pitch", {10, 16, 500, 12}, false, {{0, 5, 140, -15}, {32, 5, 160, 15}, {37, 5, 150, -15}}, false},
        {"steady pieces are no syllables", {10, 16, 150, 12}, false, {{0, 5, 140, 0}, {32, 5, 160, 0}, {37, 5, 150, 0}}, false},
        {"a sweep wider than any sung glide needs no syllables", {10, 20, 150, 12}, false, {}, true},
        {"unless it is another sweep's harmonic", {10, 20, 300, 12}, false, {{10, 20, 150, 12}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The contour under test must go in first, because glidesLikeSpeech is asked about index
        // 0.
        std::vector<PitchContour> contours{contourPiece(c.contour.first, c.contour.frames, c.contour.hz, c.contour.centsPerFrame, c.flicker)};
        for (const Piece &p : c.pieces)
            contours.push_back(contourPiece(p.first, p.frames, p.hz, p.centsPerFrame));
        // Averaging in cents and converting afterwards gives the middle of the glide as heard: 150
        // Hz climbing 180 cents averages 90 cents up, about 158 Hz.
        double mean = 0;
        for (double cents : contours[0].cents)
            mean += cents / double(contours[0].cents.size());
        EXPECT_EQ(glidesLikeSpeech(contours, 0, contourCues(contours[0]), contourHz(mean), piecesOf(contours)), c.speech);
    }
}

// A held note over twenty frames (the first contour) and short pieces beside it.
TEST(SpokenSyllables, ANoteHeldThroughSyllablesIsNoVoice)
{
    // The held note has frames 0 to 19. In the first case the pieces cover 4 + 5 + 6 = 15 of them.
    // In the third their lengths add up to 12, but they overlap and cover just frames 0 to 5, so
    // shared frames must not count twice. The partial glides from 243 Hz through 246, twice the
    // note's 123, so it is the note's own sound although it covers 18 frames.
    struct Case
    {
        const char *name;
        bool voiced, moving;
        std::vector<Piece> pieces;
        bool givesWay;
    } cases[] = {
        {"syllables through most of it", true, false, {{0, 4, 100, -15}, {5, 5, 105, 15}, {11, 6, 95, -15}}, true},
        {"two syllables are not yet speech", true, false, {{2, 6, 100, -15}, {10, 6, 105, 15}}, false},
        {"through fewer than half its frames", true, false, {{0, 4, 100, -15}, {1, 4, 105, 15}, {2, 4, 95, -15}}, false},
        {"its own partial an octave up", true, false, {{0, 6, 243, 8}, {6, 6, 243, 8}, {12, 6, 243, 8}}, false},
        {"a gliding voice keeps its verdict", true, true, {{0, 4, 100, -15}, {5, 5, 105, 15}, {11, 6, 95, -15}}, false},
        {"a note heard as no voice", false, false, {{0, 4, 100, -15}, {5, 5, 105, 15}, {11, 6, 95, -15}}, false},
        {"beside steady pieces", true, false, {{0, 4, 100, 0}, {5, 5, 105, 0}, {11, 6, 95, 0}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PitchContour> contours{contourPiece(0, 20, 123, 0)};
        for (const Piece &p : c.pieces)
            contours.push_back(contourPiece(p.first, p.frames, p.hz, p.centsPerFrame));
        // Both flags are parallel to the contours. The short pieces stay unvoiced, so the held
        // note is the one contour that can be asked to give way.
        std::vector<bool> voiced(contours.size(), false), moving(contours.size(), false);
        voiced[0] = c.voiced, moving[0] = c.moving;
        const std::vector<bool> held = heldThroughSyllables(contours, voiced, moving, piecesOf(contours));
        EXPECT_EQ(held[0], c.givesWay);
        for (size_t k = 1; k < held.size(); ++k)
            EXPECT_FALSE(held[k]) << "piece " << k; // pieces not heard as voices stay as they are
    }
}

// Frames with no voice found (as many as `voiced` has) and short pieces of pitch contour: the
// frames that end up voiced, '#', every one under `topHz` and as sure as a speaker's glide.
TEST(SpokenSyllables, ARunOfSyllablesIsASpeakersVoice)
{
    // Syllables of a run here have 4 silent frames between them, and 15 break it. Once a run
    // stands, a lone piece may come after 16 silent frames if its pitch fits: 130 Hz does, 100 Hz
    // does not. 180 Hz would fit too, but with 90 Hz sounding an octave below it is taken for a
    // harmonic, and neither is added.
    struct Case
    {
        const char *name;
        std::vector<Piece> pieces;
        std::string voiced;
        double topHz;
    } cases[] = {
        {"three syllables in a row", {{2, 6, 150, -20}, {12, 6, 140, 20}, {22, 6, 150, -20}}, "..######....######....######............", 1000},
        {"two are not yet speech", {{2, 6, 150, -20}, {12, 6, 140, 20}}, "........................................", 1000},
        {"a pause past a consonant's reach", {{2, 6, 150, -20}, {12, 6, 140, 20}, {33, 6, 150, -20}}, "........................................", 1000},
        {"a leap past a fourth is another sound", {{2, 6, 150, -20}, {12, 6, 300, 20}, {22, 6, 150, -20}}, "........................................", 1000},
        {"holding pieces are a string's", {{2, 6, 150, 0}, {12, 6, 140, 0}, {22, 6, 150, 0}}, "........................................", 1000},
        {"pieces sounding at once are not a run", {{2, 6, 150, -20}, {2, 6, 180, -20}, {2, 6, 210, -20}}, "........................................", 1000},
        {"the syllables' harmonics glide with them an octave up",
         {{2, 6, 300, -20}, {12, 6, 280, 20}, {22, 6, 300, -20}, {2, 6, 150, -20}, {12, 6, 140, 20}, {22, 6, 150, -20}},
         "..######....######....######............", 200},
        {"the speaker's next syllable after a pause, in the register of the run",
         {{2, 6, 150, -20}, {12, 6, 140, 20}, {22, 6, 150, -20}, {44, 6, 130, -20}},
         "..######....######....######................######..........", 1000},
        {"a piece alone past a fourth under the run's register",
         {{2, 6, 150, -20}, {12, 6, 140, 20}, {22, 6, 150, -20}, {44, 6, 100, -20}},
         "..######....######....######................................", 1000},
        {"with no run there is no register", {{2, 6, 150, -20}, {12, 6, 140, 20}, {44, 6, 130, -20}},
         "............................................................", 1000},
        {"a harmonic's piece in the register over its own syllable below it",
         {{2, 6, 150, -20}, {12, 6, 140, 20}, {22, 6, 150, -20}, {44, 6, 180, -20}, {44, 6, 90, -20}},
         "..######....######....######................................", 1000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected string sets the track's length. Cases with a piece at frame 44 need 60
        // frames, as that piece ends at 49, past a track of 40.
        const size_t frames = c.voiced.size();
        std::vector<float> f0(frames, 0.0f), share(frames, 0.0f), movement(frames, 0.0f), sure(frames, 0.0f);
        std::vector<PitchContour> contours;
        for (const Piece &p : c.pieces)
            contours.push_back(contourPiece(p.first, p.frames, p.hz, p.centsPerFrame));
        std::vector<ContourCues> cues;
        for (const PitchContour &pc : contours)
            cues.push_back(contourCues(pc));
        addSpokenSyllables(contours, cues, f0, share, movement, sure);
        std::string voiced;
        for (size_t t = 0; t < frames; ++t) {
            voiced += f0[t] > 0 ? '#' : '.';
            if (f0[t] <= 0)
                continue;
            // The '#' string cannot tell which of two simultaneous pieces was taken. In the octave
            // case a limit of 200 Hz can: the syllables stay below 160 Hz and their harmonics
            // above 260.
            EXPECT_LT(f0[t], c.topHz) << "frame " << t;
            // Sureness started at 0 with no voice to inherit from, so a run brings its own value
            // of 1, unlike the 0.9 taken over from a tracked voice.
            EXPECT_FLOAT_EQ(sure[t], 1.0f) << "frame " << t;
        }
        EXPECT_EQ(voiced, c.voiced);
    }
}

} // namespace
} // namespace vellory
