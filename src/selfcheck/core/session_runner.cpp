/*
 * Carries a session from its switches to the end of the app: the waits, the rows in table order,
 * the done line, the quit. A process-wide set of table names keeps a session from starting twice.
 * The run itself is a coroutine, so the starter returns at its first suspension while the rows go
 * on from the event loop.
 */
#include "selfcheck/core/session_runner.h"

#include "devtools/film/film_run.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quit_routines.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace vellory {
namespace {

bool rowOn(const SessionRow &row)
{
    return std::any_of(row.switches.cbegin(), row.switches.cend(), [](const QString &key) { return selfCheckSwitchOn(key); });
}

void startQuit(AppModel &app, QuitKind kind)
{
    switch (kind) {
    case QuitKind::none:
        return;
    case QuitKind::afterASecond:
        // The returned task is dropped: a QCoro task starts at once and goes on running without
        // its handle.
        quitAfterASecond();
        return;
    case QuitKind::afterFlow:
        quitAfterFlow(app);
        return;
    }
}

QSet<QString> &startedSessions()
{
    static QSet<QString> started;
    return started;
}

} // namespace

QString notBuiltHere() { return QString::fromLatin1(kNotBuiltHere); }

bool sessionWanted(const SessionTable &table) { return std::any_of(table.rows.cbegin(), table.rows.cend(), rowOn); }

// The table and parts are taken by value, so they live in the coroutine's frame however long it is
// suspended.
QCoro::Task<> runSession(AppModel &app, SessionTable table, SessionRunParts parts)
{
    if (table.preWaitMs > 0)
        co_await pause(table.preWaitMs);
    if (table.listenTimeoutSeconds > 0) {
        // Plain statements: a co_await inside a conditional expression is miscompiled here.
        bool listened = false;
        if (parts.waitForListen)
            listened = co_await parts.waitForListen(app, table.listenTimeoutSeconds);
        else
            listened = co_await waitForFirstListen(app, table.listenTimeoutSeconds);
        if (!listened) {
            if (!table.timeoutNote.isEmpty())
                harnessNote(table.timeoutNote);
            co_return;
        }
    }
    if (table.settleMs > 0)
        co_await pause(table.settleMs);
    QSet<int> groupsRun;
    bool doneDue = false;
    for (const SessionRow &row : std::as_const(table.rows)) {
        // A row that is off does not use up its group: with three rows in group 1 and only the
        // last two on, the second runs and the third is passed over.
        if ((row.firstWins != 0 && groupsRun.contains(row.firstWins)) || !rowOn(row))
            continue;
        if (row.firstWins != 0)
            groupsRun.insert(row.firstWins);
        // Counted before the entry is looked at, so a row skipped for having none still leads to
        // the done line and the quit.
        doneDue = doneDue || row.leadsToDone;
        if (!row.entry) {
            reportSkipped(row.claimFor ? row.claimFor() : row.claim, notBuiltHere());
            continue;
        }
        const bool holds = co_await row.entry(app);
        if (!row.ownLines)
            reportSelfTest(row.claimFor ? row.claimFor() : row.claim, holds);
    }
    if (!doneDue)
        co_return;
    if (!table.doneLine.isEmpty())
        harnessNote(table.doneLine);
    if (table.quit != QuitKind::none && (table.quitWithoutSwitch || selfCheckSwitchOn(QStringLiteral("devFlowQuit")))) {
        if (parts.startQuit)
            parts.startQuit(table.quit);
        else
            startQuit(app, table.quit);
    }
}

bool startSessionOnce(AppModel &app, const SessionTable &table, SessionRunParts parts)
{
    // An unwanted session is not entered in the set, so a later call can still start it once a
    // switch is on.
    if (startedSessions().contains(table.name) || !sessionWanted(table))
        return false;
    // Entered before the run, whose first stretch executes inside the call below.
    startedSessions().insert(table.name);
    runSession(app, table, std::move(parts));
    return true;
}

} // namespace vellory
