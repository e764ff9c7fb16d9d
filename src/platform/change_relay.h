#pragma once
// Relays every `<name>Changed` signal of one object (observed fields, see observable.h)
// into one signal of another, so an observer of the whole hears any of its fields.
#include <QMetaMethod>
#include <QObject>

namespace vellory {

// `relay` is a signal or slot of `target` taking no argument.
void relayChangedSignals(QObject *source, QObject *target, const QMetaMethod &relay);
// The same with the relay named by its signature, e.g. "changed()".
void relayChangedSignals(QObject *source, QObject *target, const char *relaySignature);

} // namespace vellory
