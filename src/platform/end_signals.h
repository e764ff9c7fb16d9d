#pragma once
// How a session ends its apps: SIGTERM when the desktop session ends or the user's service
// manager stops them, SIGHUP when their terminal closes, SIGINT for Ctrl+C there.
#include <functional>

namespace vellory {

// From now on the first of those signals calls `end` with it on the main thread, from the
// event loop; from then on a second one ends the process at once, as it would have unheard.
// The handler itself only writes the signal's number to a pipe. Called again, `end` is
// replaced and the signals are heard anew.
void onEndSignals(std::function<void(int signal)> end);

} // namespace vellory
