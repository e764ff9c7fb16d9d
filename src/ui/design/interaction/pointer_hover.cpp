/*
 * Turns the hover events of a widget into one lit state and reports its changes to a setter. The
 * event filter passes hovering to evaluate, which weighs dimming and the shared accept rule, and
 * evaluate hands its answer to store. While the watcher lives, store alone changes the lit state,
 * so the shared count and the setter stay in step with it. Hiding or dimming goes straight to
 * store and needs no rule.
 */
#include "ui/design/interaction/pointer_hover.h"

#include "ui/design/environment/environment.h"

#include <QEvent>
#include <QWidget>

namespace vellory {

namespace {
qint64 g_litCount = 0;
PointerHover::AcceptHover g_accept;
} // namespace

PointerHover *PointerHover::attach(QWidget *widget, bool onPage, std::function<void(bool)> set)
{
    return new PointerHover(widget, onPage, std::move(set));
}

PointerHover::PointerHover(QWidget *widget, bool onPage, std::function<void(bool)> set)
    : QObject(widget), m_widget(widget), m_onPage(onPage), m_set(std::move(set))
{
    m_behindDim = environmentFlag(widget, env::behindDim);
    m_watchedAs = widget->metaObject();
    // Qt sends the hover events handled below only to widgets with this attribute.
    widget->setAttribute(Qt::WA_Hover);
    widget->installEventFilter(this);
}

PointerHover::~PointerHover()
{
    // The widget is going away: nobody is left to tell, but the count must fall.
    if (m_lit)
        --g_litCount;
}

qint64 PointerHover::litCount() { return g_litCount; }

void PointerHover::setAcceptHover(AcceptHover accept) { g_accept = std::move(accept); }

void PointerHover::store(bool lit)
{
    // HoverMove comes again and again while the pointer moves; without this test a lit widget
    // would be counted once per move.
    if (lit == m_lit)
        return;
    m_lit = lit;
    g_litCount += lit ? 1 : -1;
    // The count above changes even when the setter has to be skipped.
    if (m_set && !ownPartGone())
        m_set(lit);
}

bool PointerHover::ownPartGone() const
{
    // While the base destructors run (hiding the window, for one), the widget answers as
    // its base class: the members the setter would touch are already gone.
    const QMetaObject *now = m_widget ? m_widget->metaObject() : nullptr;
    // With B derived from A and watched as B, the widget answers A once B's destructor has run,
    // and B inherits A, so the part is gone. Watched from A's constructor it later answers B,
    // which A does not inherit, so the setter is still called.
    return !now || (now != m_watchedAs && m_watchedAs->inherits(now));
}

void PointerHover::evaluate(bool over)
{
    m_over = over;
    bool candidate = false;
    // Behind a dimming layer the accept rule is not even asked.
    if (over && !m_behindDim)
        candidate = g_accept ? g_accept(true, m_onPage, m_widget) : true;
    store(candidate);
}

bool PointerHover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_widget)
        return false;
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove:
        evaluate(true);
        break;
    case QEvent::HoverLeave:
        evaluate(false);
        break;
    case QEvent::Hide:
        m_over = false;
        store(false);
        break;
    default:
        if (event->type() == environmentChangeEvent() || event->type() == QEvent::ParentChange) {
            const bool dim = environmentFlag(m_widget, env::behindDim);
            if (dim != m_behindDim) {
                // When dimming lifts, nothing is lit here; the next hover event does that.
                m_behindDim = dim;
                if (dim)
                    store(false);
            }
        }
        break;
    }
    return false;
}

} // namespace vellory
