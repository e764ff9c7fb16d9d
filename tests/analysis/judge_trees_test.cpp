// The trees behind the tracker's contour judge: grown on examples whose label hangs on two inputs
// together, they must learn it, read the same through the tracker's own evaluator, and stand
// still where nothing can be learnt.
#include "judge_trees.h"

#include <random>
#include <gtest/gtest.h>

namespace vellory {
namespace {

using judge::Example;

// A voice where one input is high and another low (neither alone tells), with soft labels and
// unequal weights as the tracker's examples have.
std::vector<Example> crossed(int n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<Example> xs(static_cast<size_t>(n));
    for (Example &x : xs) {
        // A few inputs carry noise and the rest stay still, however many the judge has.
        for (size_t i = 0; i < 8; ++i)
            x.inputs[i] = u(rng);
        const bool voice = (x.inputs[0] > 0.5f) != (x.inputs[3] > 0.5f);
        x.label = voice ? 0.9 : 0.1;
        x.weight = 1 + 10 * u(rng);
    }
    return xs;
}

double wrongShare(const judge::Trees &trees, const std::vector<Example> &xs)
{
    int wrong = 0;
    for (const Example &x : xs)
        wrong += (trees.likelihood(x.inputs) >= 0.5) != (x.label >= 0.5);
    return double(wrong) / double(xs.size());
}

TEST(JudgeTrees, LearnTwoInputsTogetherAndReadTheSameThroughTheTrackersEvaluator)
{
    const std::vector<Example> train = crossed(4000, 1), check = crossed(1000, 2);
    judge::Growth growth;
    growth.rounds = 60;
    growth.leastLeafWeight = 5;
    double first = 0, last = 0;
    const judge::Trees trees = judge::grow(train, check, growth, [&](int round, double loss) {
        (round == 1 ? first : last) = loss;
    });
    EXPECT_LT(last, first);
    EXPECT_LT(wrongShare(trees, check), 0.1); // one input at a time reads half of them wrong
    // Children sit side by side, as the tracker's evaluator reads them.
    for (const JudgeNode &n : trees.nodes)
        if (n.input >= 0) {
            ASSERT_LT(size_t(n.low) + 1, trees.nodes.size());
            ASSERT_LT(n.input, kJudgeInputs);
        }
    for (const Example &x : check)
        ASSERT_DOUBLE_EQ(trees.likelihood(x.inputs), judgeByTrees(trees.nodes, trees.roots, trees.base, x.inputs));
}

TEST(JudgeTrees, StayAtTheMeanWhereNothingTells)
{
    std::vector<Example> xs(200);
    for (size_t i = 0; i < xs.size(); ++i) {
        xs[i].inputs.fill(1.0f);
        xs[i].label = i % 4 == 0 ? 1.0 : 0.0;
    }
    const judge::Trees trees = judge::grow(xs, xs, judge::Growth{});
    EXPECT_NEAR(trees.likelihood(xs[0].inputs), 0.25, 1e-6);
    for (const JudgeNode &n : trees.nodes)
        EXPECT_LT(n.input, 0) << "a split on an input that never changes";
}

TEST(JudgeTrees, WriteThemselvesAsSource)
{
    judge::Trees trees;
    trees.base = -0.5;
    trees.nodes = {{2, 0.25f, 1, 0}, {-1, 0, 0, -1.5f}, {-1, 0, 0, 2.0f}};
    trees.roots = {0};
    const QString source = judge::asSource(trees);
    EXPECT_TRUE(source.contains("kJudgeBase = -0.5;"));
    EXPECT_TRUE(source.contains("{2, 0.25, 1, 0},"));
    EXPECT_TRUE(source.contains("{-1, 0, 0, -1.5},"));
    EXPECT_TRUE(source.contains("kJudgeRoots[] = {0};"));
    // The octave trees go in under names of their own, beside the voice judge's.
    const QString octave = judge::asSource(trees, "Octave");
    for (const char *name : {"kOctaveBase = -0.5;", "kOctaveNodes[] = {", "kOctaveRoots[] = {0};"})
        EXPECT_TRUE(octave.contains(name)) << name;
    EXPECT_FALSE(octave.contains("kJudge"));
}

} // namespace
} // namespace vellory
