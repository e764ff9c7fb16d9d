/*
 * Checks how pairs with a known answer are turned into the gates that scores must pass. signal
 * looks for the lowest threshold at which a measure is right often enough, measure reports on the
 * measures once there are enough linked pairs and 'Not the same' answers, and gateFrom makes a
 * ConnectionGate from the report. A melody or chords measure without a threshold gets no gate,
 * while the combined gate has a floor.
 */
#include "analysis/connections/fair_test.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// The first few of each kind get the high score and the rest 0, so the counts at any threshold can
// be read off the arguments.
std::vector<FairTest::Sample> samples(int positives, int positivesHigh, int negatives, int negativesHigh)
{
    std::vector<FairTest::Sample> out;
    for (int k = 0; k < positives; ++k)
        out.push_back({k < positivesHigh ? 0.62 : 0.0, true});
    for (int k = 0; k < negatives; ++k)
        out.push_back({k < negativesHigh ? 0.31 : 0.0, false});
    return out;
}

TEST(FairTestSignal, BarIsTheFirstStepRightNineTimesInTenWithFiveRight)
{
    // Thresholds rise by 0.05. At 0.30 there are 5 right and 1 wrong, 5 / 6 = 0.83, which is under
    // nine in ten. At 0.35 the negative at 0.31 drops out, so precision is 1 and recall is 5 / 20
    // = 0.25. With 4 right the precision is the same, but the count is too low.
    FairTest::Signal s = FairTest::signal(samples(20, 5, 15, 1), 20);
    ASSERT_EQ(s.rows.size(), 20);
    EXPECT_EQ(s.rows[0].threshold, 0.05);
    EXPECT_EQ(s.rows[19].threshold, 1.0);
    EXPECT_EQ(s.rows[5].truePositives, 5);
    EXPECT_EQ(s.rows[5].falsePositives, 1);
    EXPECT_EQ(s.threshold, 0.35);
    EXPECT_EQ(s.rows[19].precision, 0); // nothing reaches it: 0, not undefined
    s.comparable = 7;
    EXPECT_EQ(s.summary("melody"), "melody: ON at 0.35, best precision 1.000 (recall 0.250, 5 right, 0 wrong) at 0.35, "
                                   "comparable pairs 7");
    EXPECT_FALSE(FairTest::signal(samples(20, 4, 15, 1), 20).threshold);
    EXPECT_TRUE(FairTest::signal(samples(20, 4, 15, 1), 20).summary("melody").startsWith("melody: OFF"));
    EXPECT_EQ(FairTest::Signal{}.summary("x"), "x: OFF, never right, comparable pairs 0");
}

// Each pair has two memos of its own and the sides carry only ids, so the measures have nothing to
// score and just the pair counts matter.
FairTest::Inputs library(int linked, int answered)
{
    FairTest::Inputs in;
    auto add = [&](const QString &id) {
        ConnectionEngine::Side s;
        s.id = id;
        in.sides.insert(id, s);
    };
    for (int k = 0; k < linked; ++k) {
        add(QStringLiteral("l%1a").arg(k));
        add(QStringLiteral("l%1b").arg(k));
        in.linked << MemoPair::of(QStringLiteral("l%1a").arg(k), QStringLiteral("l%1b").arg(k));
    }
    for (int k = 0; k < answered; ++k) {
        add(QStringLiteral("n%1a").arg(k));
        add(QStringLiteral("n%1b").arg(k));
        in.notTheSame << MemoPair::of(QStringLiteral("n%1a").arg(k), QStringLiteral("n%1b").arg(k));
    }
    return in;
}

TEST(FairTestMeasure, WaitsForFifteenOfEach)
{
    struct Case
    {
        int linked, answered;
        std::optional<QString> waiting;
    } cases[] = {{14, 40, "Waiting for 15 linked pairs"}, {15, 14, "Waiting for 15 'Not the same' answers"}, {15, 15, {}}};
    for (const Case &c : cases) {
        const FairTest::Report r = FairTest::measure(library(c.linked, c.answered));
        EXPECT_EQ(r.waiting, c.waiting);
        EXPECT_EQ(r.positives, c.waiting ? 0 : 15);
        EXPECT_EQ(r.melody.rows.isEmpty(), c.waiting.has_value());
        EXPECT_EQ(FairTest::gateFrom(r).combined, ConnectionGate::kLowestCombined);
    }
}

TEST(FairTestMeasure, LinkedAndAnsweredCountsOnceAsLinkedAndMissingMemosDrop)
{
    FairTest::Inputs in = library(3, 0);
    // The first answer repeats a linked pair, and the second names a memo without a side, so
    // neither is counted.
    in.notTheSame << MemoPair::of("l0a", "l0b") << MemoPair::of("l1a", "gone");
    const FairTest::Report r = FairTest::measure(in);
    EXPECT_EQ(r.linkedPairs, 3);
    EXPECT_EQ(r.notTheSamePairs, 0);
}

TEST(FairTestGate, FromTheReport)
{
    FairTest::Report r;
    r.melody.threshold = 0.4;
    // Below the floor, so the gate comes out as 0.354; the 0.5 set further down is above it and
    // passes unchanged.
    r.combined.threshold = 0.2;
    ConnectionGate g = FairTest::gateFrom(r);
    EXPECT_EQ(g.melody, 0.4);
    EXPECT_FALSE(g.chords);
    EXPECT_EQ(g.combined, 0.354);
    EXPECT_FALSE(g.oldRule);
    r.combined.threshold = 0.5;
    EXPECT_EQ(FairTest::gateFrom(r).combined, 0.5);
    EXPECT_EQ(FairTest::gateFrom(std::nullopt), (ConnectionGate{{}, {}, 0.354, false}));
}

} // namespace
} // namespace vellory
