#pragma once
// The timeline check: a half-hour recording of its own is brought in and opened on the memo
// screen at 1100 by 700; its peaks are built and cheap to draw at every zoom, Ctrl and the
// wheel zoom about the pointer to 5 s and back, + and −, Fit, Ctrl+0 and a pinch zoom as
// they say, sideways scrolling moves along while vertical is left alone, the view pages with
// the playhead, and the redraw rate is reported; stretches rendered for a drag out are WAVs
// of only that stretch, the folder the recordings are read from refuses them, and a press in a
// picked-out stretch dragged up off the waveform starts a drag out. Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// The check; reports "Timeline test". No main window: false with no line.
QCoro::Task<bool> timelineHolds(AppModel &app);

} // namespace vellory
