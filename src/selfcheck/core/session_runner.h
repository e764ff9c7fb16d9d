#pragma once
// One runner for the sessions whose checks run one after another: a session is a table of
// rows (the switches that run a check, its claim and its entry) with the waits before them,
// the line after them and how the app ends.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

enum class QuitKind { none, afterASecond, afterFlow };

struct SessionRow
{
    // Any one of them on (read when the run reaches the row) runs it.
    QStringList switches;
    QString claim;
    // When set, picks the claim once the entry has given its verdict.
    std::function<QString()> claimFor;
    // None: the claim is skipped as "not built in this build".
    std::function<QCoro::Task<bool>(AppModel &app)> entry;
    // Rows sharing a group other than 0: only the first of them that is on runs.
    int firstWins = 0;
    // The entry writes its own verdict lines: the runner reports nothing for it.
    bool ownLines = false;
    // A run in which only rows without it ran ends with no done line and no quit.
    bool leadsToDone = true;
};

struct SessionTable
{
    QString name;
    QList<SessionRow> rows;
    qint64 preWaitMs = 0;            // before the wait for the first listen
    double listenTimeoutSeconds = 0; // 0: the rows need no heard library
    qint64 settleMs = 0;             // after the listen, before the first row
    QString timeoutNote;             // noted when the listen doesn't finish in time
    QString doneLine;                // noted after the last row; empty: none
    QuitKind quit = QuitKind::none;
    bool quitWithoutSwitch = false;  // quits even when devFlowQuit is off
};

// Seams of the run; unset parts are the real ones (waitForFirstListen, the quit routines).
struct SessionRunParts
{
    std::function<QCoro::Task<bool>(AppModel &app, double timeoutSeconds)> waitForListen;
    std::function<void(QuitKind kind)> startQuit;
};

// "not built in this build": the reason a row without an entry is skipped.
QString notBuiltHere();

// Some row's switch is on now. devFlowQuit alone wakes no session.
bool sessionWanted(const SessionTable &table);

// Waits as the table says, then goes through the rows in table order: each row that is on
// runs its entry and reports its claim (unless it writes its own lines); a failing row never
// stops the run. A listen that
// doesn't finish notes the timeout note and ends the run there: no rows, no done line, no
// quit. After the rows, when a row that leads to it ran: the done line, then the quit the
// table asks for (with devFlowQuit on, unless quitWithoutSwitch). Main thread.
QCoro::Task<> runSession(AppModel &app, SessionTable table, SessionRunParts parts = {});

// Starts the session's run once per process (by table name), when it is wanted; later
// calls, at later showings of the window, do nothing. Returns whether it started now.
bool startSessionOnce(AppModel &app, const SessionTable &table, SessionRunParts parts = {});

} // namespace vellory
