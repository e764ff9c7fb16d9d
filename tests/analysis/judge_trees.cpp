#include "judge_trees.h"

#include "analysis/stems/pitch_contours.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

namespace vellory::judge {

namespace {

double sigmoid(double x) { return 1 / (1 + std::exp(-x)); }

// Per input, the thresholds between its quantile bins, and each example's bin.
struct Binned
{
    std::vector<std::vector<float>> edges;   // per input
    std::vector<std::vector<uint8_t>> bin;   // per input, per example
};

Binned binInputs(const std::vector<Example> &xs, int bins)
{
    Binned b;
    b.edges.resize(kJudgeInputs);
    b.bin.assign(kJudgeInputs, std::vector<uint8_t>(xs.size(), 0));
    std::vector<float> values(xs.size());
    for (int f = 0; f < kJudgeInputs; ++f) {
        for (size_t i = 0; i < xs.size(); ++i)
            values[i] = xs[i].inputs[size_t(f)];
        std::vector<float> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        std::vector<float> &edges = b.edges[size_t(f)];
        for (int q = 1; q < bins; ++q) {
            const float v = sorted[size_t(double(q) / bins * double(sorted.size() - 1))];
            // A threshold halfway to the next distinct value, so a value on it falls one way.
            const auto next = std::upper_bound(sorted.begin(), sorted.end(), v);
            if (next == sorted.end())
                break;
            const float edge = 0.5f * (v + *next);
            if (edges.empty() || edge > edges.back())
                edges.push_back(edge);
        }
        for (size_t i = 0; i < xs.size(); ++i)
            b.bin[size_t(f)][i] = uint8_t(std::upper_bound(edges.begin(), edges.end(), values[i]) - edges.begin());
    }
    return b;
}

struct Grower
{
    const std::vector<Example> &xs;
    const Binned &binned;
    const Growth &growth;
    const std::vector<double> &g, &h;
    std::vector<JudgeNode> &nodes;
    const std::vector<bool> &splittable; // per input, for this tree

    double leafValue(double sg, double sh) const { return growth.rate * sg / (sh + growth.shrink); }
    double gain(double sg, double sh) const { return sg * sg / (sh + growth.shrink); }

    // Fills nodes[at] from the examples `which`.
    void grow(int at, std::vector<size_t> which, int depth)
    {
        double sg = 0, sh = 0;
        for (size_t i : which)
            sg += g[i], sh += h[i];
        int bestInput = -1, bestBin = 0;
        double bestGain = 0;
        if (depth < growth.depth) {
            for (int f = 0; f < kJudgeInputs; ++f) {
                const size_t edges = binned.edges[size_t(f)].size();
                if (edges == 0 || !splittable[size_t(f)])
                    continue;
                std::vector<double> hg(edges + 1, 0), hh(edges + 1, 0);
                for (size_t i : which) {
                    const uint8_t b = binned.bin[size_t(f)][i];
                    hg[b] += g[i], hh[b] += h[i];
                }
                double lg = 0, lh = 0;
                for (size_t b = 0; b < edges; ++b) {
                    lg += hg[b], lh += hh[b];
                    const double rg = sg - lg, rh = sh - lh;
                    if (lh < growth.leastLeafWeight || rh < growth.leastLeafWeight)
                        continue;
                    const double gn = gain(lg, lh) + gain(rg, rh) - gain(sg, sh);
                    if (gn > bestGain)
                        bestGain = gn, bestInput = f, bestBin = int(b);
                }
            }
        }
        if (bestInput < 0) {
            nodes[size_t(at)] = {-1, 0, 0, float(leafValue(sg, sh))};
            return;
        }
        std::vector<size_t> low, high;
        for (size_t i : which)
            (binned.bin[size_t(bestInput)][i] <= bestBin ? low : high).push_back(i);
        const int children = int(nodes.size());
        nodes.resize(nodes.size() + 2);
        nodes[size_t(at)] = {short(bestInput), binned.edges[size_t(bestInput)][size_t(bestBin)], children, 0};
        grow(children, std::move(low), depth + 1);
        grow(children + 1, std::move(high), depth + 1);
    }
};

} // namespace

double Trees::likelihood(const JudgeInputs &inputs) const { return judgeByTrees(nodes, roots, base, inputs); }

double logLoss(const Trees &trees, const std::vector<Example> &examples)
{
    double loss = 0, weight = 0;
    for (const Example &x : examples) {
        const double p = std::clamp(trees.likelihood(x.inputs), 1e-6, 1 - 1e-6);
        loss -= x.weight * (x.label * std::log(p) + (1 - x.label) * std::log(1 - p));
        weight += x.weight;
    }
    return weight > 0 ? loss / weight : 0;
}

Trees grow(const std::vector<Example> &train, const std::vector<Example> &check, const Growth &growth,
           const std::function<void(int, double)> &progress)
{
    Trees trees;
    double sy = 0, sw = 0;
    for (const Example &x : train)
        sy += x.weight * x.label, sw += x.weight;
    const double mean = std::clamp(sw > 0 ? sy / sw : 0.5, 1e-3, 1 - 1e-3);
    trees.base = std::log(mean / (1 - mean));
    const Binned binned = binInputs(train, growth.bins);
    std::vector<double> odds(train.size(), trees.base), g(train.size()), h(train.size());
    std::vector<size_t> all(train.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    std::mt19937 rng(growth.seed);
    std::uniform_real_distribution<double> draw(0, 1);
    std::vector<bool> splittable(kJudgeInputs, true);
    for (int withheld : growth.withheld)
        if (withheld >= 0 && withheld < kJudgeInputs)
            splittable[size_t(withheld)] = false;
    std::vector<int> open; // the inputs a tree may draw: those that vary and are not withheld
    for (int f = 0; f < kJudgeInputs; ++f)
        if (splittable[size_t(f)] && !binned.edges[size_t(f)].empty())
            open.push_back(f);
    for (int round = 0; round < growth.rounds; ++round) {
        for (size_t i = 0; i < train.size(); ++i) {
            const double p = sigmoid(odds[i]);
            g[i] = train[i].weight * (train[i].label - p);
            h[i] = train[i].weight * std::max(p * (1 - p), 1e-6);
        }
        std::vector<size_t> some;
        if (growth.exampleShare < 1) {
            for (size_t i : all)
                if (draw(rng) < growth.exampleShare)
                    some.push_back(i);
        }
        std::vector<bool> thisTree = splittable;
        if (growth.inputShare < 1) {
            std::shuffle(open.begin(), open.end(), rng);
            const size_t keep = std::max<size_t>(1, size_t(std::lround(growth.inputShare * double(open.size()))));
            for (size_t k = keep; k < open.size(); ++k)
                thisTree[size_t(open[k])] = false;
        }
        const int root = int(trees.nodes.size());
        trees.nodes.emplace_back();
        trees.roots.push_back(root);
        Grower{train, binned, growth, g, h, trees.nodes, thisTree}.grow(root, growth.exampleShare < 1 ? some : all, 0);
        const int one[] = {root};
        for (size_t i = 0; i < train.size(); ++i) {
            const double p = judgeByTrees(trees.nodes, one, 0, train[i].inputs);
            odds[i] += std::log(p / (1 - p));
        }
        if (progress)
            progress(round + 1, logLoss(trees, check));
    }
    return trees;
}

QString asSource(const Trees &trees, const QString &name)
{
    QString s = "// Written by train_voice_judge (tests/judge): do not edit by hand.\n";
    s += QString("constexpr double k%1Base = %2;\n").arg(name).arg(trees.base, 0, 'g', 9);
    s += QString("constexpr JudgeNode k%1Nodes[] = {\n").arg(name);
    for (const JudgeNode &n : trees.nodes)
        s += QString("    {%1, %2, %3, %4},\n").arg(n.input).arg(double(n.threshold), 0, 'g', 9).arg(n.low).arg(double(n.value), 0, 'g', 9);
    s += QString("};\nconstexpr int k%1Roots[] = {").arg(name);
    for (size_t i = 0; i < trees.roots.size(); ++i)
        s += (i ? ", " : "") + QString::number(trees.roots[i]);
    s += "};\n";
    return s;
}

namespace {

constexpr char kTreeFileHeading[] = "vellory judge trees 1";

QString treeFilePart(const char *name, const Trees &trees)
{
    QString s = QString("%1 %2 %3 %4\n").arg(name).arg(trees.base, 0, 'g', 17).arg(trees.nodes.size()).arg(trees.roots.size());
    for (const JudgeNode &n : trees.nodes)
        s += QString("%1 %2 %3 %4\n").arg(n.input).arg(double(n.threshold), 0, 'g', 9).arg(n.low).arg(double(n.value), 0, 'g', 9);
    for (size_t i = 0; i < trees.roots.size(); ++i)
        s += (i ? " " : "") + QString::number(trees.roots[i]);
    return s + "\n";
}

std::optional<VoiceJudge::Trees> readTreeFilePart(std::istream &in, const std::string &name)
{
    std::string heading;
    VoiceJudge::Trees t;
    size_t nodes = 0, roots = 0;
    if (!(in >> heading >> t.base >> nodes >> roots) || heading != name || nodes > 10'000'000 || roots > nodes)
        return std::nullopt;
    t.nodes.resize(nodes);
    t.roots.resize(roots);
    for (JudgeNode &n : t.nodes)
        if (!(in >> n.input >> n.threshold >> n.low >> n.value))
            return std::nullopt;
    for (int &r : t.roots)
        if (!(in >> r))
            return std::nullopt;
    return t;
}

} // namespace

int onTheNote(int midi, double hz)
{
    while (440 * std::exp2((midi - 69) / 12.0) > pitchContourTopHz)
        midi -= 12;
    const double semitones = 12 * std::log2(hz / 440) + 69 - midi;
    return std::fabs(semitones) < 0.5 ? 1 : std::fabs(semitones - 12) < 0.5 ? 2 : 0;
}

QString asTreeFile(const Trees &voice, const Trees &octave)
{
    return QString(kTreeFileHeading) + "\n" + treeFilePart("voice", voice) + treeFilePart("octave", octave);
}

std::optional<VoiceJudge> readTreeFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::istringstream in(f.readAll().toStdString());
    std::string line;
    if (!std::getline(in, line) || line != kTreeFileHeading)
        return std::nullopt;
    auto voice = readTreeFilePart(in, "voice");
    auto octave = voice ? readTreeFilePart(in, "octave") : std::nullopt;
    if (!octave)
        return std::nullopt;
    return VoiceJudge::grown(std::move(*voice), std::move(*octave));
}

} // namespace vellory::judge
