#pragma once
// The launch examples that the developer tools add to the end of the library load when the
// exportSelfTest switch is on (the load calls them on the main thread, after the Listener
// has started). Set once before the app is made; none runs nothing.
#include <functional>

namespace vellory {

class AppModel;

using LaunchExamples = std::function<void(AppModel &model)>;
void setLaunchExamples(LaunchExamples examples);
const LaunchExamples &launchExamples();

} // namespace vellory
