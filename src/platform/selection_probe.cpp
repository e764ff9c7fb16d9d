/*
 * Measures the time from a click to the selection's appearing through one optional start time: the
 * click fills it, the report empties it and logs the difference in whole milliseconds.
 */
#include "platform/selection_probe.h"

#include "platform/assert_main_thread.h"
#include "platform/logger.h"
#include "platform/uptime.h"

#include <optional>

namespace vellory {
namespace {

std::optional<double> g_selectionClickUptime;

} // namespace

void markSelectionClick()
{
    assertMainThread();
    g_selectionClickUptime = systemUptime();
}

void reportSelectionShown()
{
    assertMainThread();
    if (!g_selectionClickUptime)
        return;
    const double start = *g_selectionClickUptime;
    // Emptied at once, so one press gives at most one log line.
    g_selectionClickUptime.reset();
    appLogger().log("Selection shown after %{public}.*f ms", 0, (systemUptime() - start) * 1000.0);
}

bool selectionProbeArmed() { return g_selectionClickUptime.has_value(); }

} // namespace vellory
