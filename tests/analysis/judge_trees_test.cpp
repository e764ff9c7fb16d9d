// The trees behind the tracker's contour judge: grown on examples whose label hangs on two inputs
// together, they must learn it, read the same through the tracker's own evaluator, and stand
// still where nothing can be learnt.
#include "judge_trees.h"

#include "fixtures/audio_fixtures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
