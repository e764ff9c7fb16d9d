#include <QProcess>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// The application's end waits for the work still on our own pool, as it does for Qt's: a job
// left running would read what the ending frees.
TEST(WorkPool, TheApplicationsEndWaitsForTheWorkStillOnIt)
{
    QProcess probe;
    probe.start(QStringLiteral(VELLORY_WORK_POOL_END_PROBE), QStringList());
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_EQ(probe.readAllStandardOutput().toStdString(), "job done\nended\n");
}

} // namespace
} // namespace vellory
