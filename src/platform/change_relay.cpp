/*
 * Finds signals by name through the source's meta-object and connects each match to one relay
 * method, so no field is listed by hand.
 */
#include "platform/change_relay.h"

#include <QMetaObject>

namespace vellory {

void relayChangedSignals(QObject *source, QObject *target, const QMetaMethod &relay)
{
    const QMetaObject *meta = source->metaObject();
    // Starting past QObject's own methods leaves out objectNameChanged, which the suffix test
    // would otherwise match.
    for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name().endsWith("Changed"))
            QObject::connect(source, method, target, relay);
    }
}

void relayChangedSignals(QObject *source, QObject *target, const char *relaySignature)
{
    const QMetaObject *meta = target->metaObject();
    relayChangedSignals(source, target, meta->method(meta->indexOfMethod(relaySignature)));
}

} // namespace vellory
