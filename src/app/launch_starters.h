#pragma once
// The developer and self-check starters the launch hooks call at every showing of the main
// window, in their fixed order, each with the switches that wake it. The runs belong to the
// developer tools and the self-check harness, which attach each by its starter's name before
// the main window opens; a starter that wakes with no run attached does nothing.
#include "app/launch_hooks.h"

namespace vellory {

class Defaults;

// The starters' names in calling order.
const QStringList &launchStarterOrder();
// Whether the named starter wakes in a build that is (or is not) the self-check build, with
// the switches in `defaults`. A starter whose run attached more switch keys also wakes on
// those. The stall test wakes once per process.
bool launchStarterWakes(const QString &name, bool selfCheckBuild, const Defaults &defaults);
// Attaches the run of a starter (`extraSwitches`: further keys that wake it). Main thread.
void attachLaunchRun(const QString &name, LaunchStarter run, const QStringList &extraSwitches = {});
// Adds every starter of the order to the launch hooks, once.
void registerLaunchStarters();

} // namespace vellory
