/*
 * Asks logind for an inhibitor lock without blocking and keeps the file descriptor that comes
 * back. The reply callback and the object meet in a shared State: the callback has just a weak
 * pointer to it, so an answer that comes after the object is gone finds nothing to store into.
 * Replies arrive through the event loop.
 */
#include "platform/sleep_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>

namespace vellory {

QDBusMessage idleSleepInhibitCall(const QString &why)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle:sleep") << QStringLiteral("Vellory") << why << QStringLiteral("block");
    return call;
}

struct SleepInhibitor::State
{
    QDBusUnixFileDescriptor fd; // the lock lasts while this descriptor is open
    bool released = false;
};

SleepInhibitor::SleepInhibitor(const QString &why) : m_state(std::make_shared<State>())
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // No call is sent then, and held() stays false.
    if (!bus.isConnected())
        return;
    const QDBusMessage call = idleSleepInhibitCall(why);
    // The watcher has no parent and deletes itself once answered, so it may outlast this object.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [state = std::weak_ptr<State>(m_state)](QDBusPendingCallWatcher *self) {
                         self->deleteLater();
                         const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *self;
                         const std::shared_ptr<State> held = state.lock();
                         // A lock that arrives after the release closes with `reply` here.
                         if (held && !held->released && reply.isValid())
                             held->fd = reply.value();
                     });
}

SleepInhibitor::~SleepInhibitor()
{
    m_state->released = true;
    // Drops this copy of the descriptor; logind ends the lock when the last copy is closed.
    m_state->fd = QDBusUnixFileDescriptor();
}

// False while the answer is still on its way and after an error reply.
bool SleepInhibitor::held() const { return m_state->fd.isValid(); }

} // namespace vellory
