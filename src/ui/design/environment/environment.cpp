#include "ui/design/environment/environment.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>

namespace vellory {

QEvent::Type environmentChangeEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

namespace {
// The keys set on some widget at some time. Every drawing asks for the appearance: a key no
// widget ever held is answered without walking up the widget's parents.
QList<QByteArray> &environmentKeysInUse()
{
    static QList<QByteArray> keys;
    return keys;
}
} // namespace

QVariant environmentValue(const QWidget *widget, const char *key)
{
    const QList<QByteArray> &inUse = environmentKeysInUse();
    if (std::none_of(inUse.cbegin(), inUse.cend(), [key](const QByteArray &k) { return k == key; }))
        return {};
    // The keys are dynamic properties (their dotted names are never a class's own), so a
    // widget without one is passed over without searching its class's property table,
    // which is most of the cost when colours are looked up on every paint.
    const QByteArray name = QByteArray::fromRawData(key, qstrlen(key));
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->dynamicPropertyNames().contains(name))
            continue;
        const QVariant v = w->property(key);
        if (v.isValid())
            return v;
    }
    return {};
}

bool environmentFlag(const QWidget *widget, const char *key) { return environmentValue(widget, key).toBool(); }

namespace {
void tell(QWidget *widget)
{
    QEvent event(environmentChangeEvent());
    QCoreApplication::sendEvent(widget, &event);
    widget->update();
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        tell(child);
}
} // namespace

void setEnvironmentValue(QWidget *widget, const char *key, const QVariant &value)
{
    if (widget->property(key) == value && widget->property(key).isValid() == value.isValid())
        return;
    if (!environmentKeysInUse().contains(QByteArray(key)))
        environmentKeysInUse().append(QByteArray(key));
    widget->setProperty(key, value);
    tell(widget);
}

} // namespace vellory
