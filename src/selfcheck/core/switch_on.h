#pragma once
// The self-check sessions' launch switches: one rule for every session.
#include <QString>

namespace vellory {

// On in the self-check build when the Bool switch `key` is set ("-key YES"); off in every
// other build, for a key that is absent or not a Bool answer, and while a switch hold
// covers the key. Main thread.
bool selfCheckSwitchOn(const QString &key);

} // namespace vellory
