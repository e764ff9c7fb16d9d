/*
 * Keeps a mouse-transparent widget lying over a host, either as the host's child or as its
 * sibling, where it can reach past the host's edges. Event filters on the host and on the shared
 * parent drive it: changes to the host lead to place, a new parent leads to follow, and new
 * siblings make it rise again. place sets the geometry, and areaInOverlay gives the host's area in
 * the overlay's own coordinates.
 */
#include "ui/design/decoration_overlay.h"

#include <QChildEvent>
#include <QEvent>
#include <cmath>

namespace vellory {

DecorationOverlay::DecorationOverlay(QWidget *host, bool insideHost)
    : QWidget(insideHost || !host->parentWidget() ? host : host->parentWidget()),
      m_host(host),
      m_wantsInside(insideHost),
      m_insideHost(insideHost || !host->parentWidget())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    host->installEventFilter(this);
    if (!m_insideHost)
        parentWidget()->installEventFilter(this);
    place();
}

QRectF DecorationOverlay::hostArea() const { return m_host ? QRectF(m_host->rect()) : QRectF(); }

QRectF DecorationOverlay::areaInOverlay() const
{
    if (!m_host)
        return {};
    const QRectF area = hostArea();
    const QPointF origin = m_insideHost ? QPointF() : QPointF(m_host->pos());
    return area.translated(origin - QPointF(pos()));
}

void DecorationOverlay::place()
{
    if (!m_host)
        return;
    // A child is clipped to its parent, so growing past the edges only makes sense for a sibling.
    const double grow = m_insideHost ? 0 : outset();
    QRectF area = hostArea().adjusted(-grow, -grow, grow, grow);
    if (!m_insideHost)
        area.translate(m_host->pos());
    // Rounds outwards to whole pixels. A 100 by 40 area at (10, 20) with an outset of 2.5 runs
    // from 7.5 to 112.5 across, giving left 7 and width 106; areaInOverlay then starts at (3, 3).
    const QRect whole(int(std::floor(area.left())), int(std::floor(area.top())),
                      int(std::ceil(area.right()) - std::floor(area.left())),
                      int(std::ceil(area.bottom()) - std::floor(area.top())));
    setGeometry(m_insideHost ? whole.intersected(m_host->rect()) : whole);
    // Hidden with a host that was hidden on purpose; otherwise shown whenever its parent is.
    const bool hostHidden = m_host->isHidden() && m_host->testAttribute(Qt::WA_WState_ExplicitShowHide);
    // isHidden is also true of a host that was never shown, so it isn't enough by itself.
    setVisible(m_insideHost || !hostHidden);
    raise();
    update();
}

void DecorationOverlay::follow(QWidget *parent)
{
    QWidget *wanted = parent ? parent : m_host.data();
    if (wanted == parentWidget())
        return;
    // The filter on the host must stay, since it reports the next change of parent.
    if (parentWidget() != m_host)
        parentWidget()->removeEventFilter(this);
    m_insideHost = !parent;
    // setParent hides the widget; the call to place below shows it again.
    setParent(wanted);
    if (parent)
        parent->installEventFilter(this);
    place();
}

bool DecorationOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)) {
        // A sibling added later would otherwise cover the overlay.
        if (static_cast<QChildEvent *>(event)->child() != this)
            raise();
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
            if (!m_wantsInside)
                follow(m_host->parentWidget());
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace vellory
