/*
 * Builds memos second by second and checks which moments are marked in them, where they start and
 * how they are worded. Most timelines are made by hand, with runs from repeat joined by operator+,
 * so a start second can be worked out by adding up the run lengths before it. The silence test
 * instead passes loudness and chroma through GoodBitRules::secondFlags, so that the quiet flags
 * under test are computed ones. The last two tests need no timeline and compare finished texts
 * with exact strings.
 */
#include "analysis/takes/moment_finder.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace vellory {
namespace {

using Kind = MemoMoment::Kind;

// The bin must be 0 to 11, since it indexes the twelve chroma values unchecked. Quiet is a flag of
// its own here: a low rms does not set it.
GoodBitRules::Second second(float rms, int bin, bool voice, bool instrument, bool talking = false, bool quiet = false)
{
    GoodBitRules::Second s;
    s.rms = rms;
    // The small floor under the one strong bin shows up in sums: two usable seconds with different
    // bins add to 1.05, not 1.
    s.chroma.fill(0.05f);
    s.chroma[size_t(bin)] = 1;
    s.voice = voice;
    s.instrument = instrument;
    s.talking = talking;
    s.quiet = quiet;
    return s;
}

// The count must not be negative, as the cast to size_t would turn it into a huge length.
MomentSeconds repeat(const GoodBitRules::Second &s, int count) { return MomentSeconds(size_t(count), s); }

// The left side is taken by value and extended, so joining runs leaves both operands as they were
// and chains read in time order.
MomentSeconds operator+(MomentSeconds a, const MomentSeconds &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Order is kept, so comparing the result checks the sequence of moments as well as which ones
// there are.
std::vector<Kind> kinds(const std::vector<MemoMoment> &moments)
{
    std::vector<Kind> out;
    for (const MemoMoment &m : moments)
        out.push_back(m.kind);
    return out;
}

TEST(MomentFinder, ExamplesHold) { EXPECT_TRUE(momentExamplesHold()); }

TEST(MomentFinder, ShortTalkedOrQuietMemosHaveNoMoments)
{
    EXPECT_TRUE(findMoments(repeat(second(0.3f, 0, true, true), 7), {}).empty());
    EXPECT_TRUE(findMoments(repeat(second(0.3f, 0, true, true, true), 120), {}).empty());
    // The memo lasts 67 seconds, but only 7 of them have sound; the quiet minute does not make it
    // long enough.
    EXPECT_TRUE(findMoments(repeat(second(0.3f, 0, true, true), 7) + repeat(second(0, 0, false, false, false, true), 60), {})
                    .empty());
}

TEST(MomentFinder, EntriesOfTheVoiceAndThePlaying)
{
    // This run has neither voice nor instrument but is not flagged quiet, so it tests entries and
    // not the quiet rule.
    const auto silence = [](int n) { return repeat(second(0.05f, 0, false, false), n); };
    const auto sung = [](int n) { return repeat(second(0.2f, 0, true, false), n); };
    const auto played = [](int n) { return repeat(second(0.2f, 0, false, true), n); };
    const auto both = [](int n) { return repeat(second(0.2f, 0, true, true), n); };

    // The voice from second 1 never "comes in"; after six seconds away it comes back.
    const auto early = findMoments(silence(1) + sung(10) + silence(6) + sung(10), {});
    // front() on an empty vector is undefined, so the test has to stop here if nothing was found.
    ASSERT_FALSE(early.empty());
    EXPECT_EQ(early.front().kind, Kind::voiceBack);
    // 1 + 10 + 6 seconds come before the voice returns, hence 17.
    EXPECT_EQ(early.front().start, 17);

    const auto entries = findMoments(silence(4) + played(10) + both(10), {});
    EXPECT_EQ(kinds(entries), (std::vector<Kind>{Kind::musicIn, Kind::voiceIn}));
    EXPECT_EQ(entries[0].start, 4);
    EXPECT_EQ(entries[1].start, 14);

    // The playing returns at second 8 after a gap, yet that is no first entry, because it was
    // already heard at second 0.
    const auto noMusicIn = findMoments(played(2) + silence(6) + played(10), {});
    for (const MemoMoment &m : noMusicIn)
        EXPECT_NE(m.kind, Kind::musicIn) << "the first instrument second came before second 3";

    // Voice and playing join three times, at seconds 4, 18 and 32, but at most two of these may be
    // marked.
    const auto togethers = findMoments(silence(4) + both(8) + silence(6) + both(8) + silence(6) + both(8) + silence(6), {});
    const std::vector<Kind> found = kinds(togethers);
    EXPECT_LE(std::count(found.begin(), found.end(), Kind::together), 2);
}

TEST(MomentFinder, MarksAndMomentsStayEightSecondsApart)
{
    const auto memo = repeat(second(0.05f, 0, false, false), 4) + repeat(second(0.2f, 0, true, false), 40);
    EXPECT_EQ(findMoments(memo, {}).front().start, 4);
    // A mark at 11 lies only 7 seconds from the entry at 4, so the moment found without marks must
    // now go.
    for (const MemoMoment &m : findMoments(memo, {11}))
        EXPECT_GE(std::abs(m.start - 11), 8);
    // Exactly 8 seconds apart is still clear, while 7.9 is not. Moments already chosen block a
    // place just as marks do: 30 is only 5 from 25.
    EXPECT_TRUE(isClear(19, {11}, {}));
    EXPECT_FALSE(isClear(18.9, {11}, {}));
    EXPECT_FALSE(isClear(30, {}, {MemoMoment{25, Kind::peak, std::nullopt}}));
}

TEST(MomentFinder, ChromaHelpersSkipUnusableSecondsAndTreatNothingAsNoChange)
{
    const MomentSeconds memo{second(1, 2, true, false), second(1, 2, true, false, true), second(1, 3, true, false)};
    // The range reaches past both ends of the memo and is cut to it. The talked second in the
    // middle is skipped, which leaves a count of 2.
    const auto [sum, count] = chromaSum(memo, -3, 10);
    EXPECT_EQ(count, 2);
    EXPECT_FLOAT_EQ(sum[2], 1.05f);
    EXPECT_EQ(chromaSum(memo, 2, 2).second, 0);
    // A sum with nothing in it compares as identical, so a stretch without usable seconds can't
    // pass for a change of chord.
    EXPECT_FLOAT_EQ(chromaSimilarity({}, sum), 1.0f);
    std::array<float, 12> a{}, b{};
    a[0] = 1;
    b[1] = 1;
    EXPECT_FLOAT_EQ(chromaSimilarity(a, b), 0.0f);
}

TEST(MomentFinder, LiftOfDoubleTheLoudnessIsSixDecibels)
{
    // 20 seconds at 0.1, then 0.2: of the lift and the peak, a 46-second memo's first stretch
    // takes index 46 mod 2, the lift.
    MomentSeconds memo = repeat(second(0.1f, 0, false, false), 20) + repeat(second(0.2f, 0, false, false), 26);
    const auto found = findMoments(memo, {});
    const auto lift = std::find_if(found.begin(), found.end(), [](const MemoMoment &m) { return m.kind == Kind::lift; });
    ASSERT_NE(lift, found.end());
    // 20 * log10(0.2 / 0.1) is 6.02, rounded to 6.
    EXPECT_EQ(lift->amount, 6);
}

// Silence is never marked: a memo of only room tone has no moment and no good bit, a song's
// silent tail none at its edge, while a quieter verse that is still sound keeps its drop.
TEST(MomentFinder, SilenceIsNeverMarked)
{
    // Seconds of one loudness (full scale 1) and one chord, as the per-second features give them.
    const auto seconds = [](SecondFeatures &f, int count, float rms, int bin) {
        for (int i = 0; i < count; ++i) {
            std::array<float, 12> chroma{};
            chroma.fill(0.05f);
            chroma[size_t(bin)] = 1;
            f.rms.push_back(rms);
            f.chroma.push_back(chroma);
        }
    };
    const float song = 0.1f, verse = 0.03f, roomTone = 0.001f; // -20, -30 and -60 dBFS
    struct Case
    {
        const char *name;
        std::function<void(SecondFeatures &)> make;
        int quiet;               // seconds flagged quiet
        bool moments;            // any moment at all
        std::optional<int> drop; // the drop's amount, when one is marked
        int lastMoment;          // no moment starts after this second
    };
    // Every case stays on chroma bin 0, so only loudness changes. The verse is 20 * log10(0.1 /
    // 0.03), about 10.5 dB, under the song and is expected as 10. The silent tail starts at second
    // 60, and no moment may start later than 56.
    const Case cases[] = {
        {"21 s of room tone", [&](SecondFeatures &f) { seconds(f, 21, roomTone, 0); }, 21, false, std::nullopt, 0},
        {"200 s of room tone", [&](SecondFeatures &f) { seconds(f, 200, roomTone, 0); }, 200, false, std::nullopt, 0},
        {"a song and its silent tail",
         [&](SecondFeatures &f) {
             seconds(f, 60, song, 0);
             seconds(f, 30, roomTone, 0);
         },
         30, true, std::nullopt, 56},
        {"a song and a quieter verse",
         [&](SecondFeatures &f) {
             seconds(f, 45, song, 0);
             seconds(f, 45, verse, 0);
         },
         0, true, 10, 89},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SecondFeatures features;
        c.make(features);
        const MomentSeconds flags = GoodBitRules::secondFlags(features, {}, {"Vocals", "Guitar"});
        EXPECT_EQ(std::count_if(flags.begin(), flags.end(), [](const GoodBitRules::Second &s) { return s.quiet; }), c.quiet);
        const std::vector<MemoMoment> found = findMoments(flags, {});
        EXPECT_EQ(!found.empty(), c.moments);
        const auto drop = std::find_if(found.begin(), found.end(), [](const MemoMoment &m) { return m.kind == Kind::drop; });
        EXPECT_EQ(drop == found.end() ? std::nullopt : drop->amount, c.drop);
        for (const MemoMoment &m : found)
            EXPECT_LE(m.start, c.lastMoment) << "a moment at " << m.start;
        if (c.quiet == int(flags.size()))
            EXPECT_TRUE(GoodBitRules::find(flags, {}).empty()) << "silence gets no good bit";
    }
}

TEST(MomentTexts, WordsOfEachKind)
{
    struct Case { MemoMoment moment; std::optional<QString> word; QString text; };
    // A lift without an amount is worded as 3 dB, and a missing instrument word becomes "playing".
    // The peak's text ignores the word.
    const Case cases[] = {
        {{0, Kind::musicIn, {}}, QStringLiteral("guitar"), "Guitar comes in."},
        {{0, Kind::musicIn, {}}, QStringLiteral("bass"), "Bass come in."},
        {{0, Kind::musicIn, {}}, std::nullopt, "The playing comes in."},
        {{0, Kind::together, {}}, QStringLiteral("keys"), "Voice and keys together from here."},
        {{0, Kind::together, {}}, std::nullopt, "Voice and playing together from here."},
        {{0, Kind::lift, {}}, std::nullopt, "It lifts here: 3 dB louder."},
        {{0, Kind::drop, 5}, std::nullopt, "It drops back here: 5 dB quieter."},
        {{0, Kind::voiceBack, {}}, std::nullopt, "Voice comes back in."},
        {{0, Kind::peak, {}}, QStringLiteral("keys"), "Loudest point of this stretch."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.moment.explanation(c.word), c.text);
    // The loop relies on the kinds running from 0 without gaps and on peak being the last; a kind
    // added after it would go unchecked.
    for (int k = 0; k <= int(Kind::peak); ++k)
        EXPECT_EQ(MemoMoment::kindFromName(MemoMoment::kindName(Kind(k))), Kind(k));
    EXPECT_FALSE(MemoMoment::kindFromName("loudest"));
}

TEST(MomentTexts, ReasonLinesOfAGoodBit)
{
    // With no reason that applies, the list still holds one general line and is not empty.
    EXPECT_EQ(markerReasons({}, std::nullopt, 0.5, 0.5, 10), QStringList{"Marked as a standout moment."});
    EXPECT_EQ(markerReasons({}, std::nullopt, 0.6, 0.9, 10),
              (QStringList{"Voice and playing together.", "Louder than most of this memo."}));
    // Seen from second 70, the next place is at 134 seconds, which is written as 2:14.
    EXPECT_EQ(markerReasons({{20, 50}, {134, 160}}, QStringLiteral("keys"), 0.95, 0.8, 70),
              (QStringList{"Comes back 2 times. Next at 2:14.", "Biggest moment in this memo."}));
    EXPECT_EQ(markerReasons({{}, {70.4}}, std::nullopt, 0, 0, 70),
              QStringList{"Comes back 2 times. This is the last time."}) << "a place half a second on is this one";
}

} // namespace
} // namespace vellory
