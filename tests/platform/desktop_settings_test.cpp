// The desktop preferences the interface follows, and what happens when nobody answers.
#include "platform/desktop_settings.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vellory {
namespace {

// DesktopSettings::shared() is one object for the whole process, so a reader set in one test would
// go on answering in the next. TearDown clears it after each test, also when an assertion ended
// that test early.
class DesktopSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { DesktopSettings::shared().setReader(nullptr); }

    FixedSettingsReader *useFixed()
    {
        auto reader = std::make_unique<FixedSettingsReader>();
        // Taken before the move, which leaves the unique_ptr empty. The settings own the reader
        // from then on, so this pointer serves only until the reader is replaced, at the latest in
        // TearDown.
        FixedSettingsReader *raw = reader.get();
        DesktopSettings::shared().setReader(std::move(reader));
        return raw;
    }
};

TEST_F(DesktopSettingsTest, TheColourSchemeBecomesADarkPreferenceOnlyWhenOneIsStated)
{
    FixedSettingsReader *reader = useFixed();
    struct Case
    {
        std::optional<uint> scheme;
        std::optional<bool> prefersDark;
    };
    // Only 1 and 2 state a preference. 0 and the unknown 7 give nullopt, not false, so "not
    // stated" stays distinct from "light".
    const Case cases[] = {{std::nullopt, std::nullopt}, {0u, std::nullopt}, {1u, true}, {2u, false}, {7u, std::nullopt}};
    for (const Case &c : cases) {
        reader->setColourScheme(c.scheme);
        EXPECT_EQ(DesktopSettings::shared().prefersDark(), c.prefersDark);
    }
}

TEST_F(DesktopSettingsTest, MotionStaysOnUnlessTheDesktopAsksForLess)
{
    FixedSettingsReader *reader = useFixed();
    EXPECT_FALSE(DesktopSettings::shared().reduceMotion());
    QSignalSpy changed(&DesktopSettings::shared(), &DesktopSettings::changed);
    reader->setReducedMotion(true);
    EXPECT_TRUE(DesktopSettings::shared().reduceMotion());
    reader->setReducedMotion(true); // the same answer again tells nobody
    reader->setReducedMotion(false);
    EXPECT_FALSE(DesktopSettings::shared().reduceMotion());
    // False to true is one change and true to false the other; the repeated true adds none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DesktopSettingsTest, WithoutASessionBusThePortalReaderAnswersNothing)
{
    // Tests run with no desktop portal: the reader must come back at once with no answer.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vellory-test-bus");
    // Qt opens the session bus once per process and keeps it, so the false address works only if
    // nothing asked for the bus before.
    const bool connected = QDBusConnection::sessionBus().isConnected();
    if (connected) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
        GTEST_SKIP() << "a session bus was already open in this process; the portal could answer";
    }
    PortalSettingsReader reader;
    EXPECT_EQ(reader.colourScheme(), std::nullopt);
    EXPECT_EQ(reader.reducedMotion(), std::nullopt);
    qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}

} // namespace
} // namespace vellory
