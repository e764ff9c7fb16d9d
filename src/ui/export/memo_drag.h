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

// Does nothing while another drag out is under way. A drag that nothing took, let go outside
// the app's windows, says "If your app didn't take it, drag again: the files are ready." once
// the render has finished and at least one copy is ready (the message then tells the truth).
void beginMemoDrag(DragShelfState &shelf, QWidget *source, std::shared_ptr<DragRender> render, const QList<DragKind> &kinds,
                   const QString &label);

// While it lives, writes the pointer's screen position into the shelf's `pointer` at every
// movement. A drag's pointer moves go to the platform's drag loop rather than to our windows
// (except over a window that takes the drag), so the pointer is read each frame and written
// when it moved.
class DragPointerFollow
{
public:
    explicit DragPointerFollow(DragShelfState &shelf);
    ~DragPointerFollow();
    DragPointerFollow(const DragPointerFollow &) = delete;
    DragPointerFollow &operator=(const DragPointerFollow &) = delete;
    // Reads the pointer once, writing it when it moved.
    void look();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

// A stretch or snippet drag: one file. A plain stretch renders at once, a snippet when a
// receiver asks; a drag nothing took removes its folder. The drag's label is the name, or
// with none the stretch's length.
void beginStretchDrag(QWidget *source, std::shared_ptr<StretchRender> render, const std::optional<QUuid> &snippet,
                      const std::optional<QString> &name);

} // namespace vellory
