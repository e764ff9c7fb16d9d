/*
 * Checks how takes are scored, how the best of a group is picked and how a user's stars combine
 * with those picks. A score is made of weighted parts that sum to 1, and the length part depends
 * on the group's median. pickBestTake is given the takes oldest first, which decides ties, and
 * leaves out unsound measures before choosing. The star tests then treat picks as starred without
 * any entry of their own.
 */
#include "analysis/takes/take_pick.h"
#include "platform/logger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vellory {
namespace {

// No tuning or timing, no clipping, a quiet noise floor and a whole ending: rows that differ from
// this in one field show what that field alone is worth.
TakeMeasure plain(double seconds = 60)
{
    return TakeMeasure{std::nullopt, std::nullopt, 0, -70, false, seconds};
}

TEST(BestTakePicking, SelfCheckPicksGoodThenDriftyAndLogsTheExample)
{
    // The capture must exist before the self check runs, or the line it logs would be missed.
    LogCapture log;
    EXPECT_TRUE(bestTakeSelfCheck());
    EXPECT_EQ(log.lines().filter("Best take example:").value(0),
              "Best take example: picked good, tuning 4.0 vs 38.0 cents, timing 0.94 vs 0.62; without it drifty");
}

TEST(BestTakePicking, ScoresEachPartOfATake)
{
    struct Case { const char *name; TakeMeasure m; double median; double score; };
    // Half of tuning's 0.3, half of timing's 0.2, then 0.15 each for clipping and noise, 0.55 in
    // all. The last 0.2 is for length: 30 s against a median of 60 earns 0.1, and being cut off at
    // full length also leaves 0.1.
    const double untimed = 0.15 + 0.1 + 0.15 + 0.15;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"missing tuning and timing count half", plain(), 60, untimed + 0.2},
        {"shorter than the median", plain(30), 60, untimed + 0.1},
        {"no median gives the full length", plain(0), 0, untimed + 0.2},
        {"cut off at full length", {std::nullopt, std::nullopt, 0, -70, true, 60}, 60, untimed + 0.1},
        {"half the clipping", {std::nullopt, std::nullopt, 0.005, -70, false, 60}, 60, untimed - 0.075 + 0.2},
        {"clipped a percent", {std::nullopt, std::nullopt, 0.01, -70, false, 60}, 60, untimed - 0.15 + 0.2},
        {"noise -50 is half", {std::nullopt, std::nullopt, 0, -50, false, 60}, 60, untimed - 0.075 + 0.2},
        {"noise -30 is none", {std::nullopt, std::nullopt, 0, -30, false, 60}, 60, untimed - 0.15 + 0.2},
        {"noise below -70 is full", {std::nullopt, std::nullopt, 0, -90, false, 60}, 60, untimed + 0.2},
        {"noise not a number is full", {std::nullopt, std::nullopt, 0, nan, false, 60}, 60, untimed + 0.2},
        {"in tune and steady", {0, 1, 0, -70, false, 60}, 60, 1},
        {"50 cents out", {50, 1, 0, -70, false, 60}, 60, 0.7},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(takeScore(c.m, c.median), c.score, 1e-9) << c.name;
}

TEST(BestTakePicking, PicksTheBestOfTwoOrMoreAndTheOlderOnATie)
{
    using Takes = QList<std::pair<QString, TakeMeasure>>;
    TakeMeasure tuned = plain();
    tuned.tuningCents = 5;
    struct Case { const char *name; Takes takes; std::optional<QString> pick; };
    // With a median of 60, the 90 and 60 second takes both earn full length and the older, b,
    // wins. For 30 and 60 the upper value is used; with 30 both would be full and a would win the
    // tie.
    const Case cases[] = {
        {"one take", {{"a", tuned}}, std::nullopt},
        {"equal takes go to the older", {{"a", plain()}, {"b", plain()}}, QStringLiteral("a")},
        {"better later take", {{"a", plain()}, {"b", tuned}}, QStringLiteral("b")},
        {"median of 30, 60, 90 is 60", {{"a", plain(30)}, {"b", plain(90)}, {"c", plain(60)}}, QStringLiteral("b")},
        {"median of 30 and 60 is 60", {{"a", plain(30)}, {"b", plain(60)}}, QStringLiteral("b")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pickBestTake(c.takes), c.pick) << c.name;
}

TEST(BestTakePicking, HandEditedNonsenseNeverWins)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TakeMeasure honest = plain();
    honest.tuningCents = 30;
    // Each row spoils one field of an otherwise perfect take, which would win if let in. The score
    // alone cannot keep them out, since takeScore gives a noise floor that is not a number its
    // full share.
    const TakeMeasure odd[] = {
        {nan, 1, 0, -70, false, 60},     {-500, 1, 0, -70, false, 60}, {0, 7, 0, -70, false, 60},
        {0, 1, -1, -70, false, 60},      {0, 1, 0, nan, false, 60},    {0, 1, 0, -70, false, inf},
        {0, 1, 0, -70, false, nan},      {0, 1, 0, -inf, false, 60},
    };
    for (const TakeMeasure &m : odd) {
        // `honest` at 30 cents loses to `other`, whose missing tuning counts half.
        EXPECT_EQ(pickBestTake({{"odd", m}, {"honest", honest}, {"other", plain()}}), "other");
        EXPECT_FALSE(pickBestTake({{"odd", m}, {"honest", honest}})) << "one sound measure is no group";
    }
}

TEST(BestTakeStars, StarRulesHoldTheirExamples) { EXPECT_TRUE(starSelfCheck()); }

TEST(BestTakeStars, APickOnlyEverLeavesByRemovedAndAnyOtherOnlyByStarred)
{
    const QSet<QString> picks{"pick"};
    struct Case { const char *name; StarSets before; bool star; QString id; StarSets after; };
    // The first set holds stars given by hand, the second picks whose star was taken off. A memo
    // starred by hand may later become a pick, so unstarring it must clear the first entry and add
    // the second; otherwise one of the two would keep it starred.
    const Case cases[] = {
        {"star a pick shown already", {}, true, "pick", {}},
        {"star another memo", {}, true, "memo", {{"memo"}, {}}},
        {"unstar it again", {{"memo"}, {}}, false, "memo", {}},
        {"take the star off a pick", {}, false, "pick", {{}, {"pick"}}},
        {"star it back", {{}, {"pick"}}, true, "pick", {}},
        {"a starred pick loses both", {{"pick"}, {}}, false, "pick", {{}, {"pick"}}},
    };
    for (const Case &c : cases) {
        // applyStarChange edits the sets in place, so each row works on a copy.
        StarSets sets = c.before;
        applyStarChange(c.star, {c.id}, picks, sets);
        EXPECT_EQ(sets, c.after) << c.name;
    }
}

} // namespace
} // namespace vellory
