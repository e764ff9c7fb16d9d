#pragma once
// The new-marks check: the pill on new memos' rows, the dot on their song's card, Mark as
// seen in the row menu, the marks going once played, opened or marked seen, the saved
// marks file and the playing rule; the marks and the play log put back. Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session26NewMarksTest(AppModel &app);
// The playback bar says New for the play under way.
bool newBarShows();

} // namespace vellory
