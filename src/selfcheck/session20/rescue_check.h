#pragma once
// The rescue check: the rescue of the memos in Recently Deleted followed from Settings'
// rows through the warning's looks to the record on disk and a later rescue of the newer
// ones; its last stage, the corner card that waits behind a sheet. The copies go into a
// private folder for the run; the exporter's preset folder is always cleared afterwards.
#include <QList>
#include <QStringList>
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;
struct RescueFile;

// Progress texts without repeats in a row.
void addProgressText(QStringList &texts, const QString &text);
// The corner card line's verdict: waited and shown; waited and not shown only while the app
// was not in front; never when it did not wait.
bool cornerCardWaitHolds(bool waits, bool shown, bool inFront);

// Puts the kept record back (saved as rescued.json), forgets the warning's saved answer,
// clears the exporter's preset folder and writes "Rescue test: …. Holds: …".
void finishRescueTest(AppModel &model, const RescueFile &rescued, const QStringList &notes, bool holds);

QCoro::Task<bool> session20RescueTest(AppModel &model);

} // namespace vellory
