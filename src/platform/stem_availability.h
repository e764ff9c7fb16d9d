#pragma once
#include <QObject>

namespace vellory {

// Whether the voice and music split can be used on this machine. The stem model
// loader reports each load's outcome; views and passes that need stems ask first.
class StemAvailability : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool cannotLoad READ cannotLoad NOTIFY cannotLoadChanged)
public:
    // Lives on the main thread, whichever thread asks first.
    static StemAvailability &shared();

    bool cannotLoad() const { return m_cannotLoad; }

    // Callable from any thread; stored on the main thread, observers told only of changes.
    static void report(bool cannotLoad);

    static bool isAvailable();
    // The self-check switch that imitates a machine that cannot run the stem model
    // (devOldMac) is in force: a self-check build with the switch on, unless the
    // harness holds it off (Defaults::setSwitchHold).
    static bool oldMachineForced();

signals:
    void cannotLoadChanged(bool cannotLoad);

private:
    StemAvailability() = default;
    void store(bool cannotLoad);

    bool m_cannotLoad = false;
};

} // namespace vellory
