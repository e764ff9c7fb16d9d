/*
 * Decides whether the guard is on and writes its note, with a test's forced state outranking the
 * build's own.
 */
#include "platform/time_on_main.h"

#include "platform/app_identity.h"
#include "platform/harness_note.h"

#include <cmath>

namespace vellory::timing_guard {
namespace {
int g_forced = -1;
}

bool on()
{
    static const bool selfCheck = isSelfCheckBuild();
    return g_forced < 0 ? selfCheck : g_forced == 1;
}

void setOnForTests(int state) { g_forced = state; }

void noteIfSlow(const QString &label, double elapsedMs)
{
    // Negated so that NaN returns here as well.
    if (!(elapsedMs > 25.0))
        return;
    harnessNote(QStringLiteral("Slow on the main thread: %1 took %2 ms").arg(label).arg(qint64(std::round(elapsedMs))));
}

} // namespace vellory::timing_guard
