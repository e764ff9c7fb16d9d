/*
 * Checks the pure functions that turn a song's takes into a run of parts: choosing a take for each
 * part, ordering the parts, trimming quiet ends, measuring silence and skipping between parts.
 * They work on plain values and sample vectors, so no player or file is needed. In the measuring
 * tests a rate of 1 makes a sample index equal to a time in seconds.
 */
#include "playback/hear_as_song.h"

#include <gtest/gtest.h>

using namespace vellory;
using namespace vellory::HearAsSong;

namespace {
// The takes are dated in the order old, star, found, fresh. The starred and the found one are both
// older than fresh, so date alone would never pick them.
const QDateTime kOld(QDate(2023, 11, 15), QTime(22, 13, 20), Qt::UTC);
const Take old{"old", 0, 20, kOld, false, false};
const Take star{"star", 4, 30, kOld.addDays(1), true, false};
const Take found{"found", 0, 18, kOld.addDays(2), false, true};
const Take fresh{"new", 0, 22, kOld.addDays(8), false, false};
} // namespace

TEST(HearAsSong, PicksTheStarredThenFoundThenNewestTake)
{
    // The winner is not first in the list, so the choice cannot come from position.
    EXPECT_EQ(pickTake({old, fresh, found, star}), star);
    EXPECT_EQ(pickTake({old, fresh, found}), found);
    EXPECT_EQ(pickTake({old, fresh}), fresh);
    EXPECT_FALSE(pickTake({}));
}

TEST(HearAsSong, OrdersPartsAsASong)
{
    // Hook and Middle eight end up after Bridge, but Outro still closes the song.
    EXPECT_EQ(partOrder({"Outro", "Chorus", "Verse", "Intro", "Bridge", "Pre chorus", "Hook", "Middle eight"}),
              (QStringList{"Intro", "Verse", "Pre chorus", "Chorus", "Bridge", "Hook", "Middle eight", "Outro"}));
}

TEST(HearAsSong, ChoosesOneStretchPerPartAndNeedsTwoParts)
{
    struct Case
    {
        const char *name;
        TakesByPart takes;
        std::optional<std::vector<Step>> expected;
    };
    // Parts choose in song order and a stretch is used once. In the first case Intro takes new, so
    // Hook has nothing left; Pre chorus takes old, so Outro has nothing either, and Bridge had no
    // takes. A result with fewer than two parts becomes nullopt, as when Verse and Chorus share
    // their only take.
    const Case cases[] = {
        {"the examples",
         {{"Outro", {old}}, {"Chorus", {old, fresh, found, star}}, {"Verse", {old, fresh, found}}, {"Intro", {fresh, old}},
          {"Hook", {fresh}}, {"Bridge", {}}, {"Pre chorus", {old}}},
         std::vector<Step>{{"Intro", "new", 0, 22}, {"Verse", "found", 0, 18}, {"Pre chorus", "old", 0, 20},
                           {"Chorus", "star", 4, 30}}},
        {"one stretch serves one part", {{"Verse", {old}}, {"Chorus", {old}}}, std::nullopt},
        {"another take fills the second part", {{"Verse", {old}}, {"Chorus", {old, fresh}}},
         std::vector<Step>{{"Verse", "old", 0, 20}, {"Chorus", "new", 0, 22}}},
        {"one part", {{"Chorus", {old, fresh}}}, std::nullopt},
        {"no parts", {}, std::nullopt},
        {"a part without takes", {{"Chorus", {old}}, {"Verse", {}}}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(steps(c.takes), c.expected) << c.name;
}

TEST(HearAsSong, MeasuresQuietEndsJoinsAndSilences)
{
    const std::vector<float> s{0, 0, 0.5f, 0.2f, 0, 0, 0};
    EXPECT_EQ(quietEnds(s, s, 1), (std::pair<double, double>{2, 3}));
    const std::vector<float> left{0, 0.5f, 0, 0, 0, 0.5f};
    // Silence counts only where both sides are quiet: left alone has three quiet samples in a row,
    // but right sounds at index 4, which leaves two.
    const std::vector<float> right{0, 0.5f, 0, 0, 0.5f, 0.5f};
    EXPECT_EQ(longestSilence(left, right, 1, 0.01f), 2);
    // The join at 2 falls inside the quiet samples 1 to 3, so the whole gap of 3 s is reported;
    // the join at 5 falls in sound and gives 0. The first start is no join, so a single start
    // gives an empty list.
    const std::vector<float> joins{0.5f, 0, 0, 0, 0.5f, 0.5f, 0.5f};
    EXPECT_EQ(silenceAtJoins(joins, joins, {0, 2, 5}, 1, 0.01f), (std::vector<double>{3, 0}));
    EXPECT_TRUE(silenceAtJoins(joins, joins, {0}, 1, 0.01f).empty());

    // 1 s of quiet, 2 s of sound, 0.5 s of quiet: trimmed by 0.9 s and 0.4 s.
    std::vector<float> stretch(size_t(3.5 * 48000), 0.0f);
    for (size_t i = 48000; i < 3 * 48000; ++i)
        stretch[i] = 0.3f;
    // The samples are those of the step's own stretch, so the cuts are added to its place in the
    // memo: 10 + 0.9 and 13.5 - 0.4.
    const Step trimmedStep = trimmed({"Verse", "m", 10, 13.5}, stretch, stretch);
    EXPECT_NEAR(trimmedStep.start, 10.9, 1e-9);
    EXPECT_NEAR(trimmedStep.end, 13.1, 1e-9);
    const std::vector<float> hush(48000, 0.001f);
    EXPECT_EQ(trimmed({"Verse", "m", 0, 1}, hush, hush), (Step{"Verse", "m", 0, 1})) << "quiet throughout stays";
}

TEST(HearAsSong, SkipsBetweenParts)
{
    // Going back restarts the current part when well inside it (14 is 4 s into part 1) but moves
    // to the part before when just after its start (10.5). Going forward from the last part gives
    // no target.
    const std::vector<double> starts{0, 10, 20};
    EXPECT_EQ(skipTarget(starts, 0.5, false), 0);
    EXPECT_EQ(skipTarget(starts, 10.5, false), 0);
    EXPECT_EQ(skipTarget(starts, 14, false), 1);
    EXPECT_EQ(skipTarget(starts, 14, true), 2);
    EXPECT_FALSE(skipTarget(starts, 25, true));
    EXPECT_EQ(demoName("Porch Light"), "Porch Light, as a song");
}
