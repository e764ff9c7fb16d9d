#pragma once
// The new-song Escape check: Escape on a just-made song that nothing was put into throws it
// away without a trace (songs, the newest undo step, cards and toast as before, the grid
// back); one holding a memo, or one with a name, stays. Main thread.
#include <QString>
#include <QUuid>
#include <qcoro/qcorotask.h>

class QWidget;

namespace vellory {

class AppModel;
class SongsModel;

// What ended the name edit, as the note says it.
inline constexpr char kEscapeByKey[] = "the key";
inline constexpr char kEscapeByField[] = "the field's own Escape (the key didn't reach a window behind others)";

// Posts Escape (down and up) to `window` and looks every 50 ms, for 1.2 s, for the name edit
// to end; when it hasn't, ends it as the name field's own Escape does.
QCoro::Task<QString> pressEscapeOnNewSongName(QUuid songID, QWidget *window, SongsModel &songs, AppModel &app);

// Six undos at most, and never one below the step that was newest when it began.
inline constexpr int kNewSongEscapeMostUndos = 6;

QCoro::Task<bool> session26NewSongEscTest(AppModel &app);

} // namespace vellory
