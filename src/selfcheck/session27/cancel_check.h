#pragma once
// The cancel check: on a first build it cancels at a stage with real clicks and keys, shows
// that Return and Esc keep going and Stop building stops, that the app goes quiet and back to
// the greeting, and that nothing of the half-built library is left. Main thread.
#include "analysis/listening/listen_progress.h"
#include "selfcheck/session27/build_flow_probes.h"

#include <QStringList>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;

// What the moment of the cancel looks like.
struct CancelMoment
{
    bool loading = false;
    QString phase;
    qsizetype inHand = 0;
    QString line;
};
// The stage's wait: how long, or none for a cancel at once.
std::optional<double> cancelStageLimit(const QString &stage);

FlowNote cancelledAtNote(const QString &stage, const CancelMoment &moment);
FlowNote cancelAskNote(bool gotSheet, bool asking);
// Return or Esc: the popup closed and the build carries on; Esc also needs its sheet.
FlowNote keepGoingNote(const QString &key, bool closed, bool stillBuilding, bool stopping, bool workInHand,
                       bool needsSheet, bool gotSheet);
FlowNote stopTakenNote(bool clicked, bool stamped);
FlowNote listenStoppedNote(bool stopped, qint64 msSinceStop);
FlowNote quietNote(double cpuSecondsInASecond);
FlowNote backAtStartNote(const QString &screenName, bool back, int count);
FlowNote leftoversNote(const QStringList &names, bool sortFileExists);
// Stops at the first clause that fails.
FlowNote carryOnNote(bool stageSet, bool shouldResume, bool finishedSet);
FlowNote nothingInMemoryNote(qsizetype memos, qsizetype heard);

// Clicks the building screen's Cancel and gives the popup's sheet afterwards; none when the
// Cancel mark did not come.
QCoro::Task<QWidget *> askToStopBuild(QWidget *window, AppModel &app);

QCoro::Task<bool> session27CancelTest(AppModel &app, QString stage);

} // namespace vellory
