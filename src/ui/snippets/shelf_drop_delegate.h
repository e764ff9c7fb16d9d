#pragma once
// What is dragged over a song's snippet shelf: a snippet card moved along the shelf (the app's
// snippet type, the card recorded in draggedSnippetID) is put in front of `before`, or last
// when none; every other drag is left to the window's handling of drops from outside, which
// Qt reaches by passing the ignored event on to the parent widgets, at the right place.
// The owner (the shelf's card area, or a card) feeds it its drag events. Main thread.
#include <QUuid>
#include <functional>
#include <optional>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMimeData;

namespace vellory {

class AppModel;

class ShelfDropDelegate
{
public:
    // `targeted` is told true while a snippet drag is over the owner, false when it leaves.
    ShelfDropDelegate(AppModel &model, QUuid songID, std::optional<QUuid> before, std::function<void(bool)> targeted);

    void setBefore(std::optional<QUuid> before) { m_before = before; }

    static bool isSnippetDrag(const QMimeData *data);

    void dragEnter(QDragEnterEvent *event);
    void dragMove(QDragMoveEvent *event);
    void dragLeave();
    // The reorder; refused (ignored) without a dragged snippet or for a card dropped on itself.
    void drop(QDropEvent *event);

    // The reorder alone: true when the drop is taken (also when the order stays).
    bool reorder();

private:
    void setTargeted(bool on);

    AppModel &m_model;
    QUuid m_songID;
    std::optional<QUuid> m_before;
    std::function<void(bool)> m_targeted;
    bool m_on = false;
};

} // namespace vellory
