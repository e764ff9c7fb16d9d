#pragma once
// The import truth check: fixture riffs and two real copies dropped as a folder; the toast,
// the duplicate rules and the connections before and after are compared, then the check's
// own traces are taken out again.
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// What the clean-up moves to the Trash, inside the Imported folder: a top folder the drop
// made, whole; inside a folder that was there before the drop, only the copies the drop
// made; a file the drop put at the top, itself. `added` as the intake reports it
// ("/Samples/sample 1.wav"), `existedBefore` the top names found before the drop.
QStringList importCleanupTargets(const QStringList &added, const QStringList &existedBefore);

QCoro::Task<bool> session20ImportTruthTest(AppModel &model);

} // namespace vellory
