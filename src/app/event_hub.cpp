/*
 * Passes events bound for widgets to named handlers in install order until one takes them, through
 * a single filter on the application object.
 */
#include "app/event_hub.h"

#include <QCoreApplication>

namespace vellory {

EventHub &EventHub::shared()
{
    // Allocated and never deleted, so no destructor runs for it at exit.
    static auto *hub = new EventHub;
    return *hub;
}

bool EventHub::install(const QString &id, Handler handler)
{
    if (installed(id) || !handler)
        return false;
    // Without an application object the handler is still stored, and the next successful install()
    // tries the filter again.
    if (!m_filtering && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        m_filtering = true;
    }
    m_entries.push_back({id, std::move(handler)});
    return true;
}

bool EventHub::installed(const QString &id) const
{
    for (const Entry &e : m_entries)
        if (e.id == id)
            return true;
    return false;
}

QStringList EventHub::ids() const
{
    QStringList out;
    for (const Entry &e : m_entries)
        out << e.id;
    return out;
}

bool EventHub::eventFilter(QObject *watched, QEvent *event)
{
    // Events reach the filter once per receiver (window, then widget); handlers look only at widget deliveries.
    if (!watched->isWidgetType())
        return false;
    for (const Entry &e : m_entries)
        if (e.handler(watched, event))
            return true;
    return false;
}

} // namespace vellory
