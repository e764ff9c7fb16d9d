#pragma once
// Boosted decision trees for a yes-or-no judgement, grown on weighted examples with soft labels
// (the share of an example's frames that are a voice's) by Newton steps on the logistic loss,
// splitting each input at quantile bins.
#include "analysis/stems/voice_judge.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vellory::judge {

struct Example
{
    JudgeInputs inputs{};
    double label = 0;  // between 0 and 1
    double weight = 1; // frames it stands for
};

struct Trees
{
    double base = 0;
    std::vector<JudgeNode> nodes;
    std::vector<int> roots;
    double likelihood(const JudgeInputs &inputs) const;
};

struct Growth
{
    int rounds = 200;
    int depth = 3;
    double rate = 0.1;
    double leastLeafWeight = 20; // frames' worth of hessian a leaf needs
    double shrink = 1;           // L2 on the leaf values
    int bins = 48;
    // Less for each tree to learn one family of sound by: the share of the examples each round
    // grows on, and of the inputs each tree may split on, drawn afresh each round from `seed`.
    double exampleShare = 1;
    double inputShare = 1;
    unsigned seed = 1;
    std::vector<int> withheld; // inputs no tree splits on
};

// Grows trees on `train`; after each round reports the weighted log loss on `check` through
// `progress` (round, loss) when given.
Trees grow(const std::vector<Example> &train, const std::vector<Example> &check, const Growth &growth,
           const std::function<void(int, double)> &progress = {});

double logLoss(const Trees &trees, const std::vector<Example> &examples);

// The trees as C++ for voice_judge_trees.inc (named "Judge") or voice_octave_trees.inc ("Octave").
QString asSource(const Trees &trees, const QString &name = QStringLiteral("Judge"));

// Both judges' trees as one text file (train_voice_judge --left-out writes one a family of
// sound), and read back for the splitter: nothing when the file is missing, cut short, or its
// trees are not whole.
QString asTreeFile(const Trees &voice, const Trees &octave);
std::optional<VoiceJudge> readTreeFile(const QString &path);

// Where a contour's frame read at `hz` lies against the sung note `midi`, as the judges learn it:
// 1 on the note, 2 an octave above it (the voice heard at its second harmonic), 0 off it. A note
// above the tracker's top (a whistle's) is on the line where the tracker follows it, octaves under it.
int onTheNote(int midi, double hz);

// The tree file of the judges grown without the family of sound named `family`.
inline QString leftOutTreeFileName(QString family) { return family.replace(' ', '-') + ".trees"; }

} // namespace vellory::judge
