/*
 * Makes devOldMac read as off on demand, through a hold placed in Defaults that looks at one
 * atomic flag.
 */
#include "selfcheck/stem_switches.h"

#include "platform/assert_main_thread.h"
#include "platform/defaults.h"

#include <atomic>

namespace vellory::selfcheck {

namespace {

std::atomic<bool> g_suspended{false};

} // namespace

void setOldMachineSwitchSuspended(bool suspended)
{
    assertMainThread();
    // The static makes the first call install the hold; later calls change only the flag.
    static const bool installed = [] {
        Defaults::setSwitchHold(
            [](const QString &key) { return g_suspended.load() && key == QLatin1String("devOldMac"); });
        return true;
    }();
    (void)installed;
    g_suspended = suspended;
}

bool oldMachineSwitchSuspended() { return g_suspended.load(); }

} // namespace vellory::selfcheck
