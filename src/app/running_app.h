#pragma once
// The one app model of the running process.

namespace vellory {

class AppModel;

// Made on first use with the process clock, settings and stores, a real Listener and the
// best sound output; kept for the life of the process.
AppModel &runningAppModel();

} // namespace vellory
