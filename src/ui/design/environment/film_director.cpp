/*
 * Holds the film pointer's state and a registry of named widget rectangles. The pointer's place
 * isn't stored: pointerPoint works it out from the current move and `now`, which the caller
 * advances. moveToMark joins the two halves by looking a name up in FrameMarks and aiming at its
 * centre. The registry is fed by a watcher object on each marked widget, and keeps rectangles and
 * widget links in separate tables so that a rectangle can outlast its widget.
 */
#include "ui/design/environment/film_director.h"
#include "platform/assert_main_thread.h"

#include <QEvent>
#include <QWidget>
#include <cmath>

namespace vellory {

double filmEase(double u)
{
    // Negated so that NaN, which fails every comparison, ends here too.
    if (!(u >= 0))
        return 0;
    if (u >= 1)
        return 1;
    if (u < 0.5)
        return 2 * u * u;
    // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875, and both halves
    // meet at 0.5.
    const double rest = 2 - 2 * u;
    return 1 - rest * rest / 2;
}

FilmDirector &FilmDirector::shared()
{
    // Never deleted, so the director stays valid until the process ends.
    static FilmDirector *director = new FilmDirector;
    return *director;
}

void FilmDirector::setHoverSong(const std::optional<QUuid> &song)
{
    assertMainThread();
    if (song == m_hoverSong)
        return;
    // Stored before the signal, so a slot that reads the song gets the new one.
    m_hoverSong = song;
    emit hoverSongChanged();
}

void FilmDirector::setWrappedStep(int step)
{
    assertMainThread();
    if (step == m_wrappedStep)
        return;
    m_wrappedStep = step;
    emit wrappedStepChanged();
}

void FilmDirector::resetForScene()
{
    assertMainThread();
    hoverHolds().filmHold = true;
    from = to = QPointF(640, 430);
    // With a length of 0 there is no move, and pointerPoint returns `to`.
    moveStart = moveLength = now = 0;
    clickedAt.reset();
    pointerShows = true;
    setHoverSong(std::nullopt);
}

QPointF FilmDirector::pointerPoint() const
{
    // Also keeps the division below from dividing by zero.
    if (!(moveLength > 0))
        return to;
    // A move of 2 seconds begun at 3 is a quarter through at 3.5, which eases to 0.125: from x 640
    // to 840 the pointer is at 665.
    const double e = filmEase((now - moveStart) / moveLength);
    return from + e * (to - from);
}

void FilmDirector::moveTo(const QPointF &target, double seconds)
{
    assertMainThread();
    // Must come first, because pointerPoint reads the old move that the next lines overwrite. A
    // move cut short so carries on from where the pointer is.
    from = pointerPoint();
    to = target;
    moveStart = now;
    moveLength = seconds;
}

bool FilmDirector::moveToMark(const QString &name, double seconds, const QPointF &offset)
{
    const std::optional<QRectF> frame = FrameMarks::shared().frame(name);
    if (!frame)
        return false;
    moveTo(frame->center() + offset, seconds);
    return true;
}

HoverHolds &hoverHolds()
{
    static HoverHolds holds;
    return holds;
}

// ---- the registry

QRectF globalFrame(const QWidget *widget)
{
    const QWidget *window = widget->window();
    const QPoint origin = widget == window ? QPoint() : widget->mapTo(window, QPoint());
    return QRectF(origin, QSizeF(widget->size()));
}

// Keeps one widget's mark current from its own events.
class FilmMarkWatcher : public QObject
{
public:
    // The widget owns its watcher as a child, so the watcher is deleted along with it.
    FilmMarkWatcher(QWidget *widget, const QString &name) : QObject(widget), name(name), m_widget(widget)
    {
        widget->installEventFilter(this);
    }
    // widgetGone only compares the pointer and doesn't use the widget, which may be in the middle
    // of its own destruction.
    ~FilmMarkWatcher() override { FrameMarks::shared().widgetGone(m_widget, name); }

    QString name;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            // Changes made while hidden aren't recorded, so the last visible rectangle stands.
            if (m_widget->isVisible())
                FrameMarks::shared().widgetShown(m_widget, name);
            break;
        case QEvent::Hide:
            FrameMarks::shared().widgetGone(m_widget, name);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_widget;
};

FrameMarks &FrameMarks::shared()
{
    static FrameMarks marks;
    return marks;
}

void FrameMarks::recordMark(const QString &name, const QRectF &frame)
{
    assertMainThread();
    // For a name linked to a visible widget, the next lookup replaces this rectangle with a
    // measured one.
    m_frames.insert(name, frame);
}

void FrameMarks::forgetMark(const QString &name)
{
    assertMainThread();
    if (hoverHolds().forgetMarksOnDisappear)
        m_frames.remove(name);
}

void FrameMarks::removeMark(const QString &name)
{
    assertMainThread();
    m_frames.remove(name);
}

std::optional<QRectF> FrameMarks::frame(const QString &name)
{
    assertMainThread();
    const QPointer<QWidget> widget = m_widgets.value(name);
    // Measured again because a widget gets no Move event when only an ancestor moves, although its
    // place in the window changes.
    if (widget && widget->isVisible())
        m_frames.insert(name, globalFrame(widget));
    const auto it = m_frames.constFind(name);
    if (it == m_frames.constEnd())
        return std::nullopt;
    return *it;
}

QStringList FrameMarks::names() const { return m_frames.keys(); }

void FrameMarks::clear()
{
    assertMainThread();
    // Watchers stay on their widgets, so a later Show, Move or Resize publishes a mark again.
    m_frames.clear();
    m_widgets.clear();
}

void FrameMarks::watch(QWidget *widget, const QString &name)
{
    assertMainThread();
    // The watcher has no meta-object of its own, so it is told from other children by type.
    FilmMarkWatcher *watcher = nullptr;
    // A widget has at most one watcher, which is reused. When no child matches, the last failed
    // cast leaves the pointer null.
    for (QObject *child : widget->children())
        if ((watcher = dynamic_cast<FilmMarkWatcher *>(child)))
            break;
    if (watcher && watcher->name != name) {
        // Another widget may have taken the old name since; its link is left alone.
        if (m_widgets.value(watcher->name) == widget)
            m_widgets.remove(watcher->name);
        watcher->name = name;
    } else if (!watcher) {
        watcher = new FilmMarkWatcher(widget, name);
    }
    m_widgets.insert(name, widget);
    if (widget->isVisible())
        widgetShown(widget, name);
}

void FrameMarks::unwatch(QWidget *widget)
{
    assertMainThread();
    for (QObject *child : widget->children())
        if (auto *watcher = dynamic_cast<FilmMarkWatcher *>(child)) {
            // Copied first, because the name goes with the watcher.
            const QString name = watcher->name;
            delete watcher;
            if (m_widgets.value(name) == widget)
                m_widgets.remove(name);
            // The watcher's destructor drops the rectangle only while forgetMarksOnDisappear is
            // on; here it goes in either case.
            m_frames.remove(name);
            // Deleting the watcher changed the list of children being walked, so the loop can't go
            // on.
            return;
        }
}

void FrameMarks::widgetShown(QWidget *widget, const QString &name)
{
    // Two widgets may publish one name: the one shown last is the one measured.
    m_widgets.insert(name, widget);
    m_frames.insert(name, globalFrame(widget));
}

void FrameMarks::widgetGone(QWidget *widget, const QString &name)
{
    // A widget that lost the name to a later one must not cut the later one's link.
    if (m_widgets.value(name) == widget)
        m_widgets.remove(name);
    forgetMark(name);
}

std::optional<QPointF> markPoint(const QString &name, const QWidget *window)
{
    if (!window)
        return std::nullopt;
    const std::optional<QRectF> frame = FrameMarks::shared().frame(name);
    if (!frame)
        return std::nullopt;
    return frame->center();
}

} // namespace vellory
