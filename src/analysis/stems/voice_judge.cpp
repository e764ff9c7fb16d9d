#include "analysis/stems/voice_judge.h"

#include <cmath>
#include <iterator>

namespace vellory {

namespace {

#include "analysis/stems/voice_judge_trees.inc"

} // namespace

const char *judgeInputName(JudgeInput input)
{
    static const char *const names[kJudgeInputs] = {
        "frames", "mean step", "range", "share", "fall share", "drift", "slow wander", "fast jitter", "level fall",
        "level wobble", "fate", "held evidence", "moves", "held", "vibrato", "ripples", "rings with chord",
        "falls on its own", "wanders", "holds through beating", "only flickers", "pitch", "under loudest",
        "loudest share", "company", "octave above", "octave under", "at window edge"};
    const int i = int(input);
    return i >= 0 && i < kJudgeInputs ? names[i] : "";
}

double voiceLikelihood(const JudgeInputs &inputs)
{
    double odds = kJudgeBase;
    for (int root : kJudgeRoots) {
        int at = root;
        while (kJudgeNodes[at].input >= 0)
            at = kJudgeNodes[at].low + int(inputs[size_t(kJudgeNodes[at].input)] >= kJudgeNodes[at].threshold);
        odds += kJudgeNodes[at].value;
    }
    return 1 / (1 + std::exp(-odds));
}

} // namespace vellory
