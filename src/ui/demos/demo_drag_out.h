#pragma once
// Dragging a demo card out of the window: one WAV file, rendered from the drag's start and
// handed to the receiver as "text/uri-list" once written (waited for, boundedly).
#include <QString>
#include <memory>

class QWidget;

namespace vellory {

class DemoDragFile;

// Runs the drag (blocking, as drags do); `label` is the demo's name on the drag picture.
void startDemoDrag(QWidget *source, std::shared_ptr<DemoDragFile> file, const QString &label);

} // namespace vellory
