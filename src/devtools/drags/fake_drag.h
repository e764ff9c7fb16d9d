#pragma once
// Synthetic drags: a drag from outside the app delivered to its own widgets, without the
// pointer and without another program. The widgets get the very drag-enter, move, leave
// and drop events a file manager's drag gives them. Main thread only.
#include <QList>
#include <QEvent>
#include <QMap>
#include <QPointF>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

class QMimeData;
class QWidget;

namespace vellory {

// One drag in progress: where it is (window coordinates, top left), what it carries and
// its number. The first drag of a process is 1001, the next 1002.
class FakeDragInfo
{
public:
    FakeDragInfo(QWidget *window, QMimeData *data, QPointF location);

    QWidget *window() const { return m_window; }
    QMimeData *data() const { return m_data; }
    int sequence() const { return m_sequence; }
    Qt::DropActions sourceActions() const { return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction; }

    QPointF location;
    bool animatesToDestination = false;
    int numberOfValidItemsForDrop = 1;

private:
    QPointer<QWidget> m_window;
    QMimeData *m_data;
    int m_sequence;
};

// A fresh, private drag payload named "<app id>.fakedrag.<UUID>", holding the file or
// plain URLs (as "text/uri-list") and any further typed data. It lasts for the process.
QMimeData *fakeDragPasteboard(const QList<QUrl> &urls, const QMap<QString, QByteArray> &more = {});

// Whether a widget registered for `registered` takes a drag offering `dragTypes`: an exact
// type, or a drag type that inherits a registered one. No drag types: never.
bool acceptsDragTypes(const QStringList &registered, const QSet<QString> &dragTypes);
// The types a widget takes drops of: its "dragTypes" property when set, else
// "text/uri-list" for a widget that accepts drops, else none.
QStringList registeredDragTypes(const QWidget *widget);

// The widget a drop at `point` (window coordinates) lands on, searched from `view`: a hidden
// or fully transparent widget hides everything in it; outside a widget's rectangle nothing
// in it counts, except for the root; the front-most child that yields a widget wins, else
// the widget itself when it takes the types.
QWidget *dropTargetView(QWidget *view, QPointF point, QWidget *root, const QSet<QString> &types);

// One step of a drag handed to `view` at the drag's location: DragEnter, DragMove or
// DragLeave, or Drop. Gives whether the view accepted it (a leave: false).
bool deliverFakeDragEvent(QWidget *view, QEvent::Type type, const FakeDragInfo &info);

// A drag along a straight line in `steps` steps (at least 1), waiting `stepMs` after each of
// the steps + 1 positions, then a drop. With `onto` every position goes to that widget.
// Gives whether the drop was performed (accepted) and the receiving widget's class name,
// or "none".
struct FakeDragResult
{
    bool performed = false;
    QString target;
};
QCoro::Task<FakeDragResult> fakeDrag(QWidget *window, QMimeData *data, QPointF from, QPointF to, int steps, int stepMs,
                                     QWidget *onto = nullptr);

} // namespace vellory
