#pragma once
// The cancel relaunch check: the launch after a cancelled first build opens on the greeting,
// not on a build to carry on, with nothing of that build left in the data folder; asked to,
// it answers the greeting and checks the whole library is built as if for the first time.
// Main thread.
#include "model/app_enums.h"
#include "selfcheck/session27/build_flow_probes.h"

#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

FlowNote relaunchGreetingNote(bool onGreeting, Screen now, const QList<Screen> &history);
FlowNote relaunchLeftoversNote(const QStringList &names);
// The build after "Yes": started, finished, and every memo heard, with a sort file.
struct RelaunchBuild
{
    bool started = false;
    bool built = false;
    qsizetype memos = 0;
    qsizetype songs = 0;
    qsizetype heard = 0;
    bool sortFileExists = false;
};
FlowNote relaunchBuildNote(const RelaunchBuild &build);

QCoro::Task<bool> session27CancelRelaunchTest(AppModel &app, bool alsoBuild);

} // namespace vellory
