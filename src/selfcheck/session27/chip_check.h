#pragma once
// The Listening chip check: a folder imported for real while the chip's count is watched,
// the computer made to look busy for a second import, a memo skipped and that import
// cancelled; the chip must show only while there is work and its count must move truthfully.
// Main thread.
#include "analysis/listening/listen_progress.h"
#include "selfcheck/session27/build_flow_probes.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The count watch: one poll every 15 ms while the work goes on.
class ChipCountWatch
{
public:
    // One poll: the previous poll's count against its total, then (unless the work is over,
    // when it gives false) the published count and the working progress.
    bool poll(const ListenProgress &shown, const ListenProgress &raw, bool busy);

    QList<int> counts;   // the published done counts, each kept when it differs from the one before
    int lastTotal = 0;   // the latest positive total
    bool wentBackwards = false;
    bool wentPast = false;
    int moves = 0;       // heavy fraction rises while no memo finished

private:
    bool m_havePrevious = false;
    int m_previousDone = 0;
    int m_previousTotal = 0;
    int m_lastHeavyDone = -1;
    double m_lastFraction = 0;
};

// The four lines of the first import.
FlowNote chipShowedNote(const ChipCountWatch &watch, bool showed, double secondsToShow);
FlowNote chipCountNote(const ChipCountWatch &watch);
FlowNote chipMovesNote(const ChipCountWatch &watch);
FlowNote chipGoneNote(bool gone, double secondsAfterWork);
// The busy second import: `secondsAfterPause` -1 when the Listener was never held.
FlowNote chipBusyNote(bool began, bool held, bool goneAfterPause, double secondsAfterPause, const QString &nowLine);
FlowNote chipSkipNote(bool letGo, int before, int after, int total, bool chipShowing, bool busy);
FlowNote chipCancelNote(bool gone, double secondsSinceCancel);

// The check: reports "Chip test" and gives whether every note held.
QCoro::Task<bool> chipCheck(AppModel &app);

} // namespace vellory
