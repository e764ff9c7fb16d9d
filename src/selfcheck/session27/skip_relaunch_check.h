#pragma once
// The skip relaunch check, at the launch after the skip check: the skips were remembered,
// this launch's plan found no heavy work, a memo skipped in its heavy listen has no stems,
// and every skipped memo is still in the library. It changes nothing. Main thread.
#include "selfcheck/session27/build_flow_probes.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <optional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What the check reads of this launch.
struct SkipRelaunchFacts
{
    QStringList skippedLastTime;            // s27Skipped, empty when absent
    QMap<QString, QStringList> skips;       // memo id to the listening steps skipped for it
    std::optional<bool> foundHeavyWork;     // none before a plan was made
    QSet<QString> withStems;                // memos with a kept stem record
    QSet<QString> library;                  // every memo id of the library
};
// "Optional(true)", "Optional(false)" or "nil".
QString optionalTruthText(std::optional<bool> value);
// The check's four lines, in order.
QList<FlowNote> skipRelaunchNotes(const SkipRelaunchFacts &facts);
// The facts as this launch holds them.
SkipRelaunchFacts skipRelaunchFacts(const AppModel &app);

// The check: reports "Skip relaunch test" and gives whether every line held.
QCoro::Task<bool> skipRelaunchCheck(AppModel &app);

} // namespace vellory
