#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/listener_job.h"

#include "fixtures/audio_fixtures.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

using Second = GoodBitRules::Second;

// `count` seconds at one loudness and one chroma direction.
std::vector<Second> run(int count, float rms, int pitchClass, bool voice = true, bool instrument = true)
{
    Second s;
    s.rms = rms;
    s.chroma[std::size_t(pitchClass)] = 1;
    s.voice = voice;
    s.instrument = instrument;
    return std::vector<Second>(std::size_t(count), s);
}

std::vector<Second> joined(std::initializer_list<std::vector<Second>> parts)
{
    std::vector<Second> out;
    for (const auto &p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(GoodBitRules, TheWholePassFindsTheLoudestRepeatedTuneAndNothingInTalking)
{
    EXPECT_TRUE(GoodBitRules::soundExamplesHold());
}

TEST(GoodBitRules, LooksOnlyAtMemosOfTwentySecondsOrMore)
{
    EXPECT_TRUE(GoodBitRules::find(run(19, 1, 0), {}).empty());
    const std::vector<GoodBit> twenty = GoodBitRules::find(run(20, 1, 0), {});
    ASSERT_EQ(twenty.size(), 1u); // one passage, heard once, loudest and fullest
    EXPECT_EQ(twenty[0].start, 0);
    EXPECT_EQ(twenty[0].end, 20);
}

TEST(GoodBitRules, APassageHeardOnceIsMarkedOnlyWhenLoudestAndFullest)
{
    // 100 even seconds: cut points 0 and 100, so the one candidate is the 30-second fallback.
    const std::vector<GoodBit> full = GoodBitRules::find(run(100, 1, 0), {});
    ASSERT_EQ(full.size(), 1u);
    EXPECT_EQ(full[0].start, 0);
    EXPECT_EQ(full[0].end, 30);
    EXPECT_DOUBLE_EQ(full[0].score, 0.55);
    ASSERT_TRUE(full[0].why);
    EXPECT_EQ(full[0].why->lateness, 0.5);
    EXPECT_TRUE(full[0].why->others.empty());
    EXPECT_TRUE(GoodBitRules::find(run(100, 1, 0, true, false), {}).empty());
}

TEST(GoodBitRules, DropsPassagesMostlyTalkingOrQuiet)
{
    for (const auto &[talking, kept] : {std::pair{11, false}, std::pair{10, true}}) {
        std::vector<Second> s = run(20, 1, 0);
        for (int i = 0; i < talking; ++i)
            s[std::size_t(i)].talking = true;
        EXPECT_EQ(!GoodBitRules::find(s, {}).empty(), kept) << talking << " talking seconds";
    }
}

TEST(GoodBitRules, KeepsBitsThirtySecondsApartAndNeverMoreThanThree)
{
    // The same tune four times, each 30 s, cut by chapters, louder each time.
    std::vector<Second> s;
    std::vector<double> cuts;
    for (int take = 0; take < 4; ++take) {
        cuts.push_back(take * 30);
        const auto part = run(30, 0.2f + 0.2f * take, 3);
        s.insert(s.end(), part.begin(), part.end());
    }
    const std::vector<GoodBit> bits = GoodBitRules::find(s, cuts);
    ASSERT_FALSE(bits.empty());
    EXPECT_LE(bits.size(), 3u);
    EXPECT_EQ(bits[0].start, 90); // the last and loudest take
    for (std::size_t a = 0; a < bits.size(); ++a)
        for (std::size_t b = a + 1; b < bits.size(); ++b)
            EXPECT_GE(std::abs(bits[a].start - bits[b].start), 30);
    ASSERT_TRUE(bits[0].why);
    EXPECT_EQ(bits[0].why->lateness, 1.0);
    EXPECT_FALSE(bits[0].why->others.empty());

    // Two strong passages 25 s apart give one bit.
    std::vector<Second> close = joined({run(25, 1, 3), run(25, 1, 3), run(20, 0.1f, 7)});
    const std::vector<GoodBit> one = GoodBitRules::find(close, {0, 25, 50});
    for (std::size_t a = 0; a < one.size(); ++a)
        for (std::size_t b = a + 1; b < one.size(); ++b)
            EXPECT_GE(std::abs(one[a].start - one[b].start), 30);
}

// An hour of one tune played over and over, louder each time: the last take is the best bit,
// and every earlier take is listed as a place it comes back, in order.
TEST(GoodBitRules, ALongRehearsalListsEveryReturnOfItsBestBit)
{
    constexpr int kTakes = 90, kTake = 40;
    std::vector<Second> s;
    std::vector<double> cuts;
    for (int take = 0; take < kTakes; ++take) {
        cuts.push_back(take * kTake);
        const auto part = run(kTake, 0.1f + 0.01f * float(take), 5);
        s.insert(s.end(), part.begin(), part.end());
    }
    const std::vector<GoodBit> bits = GoodBitRules::find(s, cuts);
    ASSERT_FALSE(bits.empty());
    EXPECT_EQ(bits[0].start, (kTakes - 1) * kTake);
    EXPECT_EQ(bits[0].end, kTakes * kTake);
    ASSERT_TRUE(bits[0].why);
    EXPECT_EQ(bits[0].why->lateness, 1.0);
    EXPECT_EQ(bits[0].why->repetition, 1.0);
    ASSERT_EQ(bits[0].why->others.size(), std::size_t(kTakes - 1));
    for (int take = 0; take + 1 < kTakes; ++take)
        EXPECT_EQ(bits[0].why->others[std::size_t(take)], (std::vector<double>{double(take * kTake), double((take + 1) * kTake)}))
            << "take " << take;
}

TEST(GoodBitRules, FlagsSecondsFromChaptersElseFromTheMemosLabels)
{
    SecondFeatures f;
    for (int i = 0; i < 6; ++i) {
        f.rms.push_back(1);
        f.chroma.push_back({});
    }
    const QList<Chapter> chapters{{0, "Talking", {}}, {2, "talking", {}}, {4, "Guitar and vocals", true}};
    const auto flags = GoodBitRules::secondFlags(f, chapters, {"Vocals", "Keys"});
    EXPECT_TRUE(flags[0].talking);
    EXPECT_FALSE(flags[2].talking); // letter case counts
    EXPECT_TRUE(flags[4].quiet);    // a soft chapter is quiet whatever its label
    EXPECT_FALSE(flags[4].voice);

    const auto labelled = GoodBitRules::secondFlags(f, {}, {"Vocals", "Keys"});
    EXPECT_TRUE(std::all_of(labelled.begin(), labelled.end(), [](const Second &s) { return s.voice && s.instrument; }));
    const auto talking = GoodBitRules::secondFlags(f, {}, {"Talking"});
    EXPECT_TRUE(std::all_of(talking.begin(), talking.end(), [](const Second &s) { return s.talking && !s.voice; }));
}

TEST(GoodBitsStage, KeepsNothingForAFileItCannotRead)
{
    const QString folder = fixtures::freshFolder();
    ASSERT_TRUE(fixtures::writeTextFile(folder + "/broken.m4a"));
    std::vector<QString> kept;
    GoodBitsStage stage([&](const QString &id, const std::vector<GoodBit> &) { kept.push_back(id); });
    ListenerJob job;
    job.memo.id = "broken";
    job.memo.url = folder + "/broken.m4a";
    const std::atomic<bool> go{false};
    EXPECT_FALSE(stage.run(job, go)); // no empty record stands in for a failed read

    ASSERT_TRUE(fixtures::writeTone(folder + "/tone.wav", 440, 25, 11025));
    job.memo.id = "tone";
    job.memo.url = folder + "/tone.wav";
    job.labels = {"Keys"};
    const ListeningStage::KeepStep keep = stage.run(job, go);
    ASSERT_TRUE(keep); // a read memo is kept even when it has no bits
    keep();
    EXPECT_EQ(kept, std::vector<QString>{"tone"});
}

} // namespace
} // namespace vellory
