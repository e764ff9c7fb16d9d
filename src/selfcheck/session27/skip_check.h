#pragma once
// The skip check: on a first build it clicks "Skip this memo" until three memos in a row
// were let go of within a second each, skips one more in its heavy listen, lets the build
// end and checks the skipped memos are kept, the heavy one without stems, and the
// recordings untouched. It hands the skipped ids to the next launch. Main thread.
// `leftBehindOnly`: what a skip leaves behind, with no time bound: one skip in any step and
// one in the heavy listen, then the same lines from the build's end on.
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session27/build_flow_probes.h"

#include <QSet>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The skips of the three-in-a-row loop as they add up.
struct SkipTally
{
    QStringList lines;
    int inRow = 0;
    int mostInRow = 0;
    double slowestSeconds = 0;
    bool movedOn = true;
};
// An attempt that came to nothing breaks the run.
void skipAttemptMissed(SkipTally &tally);
// A skip the Listener recorded: its memo's title (or id), its step and how long it took;
// whether the memo was still in hand right after and whether the screen moved on.
void skipAttemptLogged(SkipTally &tally, const QString &title, const QString &step, double seconds, bool stillInHand,
                       bool changed);

FlowNote skipRowNote(const SkipTally &tally);
FlowNote skipMovedOnNote(const SkipTally &tally);
FlowNote skipHeavyNote(const QStringList &lines, bool heavyRecorded);
FlowNote skipBuildEndedNote(bool buildDone);
// Every skipped id is a memo of the library and has kept labels, and there is one.
FlowNote skipKeptNote(const QStringList &skipped, const QSet<QString> &library, const QSet<QString> &heard);
// The heavy memo's skipped steps and whether it has a stem record.
FlowNote skipNoStemsNote(const std::optional<QStringList> &steps, bool hasStems);
FlowNote recordingsUntouchedNote(const QStringList &before, const QStringList &after);

QCoro::Task<bool> session27SkipTest(AppModel &app, bool leftBehindOnly = false);

} // namespace vellory
