#pragma once
// A machine that is never busy, on battery or hot: tests of the listening gate decide
// through the gate's own hooks when it holds.
#include "platform/system_state.h"

namespace vellory::test {

class QuietMachine : public SystemStateReader
{
public:
    std::optional<HostTicks> hostTicks() override { return std::nullopt; }
    OwnTime ownTime() override { return {}; }
    BatteryState batteryState() override { return {}; }
    ThermalState thermalState() override { return ThermalState::Nominal; }
    bool powerSaver() override { return false; }
};

// Never keeps the machine awake.
struct NoSleepHold : SleepHold
{
    void begin(const QString &) override {}
    void end() override {}
    bool held() const override { return false; }
};

} // namespace vellory::test
