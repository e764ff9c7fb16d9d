#pragma once
// The snippet check: on the library as it is, a snippet is made on a song's memo, named,
// shelved on its song, played, reordered, exported, copied to another song and taken away
// with its memo; the marks are put back as they were and the recording is never changed.
// Reports "Snippet test". Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

// No main window: false with no line.
QCoro::Task<bool> session24SnippetTest(AppModel &app);

} // namespace vellory
