#pragma once
// The songs check of session 25: the song page's settings gear (and no colour button), the
// memos of one song sorted by name, a finished song's gold tag and glowing card, the Sounds
// page's first-visit popup, the big change card and the Auto theme. It works on two songs of
// the library through the app's own undoable actions, undoes each, puts back the settings it
// touched and writes "Songs 25 test". Main thread.
#include <qcoro/qcorotask.h>

namespace vellory {

class AppModel;

QCoro::Task<bool> session25SongsTest(AppModel &app);

} // namespace vellory
