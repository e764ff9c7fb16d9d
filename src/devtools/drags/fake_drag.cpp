/*
 * Plays a drag by building Qt drag events by hand and passing them to a widget's own event().
 * fakeDrag moves a point along a line, asks dropTargetView at each position which widget takes the
 * payload's types, and turns the answers into enter, move and leave events; the widget under the
 * last position gets the drop. Positions stay in window coordinates until an event is built, when
 * fakeDragLocal maps them to the receiving widget.
 */
#include "devtools/drags/fake_drag.h"

#include "model/clock_sleep.h"
#include "platform/app_identity.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUuid>
#include <QWidget>

namespace vellory {
namespace {

int &fakeDragNextSequence()
{
    static int next = 1000;
    return next;
}

bool fakeDragSeeThrough(const QWidget *view)
{
    // Window opacity counts only for a top-level widget; a child can fade only through its
    // graphics effect, and a disabled effect leaves it drawn as usual.
    if (view->isWindow() && view->windowOpacity() <= 0)
        return true;
    const auto *effect = qobject_cast<const QGraphicsOpacityEffect *>(view->graphicsEffect());
    return effect && effect->isEnabled() && effect->opacity() <= 0;
}

QSet<QString> fakeDragTypes(const QMimeData *data)
{
    QSet<QString> types;
    if (data)
        for (const QString &format : data->formats())
            types.insert(format);
    return types;
}

QPoint fakeDragLocal(QWidget *view, const FakeDragInfo &info)
{
    // The drag's window must be the view itself or one of its ancestors, as mapFrom requires.
    // toPoint rounds to the nearest pixel: (10.6, 4.2) becomes (11, 4).
    return view->mapFrom(info.window(), info.location).toPoint();
}

// Straight to the widget: the application's own delivery passes moves, leaves and drops on
// only inside a drag the window system runs.
bool fakeDragDeliver(QWidget *view, QEvent *event) { return static_cast<QObject *>(view)->event(event); }

void fakeDragSend(QWidget *view, QEvent::Type type, const FakeDragInfo &info) { deliverFakeDragEvent(view, type, info); }

} // namespace

bool deliverFakeDragEvent(QWidget *view, QEvent::Type type, const FakeDragInfo &info)
{
    const QPoint at = fakeDragLocal(view, info);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, info.sourceActions(), info.data(), Qt::LeftButton, Qt::NoModifier);
        // Cleared first, so that a true result can only come from the widget's own handler.
        event.setAccepted(false);
        fakeDragDeliver(view, &event);
        return event.isAccepted();
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(at, info.sourceActions(), info.data(), Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        fakeDragDeliver(view, &event);
        return event.isAccepted();
    }
    if (type == QEvent::Drop) {
        QDropEvent event(QPointF(at), info.sourceActions(), info.data(), Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        fakeDragDeliver(view, &event);
        return event.isAccepted();
    }
    // Any type other than enter, move and drop ends up here as a leave.
    QDragLeaveEvent event;
    fakeDragDeliver(view, &event);
    return false;
}

FakeDragInfo::FakeDragInfo(QWidget *window, QMimeData *data, QPointF start)
    : location(start), m_window(window), m_data(data), m_sequence(++fakeDragNextSequence())
{
}

QMimeData *fakeDragPasteboard(const QList<QUrl> &urls, const QMap<QString, QByteArray> &more)
{
    auto *data = new QMimeData;
    // Kept until the process ends, like any payload a drag may still point at.
    data->setParent(QCoreApplication::instance());
    data->setObjectName(bundleIdentifier() + QStringLiteral(".fakedrag.") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!urls.isEmpty())
        data->setUrls(urls);
    // Runs after setUrls, so an entry under "text/uri-list" in `more` replaces the URLs.
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        data->setData(it.key(), it.value());
    return data;
}

bool acceptsDragTypes(const QStringList &registered, const QSet<QString> &dragTypes)
{
    for (const QString &type : registered)
        if (dragTypes.contains(type))
            return true;
    const QMimeDatabase types;
    for (const QString &drag : dragTypes) {
        const QMimeType known = types.mimeTypeForName(drag);
        // A type the MIME database doesn't know has no parents to ask about; it can match only by
        // the exact test above.
        if (!known.isValid())
            continue;
        for (const QString &type : registered)
            if (types.mimeTypeForName(type).isValid() && known.inherits(type))
                return true;
    }
    return false;
}

QStringList registeredDragTypes(const QWidget *widget)
{
    // A property that is set wins even when its list is empty: such a widget takes nothing,
    // whatever acceptDrops says.
    const QVariant own = widget->property("dragTypes");
    if (own.isValid())
        return own.toStringList();
    return widget->acceptDrops() ? QStringList{QStringLiteral("text/uri-list")} : QStringList{};
}

QWidget *dropTargetView(QWidget *view, QPointF point, QWidget *root, const QSet<QString> &types)
{
    if (!view || view->isHidden() || fakeDragSeeThrough(view))
        return nullptr;
    QWidget *window = root ? root->window() : view->window();
    const QPointF local = view == window ? point : view->mapFrom(window, point);
    // Left and top edges inside, right and bottom ones outside.
    const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < view->width() && local.y() < view->height();
    // The root is searched even when the point lies outside it. With a null root the starting view
    // gets no such exemption.
    if (view != root && !inside)
        return nullptr;
    const QObjectList &children = view->children();
    // Qt keeps children in stacking order with the top one last, hence the backward walk. A front
    // child that yields no widget doesn't block the siblings behind it.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        auto *child = qobject_cast<QWidget *>(*it);
        if (!child || child->isWindow())
            continue;
        if (QWidget *found = dropTargetView(child, point, root, types))
            return found;
    }
    return acceptsDragTypes(registeredDragTypes(view), types) ? view : nullptr;
}

QCoro::Task<FakeDragResult> fakeDrag(QWidget *window, QMimeData *data, QPointF from, QPointF to, int steps, int stepMs,
                                     QWidget *onto)
{
    FakeDragInfo info(window, data, from);
    const QSet<QString> types = fakeDragTypes(data);
    // Guarded, because a widget may be deleted during a wait; `current` then reads null and the
    // next candidate gets a fresh enter.
    QPointer<QWidget> current;
    const int n = std::max(1, steps);
    // Both ends are included: 4 steps visit the fractions 0, 0.25, 0.5, 0.75 and 1, and 0 steps
    // still visit the start and the end.
    for (int i = 0; i <= n; ++i) {
        info.location = from + (to - from) * (double(i) / n);
        QWidget *candidate = onto ? onto : dropTargetView(window, info.location, window, types);
        if (!current && candidate) {
            fakeDragSend(candidate, QEvent::DragEnter, info);
            current = candidate;
        } else if (current && candidate == current) {
            fakeDragSend(current, QEvent::DragMove, info);
        } else if (current) {
            // Reached when the point moved to another widget or to none. With none, `current`
            // becomes null, so coming back later starts with an enter again.
            fakeDragSend(current, QEvent::DragLeave, info);
            current = candidate;
            if (candidate)
                fakeDragSend(candidate, QEvent::DragEnter, info);
        }
        co_await ClockSleep{Clock::shared(), stepMs, window};
    }
    if (!current)
        co_return FakeDragResult{false, QStringLiteral("none")};
    // Read before the drop is delivered, since the handler may delete the widget.
    const QString name = QString::fromLatin1(current->metaObject()->className());
    QDropEvent drop(QPointF(fakeDragLocal(current, info)), info.sourceActions(), data, Qt::LeftButton, Qt::NoModifier);
    drop.setAccepted(false);
    fakeDragDeliver(current, &drop);
    co_return FakeDragResult{drop.isAccepted(), name};
}

} // namespace vellory
