#pragma once
// The evaluation run: once per process, after the first full listen, it measures the app
// against the answer key, writes the raw dump and the report files, logs the summary and
// "Eval done", and with `evalQuit` ends the process a second later. Main thread; only the
// pair judging runs on the pool.
#include "devtools/eval/eval_report.h"

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

namespace EvalReport {

// The finished report, or none when the answer key could not be loaded (logged).
QCoro::Task<std::optional<Report>> runEval(AppModel &model, QString label);

// How the run ends the process with `evalQuit`; tests stub it.
struct EvalEnding
{
    std::function<void()> end; // unset: flush the log, then end at once with status 0
};
QCoro::Task<void> startEvalRun(AppModel &model, EvalEnding ending = {});

} // namespace EvalReport

// Attaches the run to the model's end of the first full listen.
void installEvalRun();

} // namespace vellory
