#pragma once
// The why-marked check: a "Three takes" recording of its own is brought in, the good-bit
// finder marks it with reasons, the best mark's diamond opens "Why this is marked" with those
// reasons and a Play that plays from the mark, Escape closes the panel, and marks kept
// without reasons get theirs back from one look at this memo, in under 5 s. It ends with the
// memo screen closed, the player unloaded, the memo taken out of the app and its copy in the
// Imported folder sent to the Trash. Main thread.
#include <qcoro/qcorotask.h>

#include <QString>

namespace vellory {

class AppModel;

// The clean-up may trash a recording only when it is the app's own copy of a dropped file:
// a file inside the Imported folder (by path, links not followed).
bool whyRecordingIsImportedCopy(const QString &recording, const QString &importedFolder);

// The check; reports "Why test". No main window: false with no line.
QCoro::Task<bool> session24WhyTest(AppModel &app);

} // namespace vellory
