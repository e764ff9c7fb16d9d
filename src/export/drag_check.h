#pragma once
// The drag self-check: the drag objects hand over their files as a receiver would take them,
// the copies are read back, and a second drag of the same memos gets the finished files.
#include "export/drag_render.h"

namespace vellory {

// `entries`: two memos of one song, shortest first, as the app model makes them; `lengths`
// their lengths in seconds; `songFolderName` the song's file-safe name. Works in a scratch
// folder that it removes again (the copies are of private recordings); the app's drag folder
// and its ready drags stay as they were.
bool dragExamplesHold(const QList<DragRender::Entry> &entries, const QList<double> &lengths, const QString &songFolderName);

} // namespace vellory
