// The trees behind the tracker's contour judge: grown on examples whose label hangs on two inputs
// together, they must learn it, read the same through the tracker's own evaluator, and stand
// still where nothing can be learnt.
#include "judge_trees.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <random>
#include <set>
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

// The inputs each split of a tree reads, tree by tree.
std::vector<std::set<int>> inputsByTree(const judge::Trees &trees)
{
    std::vector<std::set<int>> used;
    for (size_t r = 0; r < trees.roots.size(); ++r) {
        const size_t end = r + 1 < trees.roots.size() ? size_t(trees.roots[r + 1]) : trees.nodes.size();
        std::set<int> &here = used.emplace_back();
        for (size_t i = size_t(trees.roots[r]); i < end; ++i)
            if (trees.nodes[i].input >= 0)
                here.insert(trees.nodes[i].input);
    }
    return used;
}

// Grown on a share of the examples or of the inputs, or with inputs withheld, the trees still
// learn what the rest can tell, never split on what they were not given, and grow the same
// from the same seed.
TEST(JudgeTrees, GrowOnAShareOfExamplesAndInputsAndNeverOnAWithheldInput)
{
    const std::vector<Example> train = crossed(4000, 5), check = crossed(1000, 6);
    const struct
    {
        const char *name;
        double exampleShare, inputShare;
        std::vector<int> withheld;
        size_t mostInputsATree; // of the eight that vary
        double mostWrong;
    } rows[] = {
        {"every example and input", 1, 1, {}, 8, 0.1},
        {"half the examples each round", 0.5, 1, {}, 8, 0.1},
        {"a quarter of the inputs each tree", 1, 0.25, {}, 2, 0.15},
        {"the noise inputs withheld", 0.7, 1, {1, 2, 4, 5, 6, 7}, 2, 0.1},
        // Without one of the two inputs the label hangs on, nothing is left to learn.
        {"one input of the pair withheld", 1, 1, {3}, 7, 0.6},
    };
    for (const auto &r : rows) {
        judge::Growth growth;
        growth.rounds = 60;
        growth.leastLeafWeight = 5;
        growth.exampleShare = r.exampleShare;
        growth.inputShare = r.inputShare;
        growth.withheld = r.withheld;
        const judge::Trees trees = judge::grow(train, check, growth);
        size_t most = 0;
        for (const std::set<int> &used : inputsByTree(trees)) {
            most = std::max(most, used.size());
            for (int w : r.withheld)
                EXPECT_EQ(used.count(w), 0u) << r.name << ": split on withheld input " << w;
        }
        EXPECT_LE(most, r.mostInputsATree) << r.name;
        EXPECT_LT(wrongShare(trees, check), r.mostWrong) << r.name;
        if (r.mostWrong > 0.5) {
            EXPECT_GT(wrongShare(trees, check), 0.35) << r.name << ": learnt a pair from one of it";
        }
        const judge::Trees again = judge::grow(train, check, growth);
        ASSERT_EQ(again.nodes.size(), trees.nodes.size()) << r.name;
        for (size_t i = 0; i < trees.nodes.size(); ++i)
            ASSERT_EQ(again.nodes[i].threshold, trees.nodes[i].threshold) << r.name;
    }
    judge::Growth other;
    other.rounds = 20;
    other.exampleShare = 0.5;
    const judge::Trees one = judge::grow(train, check, other);
    other.seed = 2;
    const judge::Trees two = judge::grow(train, check, other);
    EXPECT_NE(one.likelihood(check[0].inputs), two.likelihood(check[0].inputs)) << "the seed draws no other share";
}

// What the judges learn a contour's frame to be against the sung note. The tracker follows
// pitches up to 1000 Hz only, so a whistle is followed octaves under its note: there it is on
// the line, or trees that heard whistles learn to take them out of the voice.
TEST(JudgeTrees, AFrameIsOnTheNoteWhereTheTrackerFollowsIt)
{
    const struct
    {
        const char *name;
        int midi;
        double hz;
        int place;
    } rows[] = {
        {"a sung A3 on its note", 57, 220.0, 1},
        {"a quarter tone sharp", 57, 226.0, 1},
        {"a semitone off", 57, 233.1, 0},
        {"its second harmonic", 57, 440.0, 2},
        {"an octave under a sung note", 57, 110.0, 0},
        {"a fifth above", 57, 329.6, 0},
        {"a whistled G6 an octave under it", 91, 784.0, 1},
        {"a whistled C7 two octaves under it", 96, 523.3, 1},
        {"a whistled C7 three octaves under it", 96, 261.6, 0},
        {"a B5 under the top, on its note", 83, 987.8, 1},
    };
    for (const auto &r : rows)
        EXPECT_EQ(judge::onTheNote(r.midi, r.hz), r.place) << r.name;
}

// Trees grown elsewhere reach the splitter through a tree file: read back they judge as grown,
// and a file that is not whole gives no judge at all rather than a walk out of the nodes.
TEST(JudgeTrees, ReadBackFromATreeFileOrNotAtAll)
{
    const std::vector<Example> train = crossed(2000, 3), check = crossed(300, 4);
    judge::Growth growth;
    growth.rounds = 20;
    const judge::Trees voice = judge::grow(train, check, growth);
    growth.depth = 2;
    const judge::Trees octave = judge::grow(check, check, growth);
    const QString whole = judge::asTreeFile(voice, octave);
    const QString folder = fixtures::freshFolder();
    const auto written = [&folder](const QString &name, const QString &text) {
        const QString path = QDir(folder).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size());
        return path;
    };

    const std::optional<VoiceJudge> read = judge::readTreeFile(written("whole.trees", whole));
    ASSERT_TRUE(read);
    for (const Example &x : check) {
        ASSERT_NEAR(read->voiceLikelihood(x.inputs), voice.likelihood(x.inputs), 1e-6);
        ASSERT_NEAR(read->octaveLikelihood(x.inputs), octave.likelihood(x.inputs), 1e-6);
    }

    const QString firstSplit = whole.section('\n', 2, 2); // the voice trees' first node, a split
    ASSERT_GE(firstSplit.section(' ', 0, 0).toInt(), 0) << qPrintable(firstSplit);
    const auto withFirstSplit = [&](const QString &node) {
        QString t = whole;
        return t.replace(t.indexOf(firstSplit), firstSplit.size(), node);
    };
    const struct
    {
        const char *name;
        QString text;
    } broken[] = {
        {"empty", ""},
        {"another heading", QString(whole).replace("vellory judge trees 1", "vellory judge trees 2")},
        {"cut short", whole.left(whole.size() / 2)},
        {"no octave trees", whole.left(whole.indexOf("octave "))},
        {"a branch back to itself", withFirstSplit(QString("%1 0.5 0 0").arg(firstSplit.section(' ', 0, 0)))},
        {"a branch past the nodes", withFirstSplit(QString("%1 0.5 999999 0").arg(firstSplit.section(' ', 0, 0)))},
        {"a split on no input", withFirstSplit(QString("%1 0.5 1 0").arg(kJudgeInputs))},
        {"a root past the nodes", QString(whole).replace(QRegularExpression("\n0 ([0-9 ]*)\noctave"), "\n999999 \\1\noctave")},
    };
    for (const auto &b : broken)
        EXPECT_FALSE(judge::readTreeFile(written(QString(b.name).replace(' ', '-'), b.text))) << b.name;
    EXPECT_FALSE(judge::readTreeFile(QDir(folder).filePath("missing.trees")));
}

} // namespace
} // namespace vellory
