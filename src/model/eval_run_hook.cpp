/*
 * Keeps one EvalRunStarter in a function-local static, which attachEvalRun replaces and
 * startEvalRunHook calls with the model.
 */
#include "model/eval_run_hook.h"

namespace vellory {

namespace {
EvalRunStarter &attachedEvalRun()
{
    static EvalRunStarter run;
    return run;
}
} // namespace

void attachEvalRun(EvalRunStarter run) { attachedEvalRun() = std::move(run); }

void startEvalRunHook(AppModel &model)
{
    if (const EvalRunStarter &run = attachedEvalRun())
        run(model);
}

} // namespace vellory
