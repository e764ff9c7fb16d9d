#pragma once
// Session 15's flows: whole behaviours checked through the running app on its own model and
// state (the end of a first run, the tidy, the stars, the Recently Deleted switch, the
// Move-to menu), one after another under their switches, each reported as one verdict.
#include "selfcheck/core/session_runner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The rows in order (devFirstRunFlow, devTidyFlow, devStarFlow, devDeletedFlow,
// devMenuTest) after a 6 s pause; no listen wait, no done line, no quit.
SessionTable session15Table();
// Starts the table's run once per process; the session 15 examples call it in the
// self-check build.
void startSession15Flows(AppModel &app);
// Hands startSession15Flows to the session 15 examples; the self-check executable calls it
// before the app is made.
void installSession15Flows();

// The end of a first run, from the wait screen to the app proper; one summary note.
QCoro::Task<bool> firstRunFlow(AppModel &app);
// Tidies the messy names, checks the toast and the names, and undoes it from the toast.
QCoro::Task<bool> tidyFlow(AppModel &app);
// Stars and unstars, takes an app pick's star away; puts the kept stars back.
QCoro::Task<bool> starFlow(AppModel &app);
// Switches Recently Deleted off and on again; puts the setting back.
QCoro::Task<bool> recentlyDeletedFlow(AppModel &app);

// The pace check of the listening progress over its publish moments (elapsed ms): its
// note text and whether the shortest gap is at least 0.45 s (fewer than two moments: 1 s).
struct PaceCheck
{
    QString text;
    bool holds = false;
};
PaceCheck progressPaceCheck(const QList<qint64> &publishedMs);

// "N messy, M to rename"
QString messyCountNote(int messy, int planned);
// Whether the Recently Deleted chip shows as it should: exactly when some memos are from
// Recently Deleted and fewer than half of them.
bool deletedChipRuleHolds(bool chipShows, int deleted, int total);

} // namespace vellory
