// Whether stems can be used: reports from any thread land on the main thread, and
// observers hear only real changes.
#include "platform/defaults.h"
#include "platform/stem_availability.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QThread>
#include <thread>
#include <gtest/gtest.h>

namespace vellory {
namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

TEST(StemAvailability, AFailedLoadMakesStemsUnavailableAndRepeatsTellNobody)
{
    StemAvailability &stems = StemAvailability::shared();
    StemAvailability::report(false);
    settle();
    EXPECT_TRUE(StemAvailability::isAvailable());
    QSignalSpy told(&stems, &StemAvailability::cannotLoadChanged);
    std::thread loader([] {
        StemAvailability::report(true);
        StemAvailability::report(true);
    });
    loader.join();
    EXPECT_EQ(told.count(), 0); // stored on the main thread, later
    settle();
    EXPECT_EQ(told.count(), 1);
    EXPECT_FALSE(StemAvailability::isAvailable());
    StemAvailability::report(false);
    settle();
    EXPECT_TRUE(StemAvailability::isAvailable());
}

TEST(StemAvailability, TheOldMachineSwitchIsReadOnlyInTheSelfCheckBuild)
{
    // The test programs carry the normal bundle identifier.
    Defaults::shared().setValue(QStringLiteral("devOldMac"), true);
    EXPECT_FALSE(StemAvailability::oldMachineForced());
    Defaults::shared().remove(QStringLiteral("devOldMac"));
}

} // namespace
} // namespace vellory
