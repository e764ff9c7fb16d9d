#pragma once
// The evaluation run belongs to the developer tools, linked only into the self-check build;
// they attach it before the main window opens, and the model starts it when its first full
// listen has ended with the evaluation switch on. Main thread.
#include <functional>

namespace vellory {

class AppModel;

using EvalRunStarter = std::function<void(AppModel &model)>;

void attachEvalRun(EvalRunStarter run);
// Starts the attached run; with none attached nothing starts (the plain build has none).
void startEvalRunHook(AppModel &model);

} // namespace vellory
