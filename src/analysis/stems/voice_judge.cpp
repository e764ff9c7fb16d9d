/*
 * Turns a contour's cues into probabilities by walking decision trees and summing the leaves they
 * reach, once for whether it is a voice and once for whether it is a voice's second harmonic. The
 * free functions read the compiled-in trees, while a VoiceJudge reads whichever pair it was built
 * over; both end in judgeByTrees. That walk does no bounds checks of its own, so trees supplied at
 * run time must first pass judgeTreesWhole, which grown sees to.
 */
#include "analysis/stems/voice_judge.h"

#include <cmath>
#include <utility>

namespace vellory {

namespace {

#include "analysis/stems/voice_judge_trees.inc"
#include "analysis/stems/voice_octave_trees.inc"

} // namespace

const char *judgeInputName(JudgeInput input)
{
    // Indexed by the enum's value, so the order here must match JudgeInput entry for entry.
    static const char *const names[kJudgeInputs] = {
        "frames", "mean step", "range", "share", "fall share", "drift", "slow wander", "fast jitter", "level fall",
        "level wobble", "fate", "held evidence", "moves", "held", "vibrato", "ripples", "rings with chord",
        "falls on its own", "wanders", "holds through beating", "only flickers", "pitch", "under loudest",
        "loudest share", "company", "octave above", "octave under", "at window edge", "peak at", "attack",
        "window moves", "darkens", "timbre flux", "note under", "own over note", "half stands", "odd halfways", "halfway dB", "half dB", "under band", "halfway like own",
        "third holds", "half before", "odd move with it", "fundamental under",
        "under found", "under follows", "under moves by", "under spread", "under strays"};
    const int i = int(input);
    return i >= 0 && i < kJudgeInputs ? names[i] : "";
}

double judgeByTrees(std::span<const JudgeNode> nodes, std::span<const int> roots, double base, const JudgeInputs &inputs)
{
    double odds = base;
    for (int root : roots) {
        size_t at = size_t(root);
        while (nodes[at].input >= 0)
            at = size_t(nodes[at].low + int(inputs[size_t(nodes[at].input)] >= nodes[at].threshold));
        odds += nodes[at].value;
    }
    // The logistic function turns summed log-odds into a probability: 0 gives 0.5, 2 gives about
    // 0.88. With no roots the base alone decides.
    return 1 / (1 + std::exp(-odds));
}

double voiceLikelihood(const JudgeInputs &inputs) { return judgeByTrees(kJudgeNodes, kJudgeRoots, kJudgeBase, inputs); }

bool octaveRulesSay(const JudgeInputs &inputs)
{
    const auto says = [&inputs](JudgeInput i) { return inputs[size_t(i)] > 0.5f; };
    // With HalfBefore set the other three verdicts are ignored: UnderBand at 1 and OddMoveWithIt
    // at 0 then give false.
    return says(JudgeInput::HalfBefore) ? says(JudgeInput::OddMoveWithIt)
                                        : says(JudgeInput::UnderBand) || says(JudgeInput::HalfwayLikeOwn) ||
                                              says(JudgeInput::ThirdHoldsOverHalf);
}

double octaveLikelihood(const JudgeInputs &inputs) { return judgeByTrees(kOctaveNodes, kOctaveRoots, kOctaveBase, inputs); }

namespace {

// Every split names an input and leads down to two nodes that exist, and every root is a node:
// walking such trees always ends on a leaf.
bool judgeTreesWhole(const VoiceJudge::Trees &trees)
{
    const int n = int(trees.nodes.size());
    for (int i = 0; i < n; ++i) {
        const JudgeNode &node = trees.nodes[size_t(i)];
        // Children must come after their parent, so the index grows at each step and no walk can
        // loop. Among 5 nodes, a split at node 2 may have low at 3 (children 3 and 4) but not at
        // 4.
        if (node.input >= kJudgeInputs || (node.input >= 0 && (node.low <= i || node.low + 1 >= n)))
            return false;
    }
    for (int root : trees.roots)
        if (root < 0 || root >= n)
            return false;
    return std::isfinite(trees.base);
}

} // namespace

VoiceJudge VoiceJudge::builtIn()
{
    // No owner is needed, as the compiled-in arrays last as long as the program.
    return VoiceJudge({kJudgeNodes, kJudgeRoots, kJudgeBase}, {kOctaveNodes, kOctaveRoots, kOctaveBase}, nullptr);
}

std::optional<VoiceJudge> VoiceJudge::grown(Trees voice, Trees octave)
{
    if (!judgeTreesWhole(voice) || !judgeTreesWhole(octave))
        return std::nullopt;
    // The trees move into shared storage before the spans are taken: spans over the parameters
    // would dangle once this returns.
    const auto owned = std::make_shared<const std::pair<Trees, Trees>>(std::move(voice), std::move(octave));
    return VoiceJudge({owned->first.nodes, owned->first.roots, owned->first.base},
                      {owned->second.nodes, owned->second.roots, owned->second.base}, owned);
}

double VoiceJudge::voiceLikelihood(const JudgeInputs &inputs) const
{
    return judgeByTrees(m_voice.nodes, m_voice.roots, m_voice.base, inputs);
}

double VoiceJudge::octaveLikelihood(const JudgeInputs &inputs) const
{
    return judgeByTrees(m_octave.nodes, m_octave.roots, m_octave.base, inputs);
}

} // namespace vellory
