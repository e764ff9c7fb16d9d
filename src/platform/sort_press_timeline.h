#pragma once
// The launch's moments while the sort press is measured (devSortPressTest in the
// self-check build): the load and the listener's start name each phase as they pass it, so
// the check can tell which fell after its click. Off, a note costs one switch test. Also
// when the sorting screen was last shown, and whether the check still waits for it.
// Main thread; no lock.
#include <QList>
#include <QString>

namespace vellory {

struct SortPressMoment
{
    QString label;
    double at = 0; // seconds of system uptime
    bool operator==(const SortPressMoment &) const = default;
};

// The moments in the order they were noted. The check empties it just before its click.
QList<SortPressMoment> &sortPressTimeline();
// Appends (label, uptime) while devSortPressTest is on; nothing otherwise.
void noteSortPressMoment(const QString &label);

// Uptime when the sorting screen was last shown (0 before).
double sortScreenShownAt();
// True from the check arming it until the sorting screen is next shown; true at first.
bool sortScreenAwaited();
void armSortScreenWait();
// The sorting screen came up: its time, and nobody waits for it any more.
void noteSortScreenShown();

} // namespace vellory
