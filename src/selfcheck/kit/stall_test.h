#pragma once
// The stall test: in the self-check build with devStallTest, once the library is in, pages
// are switched, songs opened and lists scrolled for 40 s while the stall monitor times the
// main thread; the test holds when no wait went over 100 ms and the app was listening at
// the start and at the end.
#include "platform/stall_monitor.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What the test drives and reads; stallTestParts() gives the app's own.
struct StallTestParts
{
    std::function<bool()> hasMainWindow;
    std::function<bool()> listening;
    std::function<void()> showSongs, showAll, showHeard, showConnections, showHome;
    std::function<void(const QUuid &song)> openSong;
    // The songs besides Loose ideas, biggest first (equal counts in sidebar order).
    std::function<QList<QUuid>()> songsToOpen;
    // Scrolls the window's tall list for that long; gives the points moved.
    std::function<QCoro::Task<double>(double seconds)> scroll;
    std::function<void()> startMonitor;
    std::function<StallMonitor::Reading()> stopMonitor;
    // The longest wait so far, read while the monitor runs.
    std::function<double()> longestSoFar;
    std::function<void(const QString &)> note;
};
StallTestParts stallTestParts(AppModel &model);

// The sidebar's songs without Loose ideas, by memo count, largest first, stable.
QList<QUuid> songsBiggestFirst(const QList<QUuid> &sidebarOrder, const QList<int> &counts);
// Seconds to wait once the library is ready: devStallAfter (75 when 0 or less) less the
// seconds since the launch hook, never under 8.
double stallTestDelaySeconds(double stallAfter, double secondsSinceLaunch);
// "Stall test: longest main thread stall …" and "… holds: true" / "false".
QString stallSummaryLine(const StallMonitor::Reading &reading, double seconds, int switches, double points,
                         bool listeningAtStart, bool listeningAtEnd);
bool stallTestHolds(double longestMs, bool listeningAtStart, bool listeningAtEnd);

// The test itself, on the shared clock: rounds until the first that ends after `seconds`.
QCoro::Task<> runStallTest(StallTestParts parts, double seconds);
// Waits (every 0.5 s, stepping a first run through to the pages) for the songs screen with
// memos, then for the delay, then runs 40 s.
QCoro::Task<> startStallTestWhenReady(AppModel &model, qint64 launchedMs);

// Attaches the test to the launch hook's "stallTest" row.
void installStallTest();

} // namespace vellory
