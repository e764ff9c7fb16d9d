/*
 * Keeps a shared set of ids for the widgets that claim Space at the moment. An owner adds or
 * removes its own id whenever focus, window activation or visibility changes, and takes it out
 * when it is destroyed.
 */
#include "ui/design/interaction/space_owner.h"

#include <QEvent>
#include <QWidget>

namespace vellory {

QSet<QUuid> &spaceOwners()
{
    static QSet<QUuid> owners;
    return owners;
}

SpaceOwner *SpaceOwner::attach(QWidget *widget, std::function<bool()> has) { return new SpaceOwner(widget, std::move(has)); }

SpaceOwner::SpaceOwner(QWidget *widget, std::function<bool()> has) : QObject(widget), m_widget(widget), m_has(std::move(has))
{
    widget->installEventFilter(this);
    // Calls the has function at once, so what it reads must be set up before attach.
    refresh();
}

SpaceOwner::~SpaceOwner() { spaceOwners().remove(m_id); }

void SpaceOwner::refresh()
{
    // A hidden widget is ruled out first, without asking the has function.
    const bool claims = m_widget->isVisible() && m_has() && m_widget->isActiveWindow();
    m_claims = claims;
    // Inserting or removing an id twice changes nothing in a set, so refresh may run at any time.
    if (claims)
        spaceOwners().insert(m_id);
    else
        spaceOwners().remove(m_id);
}

bool SpaceOwner::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange:
    case QEvent::Show:
    case QEvent::Hide:
        refresh();
        break;
    default:
        break;
    }
    return false;
}

} // namespace vellory
