/*
 * Keeps one main-thread flag for whether the stem model failed to load. A report is queued even
 * when it comes from the main thread, so isAvailable sees it only after the event loop has run;
 * the forced old-machine switch overrules the flag.
 */
#include "platform/stem_availability.h"

#include "platform/defaults.h"

#include <QCoreApplication>
#include <QThread>

namespace vellory {

StemAvailability &StemAvailability::shared()
{
    // Never deleted, so the bare pointer a queued report carries stays good.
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

bool StemAvailability::oldMachineForced() { return Defaults::shared().switchOn(QStringLiteral("devOldMac")); }

bool StemAvailability::isAvailable()
{
    if (oldMachineForced())
        return false;
    return !shared().cannotLoad();
}

} // namespace vellory
