/*
 * Keeps one process-wide function, empty until set, and hands it out by reference; calling it
 * empty throws.
 */
#include "model/launch_examples_hook.h"

namespace vellory {
namespace {

LaunchExamples &launchExamplesSlot()
{
    static LaunchExamples examples;
    return examples;
}

} // namespace

void setLaunchExamples(LaunchExamples examples) { launchExamplesSlot() = std::move(examples); }

const LaunchExamples &launchExamples() { return launchExamplesSlot(); }

} // namespace vellory
