#pragma once
// Beginning a memo or song drag out of the window. The render starts when the drag does
// (there are no file promises to wait for); a receiver that asks for the files waits for it
// under a busy cursor. Runs the drag's own event loop; main thread.
#include "export/drag_render.h"
#include "export/stretch_render.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace vellory {

class DragShelfState;

struct MemoDragOutcome
{
    bool taken = false;  // some app or drop target took it
    int readyCount = 0;  // not taken: finished copies kept for the next drag of the same memos
};

// Does nothing (and answers nothing taken) while another drag out is under way. `notTaken`
// is called once the render has finished, only when nothing took the drag and at least one
// copy is ready (the message then tells the truth).
void beginMemoDrag(DragShelfState &shelf, QWidget *source, std::shared_ptr<DragRender> render, const QList<DragKind> &kinds, const QString &label,
                   std::function<void(int readyCount)> notTaken);

// A stretch or snippet drag: one file. A plain stretch renders at once, a snippet when a
// receiver asks; a drag nothing took removes its folder.
void beginStretchDrag(QWidget *source, std::shared_ptr<StretchRender> render, const std::optional<QUuid> &snippet,
                      const QString &label);

} // namespace vellory
