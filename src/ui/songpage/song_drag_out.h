#pragma once
// Dragging a song out of the window: copies of all its memos go as one folder named after
// the song. Nothing happens for a song without memos or while another drag out runs.
#include <QUuid>

class QWidget;

namespace vellory {

class AppModel;

// Runs the drag's own event loop from `source`; main thread.
void dragSongOut(AppModel &model, const QUuid &songID, QWidget *source);

} // namespace vellory
