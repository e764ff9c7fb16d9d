/*
 * Decides what a drag over one spot of the shelf does and turns a taken drop into a move in the
 * study. Entering and leaving drive the highlight through setTargeted(); drop() ends it and hands
 * over to reorder(), which takes the card's ID from the shared draggedSnippetID(), while the mime
 * type just tells snippet drags from others.
 */
#include "ui/snippets/shelf_drop_delegate.h"

#include "export/drag_mime.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "model/study/study_actions.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace vellory {

ShelfDropDelegate::ShelfDropDelegate(AppModel &model, QUuid songID, std::optional<QUuid> before,
                                     std::function<void(bool)> targeted)
    : m_model(model), m_songID(songID), m_before(before), m_targeted(std::move(targeted))
{
}

bool ShelfDropDelegate::isSnippetDrag(const QMimeData *data)
{
    return data && data->hasFormat(DragMimeData::snippetRefType());
}

void ShelfDropDelegate::setTargeted(bool on)
{
    // The callback hears changes, not repeats.
    if (m_on == on)
        return;
    m_on = on;
    if (m_targeted)
        m_targeted(on);
}

void ShelfDropDelegate::dragEnter(QDragEnterEvent *event)
{
    if (!isSnippetDrag(event->mimeData())) {
        event->ignore(); // the window's outside-drop handling takes it from here
        return;
    }
    setTargeted(true);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ShelfDropDelegate::dragMove(QDragMoveEvent *event)
{
    if (!isSnippetDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ShelfDropDelegate::dragLeave() { setTargeted(false); }

void ShelfDropDelegate::drop(QDropEvent *event)
{
    // Qt sends no leave event after a drop, so the highlight has to end here, before a refusal can
    // return.
    setTargeted(false);
    if (!isSnippetDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    if (!reorder()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

bool ShelfDropDelegate::reorder()
{
    const std::optional<QUuid> dragged = draggedSnippetID();
    // These refusals leave the recorded ID as it is; a taken drop clears it below.
    if (!dragged || dragged == m_before)
        return false;
    m_model.study().moveSnippet(*dragged, m_before, m_songID);
    // The drag is over for the shelf: a following drag starts with no snippet left over.
    setDraggedSnippetID(std::nullopt);
    return true;
}

} // namespace vellory
