/*
 * Checks chord estimation stage by stage on hand-made input: frames are summed into beats, beats
 * become a chord path, the path becomes changes with their lengths, and changes yield the main
 * loop. Later tests run the whole chain on synthesized audio, including damaged audio, and compare
 * progressions through codes that leave out the key. Chords are numbers from 0 to 23, twice the
 * root counted from C plus 1 for minor, and nearly every expected value rests on that numbering.
 * The last test covers how stored chords are written to and read from JSON.
 */
#include "analysis/features/chords.h"

#include "platform/logger.h"

#include "support/sequences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace vellory;

namespace {

using test::isRotationOf;
using test::rotate;

// Moves the root and keeps the major or minor bit. The modulo wraps past B: 19 (Am) up 3 is root 9
// + 3 = 12, so 0, giving 1 (Cm). Steps must not be negative enough to take a root below 0, as %
// would then keep the minus sign.
std::vector<int> transpose(const std::vector<int> &chords, int steps)
{
    std::vector<int> out;
    for (int c : chords)
        out.push_back(((c / 2 + steps) % 12) * 2 + c % 2);
    return out;
}

std::vector<int> repeat(const std::vector<int> &loop, int times)
{
    std::vector<int> out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), loop.begin(), loop.end());
    return out;
}

// Am is 9 * 2 + 1, F is 5 * 2, C is 0 and G is 7 * 2.
const std::vector<int> kAmFCG = {19, 10, 0, 14};

} // namespace

TEST(Chords, TemplatesHoldRootThirdAndFifth)
{
    const auto &t = chordTemplates();
    // Index 0 is C. The root weighs 1.0, the third 0.9 and the fifth 0.8; in A minor below, the
    // third (C) and the fifth (E) wrap past index 11 to 0 and 4.
    const ChromaVector cMajor = {1.0, 0, 0, 0, 0.9, 0, 0, 0.8, 0, 0, 0, 0};
    EXPECT_EQ(t[0], cMajor);
    const ChromaVector aMinor = {0.9, 0, 0, 0, 0.8, 0, 0, 0, 0, 1.0, 0, 0};
    EXPECT_EQ(t[19], aMinor);
    // Compares addresses, so a second call must return the very same object and not an equal copy.
    EXPECT_EQ(&chordTemplates(), &t) << "built once and shared";
}

TEST(Chords, NamesAndNumerals)
{
    struct Case
    {
        int chord;
        const char *name;
        const char *numeral;
    };
    // Spelling depends on the mode as well as the root: root 1 is Db as major but C#m as minor,
    // and root 8 is Ab or G#m. Numerals are counted from C whatever the song's key, lower case for
    // minor.
    const Case cases[] = {{19, "Am", "vi"}, {10, "F", "IV"}, {0, "C", "I"},     {14, "G", "V"},
                          {2, "Db", "bII"}, {3, "C#m", "bii"}, {17, "G#m", "bvi"}, {16, "Ab", "bVI"},
                          {20, "Bb", "bVII"}, {13, "F#m", "#iv"}};
    for (const Case &c : cases) {
        EXPECT_EQ(chordName(c.chord), QString::fromLatin1(c.name));
        EXPECT_EQ(chordNumeral(c.chord), QString::fromLatin1(c.numeral));
    }
}

TEST(Chords, TooLittleOrSilentAudioGivesNoChords)
{
    EXPECT_EQ(estimateChords(std::vector<float>(8192, 0.3f), 100), MemoChords{});
    // One round of the example is long enough to give chords, so the empty result for the cut copy
    // below comes from its length alone.
    EXPECT_EQ(estimateChords(chordExampleAudio(kAmFCG, 1), 100).changes.empty(), false);
    auto tiny = chordExampleAudio(kAmFCG, 1);
    tiny.resize(8192);
    EXPECT_EQ(estimateChords(tiny, 100), MemoChords{}) << "8192 samples or fewer";
    // Twenty seconds at 22050 Hz is well over the length limit, so here it is the quiet that
    // leaves nothing.
    EXPECT_EQ(estimateChords(std::vector<float>(22050 * 20, 0.0f), {}), MemoChords{}) << "silence: all beats quiet";
    EXPECT_EQ(estimateChords({}, {}), MemoChords{});
}

TEST(Chords, BeatGridFollowsTheTempo)
{
    const std::size_t count = 1000;
    // Identical frames and no onsets leave the tempo as the one thing that shapes the grid.
    std::vector<ChromaVector> frames(count, chordTemplates()[0]);
    std::vector<double> strength(count, 0.0);
    const double hop = 2048.0 / 22050;
    struct Case
    {
        std::optional<int> bpm;
        double period;
    };
    // no tempo: 0.5 s; 160 bpm: 0.375 s doubled to 0.75 s; 0 or below: no tempo
    const Case cases[] = {{{}, 0.5}, {160, 0.75}, {100, 0.6}, {300, 0.4}, {0, 0.5}, {-20, 0.5}};
    for (const Case &c : cases) {
        const auto beats = beatChroma(frames, strength, c.bpm, hop);
        const double P = c.period / hop;
        // A last partial beat counts as a beat. At 0.5 s a beat spans about 5.38 frames, so 1000
        // frames make 185.8 beats, rounded up to 186. In the 300 bpm case 0.2 s is doubled once to
        // 0.4 s, giving 233.
        EXPECT_EQ(beats.size(), std::size_t(std::ceil(count / P))) << (c.bpm ? *c.bpm : -1);
    }
}

TEST(Chords, BeatPhaseFollowsOnsetsAndQuietBeatsHaveNoChroma)
{
    const std::size_t count = 400;
    const double hop = 2048.0 / 22050;
    const double P = 0.6 / hop; // 100 bpm
    std::vector<ChromaVector> frames(count, chordTemplates()[14]);
    std::vector<double> strength(count, 0.0);
    // Puts one onset in each beat, 3/8 of a beat after the grid's zero. The loop condition keeps
    // the rounded-down index below the frame count.
    for (int n = 0; n * P + 3 * P / 8 < count; ++n)
        strength[std::size_t(std::floor(3 * P / 8 + n * P))] = 1.0;
    // 60 empty frames at about 6.46 frames a beat span some nine beats, so the five asked for
    // below leave room for beats that straddle the edges.
    for (std::size_t f = 200; f < 260; ++f)
        frames[f] = ChromaVector{};
    const auto beats = beatChroma(frames, strength, 100, hop);
    // The first beat is read next, so a grid that is too short has to end the test here.
    ASSERT_GT(beats.size(), 3u);
    // the grid starts at 0 and the first beat ends on the onset phase
    const double firstBeatFrames = std::floor(3 * P / 8);
    ASSERT_TRUE(beats[0]);
    // Chroma is summed over the beat, not averaged. 3/8 of 6.46 is 2.42, so the first beat holds
    // frames 0 and 1 and G adds up to 2.
    EXPECT_NEAR((*beats[0])[7], 1.0 * firstBeatFrames, 1e-9) << "G, the root, weighs 1 per frame";
    int quiet = 0;
    for (const auto &b : beats)
        quiet += b ? 0 : 1;
    EXPECT_GE(quiet, 5) << "beats inside the silent stretch";
}

TEST(Chords, RunsBecomeChanges)
{
    const int A = 19, B = 10;
    using P = std::vector<std::optional<int>>;
    struct Case
    {
        const char *name;
        P path;
        std::vector<int> changes;
        std::vector<int> beats;
    };
    // The parentheses matter: P(n, c) is n copies of c, while P{n, c} would be a path of two
    // chords.
    auto run = [](std::optional<int> c, int n) { return P(n, c); };
    auto cat = [](std::initializer_list<P> parts) {
        P out;
        for (const P &p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Beats of a dropped blip or a quiet stretch are not credited to the chord around them: 8 + 1
    // + 4 gives 12 and 3 + 2 + 3 gives 6. Runs of one beat go before equal neighbours are joined,
    // so A B A at one beat each leaves nothing instead of an A of two beats.
    const Case cases[] = {
        {"a blip joins nothing", cat({run(A, 8), run(B, 1), run(A, 4)}), {A}, {12}},
        {"a quiet stretch continues the chord", cat({run(A, 3), run({}, 2), run(A, 3)}), {A}, {6}},
        {"two chords", cat({run(A, 4), run(B, 4)}), {A, B}, {4, 4}},
        {"one-beat runs only", cat({run(A, 1), run(B, 1), run(A, 1)}), {}, {}},
        {"quiet only", run({}, 10), {}, {}},
        {"empty", {}, {}, {}},
    };
    for (const Case &c : cases) {
        const MemoChords m = chordChanges(c.path);
        EXPECT_EQ(m.changes, c.changes) << c.name;
        EXPECT_EQ(m.beats, c.beats) << c.name;
        EXPECT_EQ(m.main, mainChords(c.changes)) << c.name;
    }
}

TEST(Chords, PathHoldsAChordThroughAOneBeatBlipAndQuietBeatsAreNoChord)
{
    const auto &t = chordTemplates();
    std::vector<std::optional<ChromaVector>> beats;
    for (int i = 0; i < 6; ++i)
        beats.push_back(t[0]);
    // A single G beat between six C beats on either side. The two chords share the note G, so
    // staying on C through it is a poor fit but not an empty one.
    beats.push_back(t[14]);
    for (int i = 0; i < 6; ++i)
        beats.push_back(t[0]);
    const auto path = chordPath(beats);
    ASSERT_EQ(path.size(), beats.size());
    for (const auto &p : path)
        EXPECT_EQ(p, 0) << "switching twice costs more than one poor beat";

    // Five beats without chroma; the path keeps one entry for each but names no chord.
    std::vector<std::optional<ChromaVector>> quiet(5);
    for (const auto &p : chordPath(quiet))
        EXPECT_FALSE(p);
    EXPECT_TRUE(chordPath({}).empty());
}

TEST(Chords, MainLoop)
{
    struct Case
    {
        const char *name;
        std::vector<int> changes;
        std::vector<int> main;
    };
    // A loop has to occur at least twice. Three rounds of four chords hold the window from the
    // start three times and its rotations twice, so the loop keeps its first chord. In 0 14 0 14 0
    // both orders occur twice and the earlier wins. When no window repeats, the first different
    // chords are taken, up to four. In the last case 8 10 12 14 occurs three times and beats 0 2 4
    // 6, which comes first but occurs twice.
    const Case cases[] = {
        {"fallback under two rounds", {0, 14}, {0, 14}},
        {"four-chord loop", repeat(kAmFCG, 3), kAmFCG},
        {"three-chord loop", repeat({0, 10, 14}, 3), {0, 10, 14}},
        {"two-chord loop", {0, 14, 0, 14, 0}, {0, 14}},
        {"first four different", {0, 2, 4, 2, 6, 8, 10}, {0, 2, 4, 6}},
        {"empty", {}, {}},
        // windows with repeats never count; the most frequent window wins, then the earliest
        {"most frequent", {0, 2, 4, 6, 8, 10, 12, 14, 8, 10, 12, 14, 0, 2, 4, 6, 8, 10, 12, 14}, {8, 10, 12, 14}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(mainChords(c.changes), c.main) << c.name;
}

TEST(Chords, TransitionCodesIgnoreTheKey)
{
    EXPECT_TRUE(chordTransitionCodes({}).empty());
    EXPECT_TRUE(chordTransitionCodes({5}).empty());
    // A code is the new chord's minor bit, plus 2 times the old one's, plus 4 times the upward
    // root step. Am to F is 0 + 2 + 4 * 8 = 34, the step from 9 to 5 being 8 after wrapping.
    EXPECT_EQ(chordTransitionCodes({19, 10}), (std::vector<int>{0 + 2 * 1 + 4 * 8}));
    const auto loop = repeat(kAmFCG, 2);
    for (int steps = 1; steps < 12; ++steps)
        EXPECT_EQ(chordTransitionCodes(transpose(loop, steps)), chordTransitionCodes(loop)) << steps;
    // Cm to Bm in this list reaches the highest code, 1 + 2 + 4 * 11 = 47, and 22 to 4 steps down
    // past C, which must wrap and not turn negative.
    for (int code : chordTransitionCodes({0, 1, 23, 22, 4, 7}))
        EXPECT_TRUE(code >= 0 && code < 48);
}

TEST(Chords, SimilarityAlignsTransitions)
{
    // Nine chords make eight transitions, enough matches for the full score; the six chords below
    // make five and stop at 0.7.
    const auto nine = std::vector<int>{19, 10, 0, 14, 19, 10, 0, 14, 19};
    const auto self = chordSimilarity(nine, nine);
    EXPECT_EQ(self.matches, 8);
    EXPECT_DOUBLE_EQ(self.score, 1.0);
    const auto moved = chordSimilarity(nine, transpose(nine, 3));
    EXPECT_EQ(moved.matches, self.matches);
    EXPECT_DOUBLE_EQ(moved.score, self.score) << "the same progression in another key";

    EXPECT_EQ(chordSimilarity({0, 14, 19, 10}, {0, 14, 19, 10}).score, 0) << "four chords or fewer score 0";
    EXPECT_EQ(chordSimilarity(nine, {}).score, 0);

    // 5 matches over 5 steps: min(1, 0.6 + 0.1) × 5 / 5
    const auto six = chordSimilarity({0, 14, 19, 10, 0, 14}, {0, 14, 19, 10, 0, 14});
    EXPECT_EQ(six.matches, 5);
    EXPECT_NEAR(six.score, 0.7, 1e-12);

    // D G Em Bm A shares no transition with the Am F C G loop.
    const auto other = chordSimilarity(nine, repeat({4, 14, 9, 23, 18}, 2));
    EXPECT_LT(other.score, 0.5);
}

TEST(Chords, ProgressionInTheSelfCheckRecipeKeepsItsLoop)
{
    const MemoChords m = estimateChords(chordExampleAudio(kAmFCG, 4), 100);
    EXPECT_TRUE(isRotationOf(m.main, kAmFCG));
    // Four rounds play 16 chords, so at most two may go unheard.
    EXPECT_GE(m.changes.size(), 14u);
    ASSERT_EQ(m.beats.size(), m.changes.size());
    for (std::size_t i = 0; i < m.changes.size(); ++i) {
        EXPECT_GE(m.beats[i], 2);
        if (i > 0) {
            // Equal neighbours would mean that two runs of one chord were not joined.
            EXPECT_NE(m.changes[i], m.changes[i - 1]);
        }
    }
}

TEST(Chords, SelfCheckHoldsAndLogsItsLine)
{
    // The capture has to exist before the self-check runs, or its line would be missed.
    LogCapture capture;
    EXPECT_TRUE(chordSelfCheck());
    ASSERT_EQ(capture.lines().size(), 1);
    const QString line = capture.lines()[0];
    EXPECT_TRUE(line.startsWith("Chord example: Am F C G Am F C G")) << line.toStdString();
    EXPECT_TRUE(line.contains(", other key 1.00, other loop ")) << line.toStdString();
}

TEST(Chords, BadSamplesGiveCleanChords)
{
    auto audio = chordExampleAudio(kAmFCG, 2);
    // With a NaN every 1009 samples, any stretch of 2048 samples holds at least two, so no part of
    // the audio is spared. The estimate must still find chords, with every index in range.
    for (std::size_t i = 0; i < audio.size(); i += 1009)
        audio[i] = std::numeric_limits<float>::quiet_NaN();
    audio[77] = std::numeric_limits<float>::infinity();
    const MemoChords m = estimateChords(audio, 100);
    EXPECT_FALSE(m.changes.empty());
    for (int c : m.changes)
        EXPECT_TRUE(c >= 0 && c < 24);

    // A gain of 30 flattens every sample whose size is over 1/30.
    auto clipped = chordExampleAudio(kAmFCG, 2);
    for (float &v : clipped)
        v = std::clamp(v * 30.0f, -1.0f, 1.0f);
    auto offset = chordExampleAudio(kAmFCG, 2);
    for (float &v : offset)
        v += 0.4f;
    for (const auto &samples : {clipped, offset}) {
        const MemoChords c = estimateChords(samples, 100);
        EXPECT_TRUE(isRotationOf(c.main, kAmFCG)) << "clipping and DC offset keep the loop";
    }
}

TEST(ChordFile, JsonRoundTripAndRequiredMembers)
{
    ChordFile file;
    // The entry without chords has to survive the round trip too, as an empty entry and not a
    // missing one.
    file.memos["memo one"] = MemoChords{{19, 10, 0, 14}, {4, 4, 4, 4}, {19, 10, 0, 14}};
    file.memos["empty"] = MemoChords{};
    const QJsonObject o = toJson(file)->toObject();
    // QJsonObject returns its keys sorted, so the expected lists are alphabetical.
    EXPECT_EQ(o.keys(), (QStringList{"memos", "version"}));
    EXPECT_EQ(o.value("version").toInt(), 1);
    EXPECT_EQ(o.value("memos")["memo one"].toObject().keys(), (QStringList{"beats", "changes", "main"}));
    EXPECT_EQ(fromJson<ChordFile>(o).value(), file);

    struct Case
    {
        const char *name;
        QJsonObject object;
    };
    const QJsonObject entry = toJson(file.memos["memo one"])->toObject();
    // Takes a single member out of an otherwise valid entry, so a refusal can only come from that
    // member being required.
    auto without = [&](const char *key) {
        QJsonObject e = entry;
        e.remove(QLatin1String(key));
        return QJsonObject{{"version", 1}, {"memos", QJsonObject{{"m", e}}}};
    };
    const QJsonObject textChord{{"changes", QJsonArray{"Am"}}, {"beats", QJsonArray{}}, {"main", QJsonArray{}}};
    const Case cases[] = {
        {"no version", QJsonObject{{"memos", QJsonObject{}}}},
        {"no memos", QJsonObject{{"version", 1}}},
        {"no changes", without("changes")},
        {"no beats", without("beats")},
        {"no main", without("main")},
        {"chord as text", QJsonObject{{"version", 1}, {"memos", QJsonObject{{"m", textChord}}}}},
    };
    for (const Case &c : cases)
        EXPECT_FALSE(fromJson<ChordFile>(c.object)) << c.name;

    const auto other = fromJson<ChordFile>(QJsonObject{{"version", 2}, {"memos", QJsonObject{}}});
    ASSERT_TRUE(other) << "another version decodes; its reader treats it as empty";
    EXPECT_EQ(other->version, 2);
}
