#include "ui/design/controls/decoration_overlay.h"
#include "ui/design/interaction/accessibility.h"

#include <QAbstractScrollArea>
#include <QChildEvent>
#include <QEvent>
#include <QScopedValueRollback>
#include <cmath>

namespace vellory {

namespace {

// A scroll area's viewport clips what it shows; a decoration placed above it would
// float over the frame when its host is scrolled away.
bool clipsScrolledContent(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

constexpr const char *kAboveDecorations = "aboveDecorations";

bool keptAboveDecorations(const QObject *object)
{
    return object->isWidgetType() && object->property(kAboveDecorations).toBool();
}

} // namespace

void DecorationOverlay::keepAboveDecorations(QWidget *layer)
{
    layer->setProperty(kAboveDecorations, true);
    layer->raise();
}

DecorationOverlay::DecorationOverlay(QWidget *host, bool insideHost)
    : QWidget(insideHost || !host->parentWidget() ? host : host->parentWidget()),
      m_host(host),
      m_wantsInside(insideHost),
      m_insideHost(insideHost || !host->parentWidget())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Drawn over its host (a focus ring, an outline): the host is what a reader meets.
    setHiddenFromAccessibility(this, true);
    host->installEventFilter(this);
    if (!insideHost) // outside the host it would outlive it
        connect(host, &QObject::destroyed, this, &QObject::deleteLater);
    watchChain();
    place();
}

QRectF DecorationOverlay::hostArea() const { return m_host ? QRectF(m_host->rect()) : QRectF(); }

QRectF DecorationOverlay::areaInOverlay() const
{
    if (!m_host)
        return {};
    const QRectF area = hostArea();
    const QPointF origin = m_insideHost ? QPointF() : QPointF(m_host->mapTo(parentWidget(), QPoint(0, 0)));
    return area.translated(origin - QPointF(pos()));
}

QWidget *DecorationOverlay::roomyAncestor(QRectF &area) const
{
    const double grow = outset();
    area = hostArea().adjusted(-grow, -grow, grow, grow).translated(m_host->pos());
    QWidget *parent = m_host->parentWidget();
    while (parent && !QRectF(parent->rect()).contains(area) && !parent->isWindow() && !clipsScrolledContent(parent)
           && parent->parentWidget()) {
        area.translate(parent->pos());
        parent = parent->parentWidget();
    }
    return parent;
}

void DecorationOverlay::place()
{
    if (!m_host)
        return;
    QRectF area = hostArea();
    if (!m_insideHost) {
        QWidget *parent = roomyAncestor(area);
        if (!parent)
            return;
        if (parent != parentWidget())
            follow(parent);
    }
    const QRect whole(int(std::floor(area.left())), int(std::floor(area.top())),
                      int(std::ceil(area.right()) - std::floor(area.left())),
                      int(std::ceil(area.bottom()) - std::floor(area.top())));
    const QRect frame = m_insideHost ? whole.intersected(m_host->rect()) : whole;
    // Shown whenever the host would be: hidden with the host or any container between.
    const bool shown = m_insideHost || m_host->isVisibleTo(parentWidget());
    // Lists move their rows on every scroll frame: what did not change is left alone.
    const bool moved = frame != geometry();
    if (moved)
        setGeometry(frame);
    if (shown && isHidden() && m_inGeometryEvent) {
        // Showing a child lays its parent out there and then; in the middle of a layout pass
        // that moves the host, that second pass would leave the first one's rows half placed.
        if (!m_showQueued) {
            m_showQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_showQueued = false;
                    place();
                },
                Qt::QueuedConnection);
        }
    } else {
        setVisible(shown);
    }
    if (!onTop())
        raiseUnderCovers();
    if (moved)
        update();
}

bool DecorationOverlay::onTop() const
{
    if (!parentWidget())
        return true;
    const QObjectList &siblings = parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it)
        if ((*it)->isWidgetType() && !keptAboveDecorations(*it))
            return *it == this;
    return true;
}

void DecorationOverlay::raiseUnderCovers()
{
    raise();
    if (!parentWidget())
        return;
    // Raising reorders the children: walk a copy.
    const QObjectList siblings = parentWidget()->children();
    for (QObject *sibling : siblings)
        if (sibling != this && keptAboveDecorations(sibling))
            static_cast<QWidget *>(sibling)->raise();
}

void DecorationOverlay::follow(QWidget *parent)
{
    QWidget *wanted = parent ? parent : m_host.data();
    m_insideHost = !parent;
    if (wanted != parentWidget())
        setParent(wanted);
    watchChain();
}

void DecorationOverlay::watchChain()
{
    for (const QPointer<QWidget> &widget : std::as_const(m_chain)) {
        if (widget && widget != m_host)
            widget->removeEventFilter(this);
    }
    m_chain.clear();
    // A host already gone (this overlay waits for its deferred delete) has no chain to watch.
    if (m_insideHost || !m_host)
        return;
    for (QWidget *widget = m_host->parentWidget(); widget; widget = widget->parentWidget()) {
        widget->installEventFilter(this);
        m_chain.append(widget);
        if (widget == parentWidget())
            break;
    }
}

bool DecorationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    const QScopedValueRollback geometryEvent(m_inGeometryEvent,
                                             event->type() == QEvent::Move || event->type() == QEvent::Resize);
    if (watched == parentWidget() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
        // A sibling added later would otherwise cover the overlay. A list that adds hundreds of
        // children at once asks once per child: raise once, after they are all in.
        if (static_cast<QChildEvent *>(event)->child() != this && !m_raiseQueued) {
            m_raiseQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_raiseQueued = false;
                    raiseUnderCovers();
                },
                Qt::QueuedConnection);
        }
        return false;
    }
    if (watched == m_host) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
        case QEvent::LayoutRequest:
            place();
            break;
        case QEvent::ParentChange:
            if (!m_wantsInside) {
                follow(m_host->parentWidget());
                place();
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (!m_insideHost && watched->isWidgetType()) {
        // A container between the host and the overlay moved, resized, showed, hid or moved house.
        // The overlay's own parent carries it along when it moves, shows or hides.
        const bool ownParent = watched == parentWidget();
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            if (!ownParent)
                place();
            break;
        case QEvent::Resize:
            place();
            break;
        case QEvent::ParentChange:
            watchChain();
            place();
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace vellory
