#pragma once
// The measuring clock of the diagnostics: seconds of a steady clock, fine enough to tell
// 25.0 ms from 30.6 ms. Tests put a reader of their own in place.
#include <functional>

namespace vellory {

double systemUptime();
// nullptr puts the steady clock back.
void setUptimeReaderForTests(std::function<double()> reader);

} // namespace vellory
