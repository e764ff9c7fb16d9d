/*
 * Reads the time in seconds, from a test's reader when one is set.
 */
#include "platform/uptime.h"

#include <chrono>

namespace vellory {
namespace {
std::function<double()> &uptimeReader()
{
    static std::function<double()> reader;
    return reader;
}
} // namespace

double systemUptime()
{
    // An empty function tests false, so the steady clock below answers.
    if (const auto &reader = uptimeReader())
        return reader();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setUptimeReaderForTests(std::function<double()> reader) { uptimeReader() = std::move(reader); }

} // namespace vellory
