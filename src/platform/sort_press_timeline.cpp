/*
 * Keeps two pieces of process-wide state for the sort press check: a list of labelled uptimes that
 * grows while the switch is on, and the last shown time and waiting flag of the sorting screen.
 * Both are function-local statics, built on first use.
 */
#include "platform/sort_press_timeline.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/uptime.h"

namespace vellory {
namespace {

struct SortScreenCells
{
    double shownAt = 0;
    bool awaited = true;
};

SortScreenCells &sortScreenCells()
{
    static SortScreenCells cells;
    return cells;
}

} // namespace

QList<SortPressMoment> &sortPressTimeline()
{
    static QList<SortPressMoment> timeline;
    return timeline;
}

void noteSortPressMoment(const QString &label)
{
    // The build test comes first, so other builds never look up the setting.
    if (!isSelfCheckBuild() || !Defaults::shared().switchOn(QStringLiteral("devSortPressTest")))
        return;
    sortPressTimeline().append({label, systemUptime()});
}

double sortScreenShownAt() { return sortScreenCells().shownAt; }
bool sortScreenAwaited() { return sortScreenCells().awaited; }
void armSortScreenWait() { sortScreenCells().awaited = true; }

void noteSortScreenShown()
{
    sortScreenCells().shownAt = systemUptime();
    sortScreenCells().awaited = false;
}

} // namespace vellory
