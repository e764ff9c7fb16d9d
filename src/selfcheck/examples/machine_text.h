#pragma once
// What code runs on what machine, for the heading lines of the checks and examples lists
// (which run in both executables).
#include <QString>

namespace vellory {

// The build's and the machine's processor architecture and the system's name
// ("x86_64 code on x86_64, Debian GNU/Linux 12 (bookworm)").
QString rosettaText();
// The build's and the machine's processor architecture alone ("x86_64 code on x86_64").
QString cpuWords();

} // namespace vellory
