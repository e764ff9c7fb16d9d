#include "platform/stem_availability.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <QCoreApplication>
#include <QThread>

namespace vellory {

namespace {
bool g_oldMacSwitchSuspended = false;
}

StemAvailability &StemAvailability::shared()
{
    static StemAvailability *instance = [] {
        auto *made = new StemAvailability;
        if (QCoreApplication *app = QCoreApplication::instance(); app && made->thread() != app->thread())
            made->moveToThread(app->thread());
        return made;
    }();
    return *instance;
}

void StemAvailability::report(bool cannotLoad)
{
    StemAvailability *target = &shared();
    QMetaObject::invokeMethod(target, [target, cannotLoad] { target->store(cannotLoad); }, Qt::QueuedConnection);
}

void StemAvailability::store(bool cannotLoad)
{
    if (m_cannotLoad == cannotLoad)
        return;
    m_cannotLoad = cannotLoad;
    emit cannotLoadChanged(cannotLoad);
}

bool StemAvailability::oldMacForced()
{
    if (g_oldMacSwitchSuspended)
        return false;
    return isSelfCheckBuild() && Defaults::shared().boolValue(QStringLiteral("devOldMac"));
}

bool StemAvailability::isAvailable()
{
    if (oldMacForced())
        return false;
    return !shared().cannotLoad();
}

void StemAvailability::setOldMacSwitchSuspended(bool suspended) { g_oldMacSwitchSuspended = suspended; }

bool StemAvailability::oldMacSwitchSuspended() { return g_oldMacSwitchSuspended; }

} // namespace vellory
