#pragma once
// The stages the app supplies to the Listener's heavy pass (good bits, the nothing check,
// the features, and those other parts of the app add). Each keeps its result in the Listener that
// `listener` gives at keep time, on the main thread.
#include "analysis/listening/listening_stage.h"

#include <functional>

namespace vellory {

class Listener;

ListeningStages appListeningStages(const std::function<Listener *()> &listener);

} // namespace vellory
