#pragma once
// The flow self-tests of a self-check build, started after the launch examples: the memo
// screen's page changes, then with devDropFlow the drop intake. Each writes its verdict as
// a harness note. Main thread; they suspend during their waits.
#include "model/app_enums.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The pages whose views are on screen now, as the page stack counts them, unless
// a test puts its own answer in place.
using PagesShown = std::function<QSet<AppTab>()>;
void setPagesShown(PagesShown shown);
QSet<AppTab> pagesShown(AppModel &app);

// `["Songs", "All"]`: the names in double quotes inside brackets.
QString flowPageList(const QSet<AppTab> &pages);

QCoro::Task<bool> bigPlayerNavigationSelfTest(AppModel &app);
QCoro::Task<bool> dropFlowSelfTest(AppModel &app);
QCoro::Task<void> runFlowSelfTests(AppModel &app);

// One second of each tone in turn at 0.3 amplitude, 22050 Hz mono 32-bit float; whether
// it was written whole.
bool writeSteppedToneWav(const QString &path, const QList<double> &tones);
// Six one-second tones of 0.3 amplitude, 22050 Hz mono 32-bit float; whether it was written.
bool writeDropFlowRecording(const QString &path, double basePitch, double factor);

} // namespace vellory
