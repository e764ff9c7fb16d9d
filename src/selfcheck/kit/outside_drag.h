#pragma once
// One drag of files from outside the app, played from the window's side: the window's
// widgets get the drag-enter, move, leave and drop events a file manager's drag gives them,
// in that order. Main thread.
#include "devtools/drags/fake_drag.h"

#include <QPointer>
#include <QSet>
#include <QStringList>

class QWidget;

namespace vellory {

class OutsideDragRun
{
public:
    // A private drag payload holding the files; nothing is sent yet.
    OutsideDragRun(const QStringList &files, QWidget *window);
    // The same road for a payload made elsewhere: the app's own memo drag as
    // memoDragPasteboard sets it up, played into the window it started in.
    OutsideDragRun(QMimeData *payload, QWidget *window);

    // Moves the drag to a content point (top left, as the frame marks): the deepest visible
    // widget there that takes the drag's types gets enter and a move (a move only, when it
    // already had the drag); the one it leaves gets a leave. An enter that widget ignores goes
    // on up its parents that take drops, as the toolkit passes it on, and the first that
    // takes it gets the drag's moves, leave and drop.
    void move(QPointF contentPoint);
    // Ends the drag without a drop.
    void leave();
    // Drops on the current widget: a last move asks whether it takes the drop here; refused,
    // it is told the drag left; else it gets the drop. Gives whether the drop was taken
    // (false without a target).
    bool drop();

    QWidget *target() const { return m_view; }
    int sequence() const { return m_info.sequence(); }
    const QSet<QString> &types() const { return m_types; }

private:
    QPointer<QWidget> m_window;
    FakeDragInfo m_info;
    QSet<QString> m_types;
    QPointer<QWidget> m_entered; // the widget under the drag that was entered
    QPointer<QWidget> m_view;    // the one that has the drag: it, or the parent that took it
};

} // namespace vellory
