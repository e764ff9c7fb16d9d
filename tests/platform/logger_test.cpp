/*
 * Checks the text that log formats render to and how a live LogCapture collects what appLogger()
 * writes. The format table renders its rows first and then compares them one by one, naming the
 * row that differs. The capture tests share one logger, so a capture has to exist before the lines
 * it is asked about are logged.
 */
#include "platform/logger.h"

#include <gtest/gtest.h>
#include <thread>

namespace vellory {
namespace {

struct FormatCase
{
    const char *name;
    QString rendered;
    QString expected;
};

TEST(Logger, RendersTheFormatsLogLinesAreWrittenIn)
{
    // 2.25 is exact in binary, so "%.1f" meets a true tie and rounds to the even digit, 2.2. A
    // star takes its precision from the argument before the value: {1, 2.25, 3L} spends two
    // arguments on the first conversion and leaves 3 for the next.
    const FormatCase cases[] = {
        {"public string", renderLogFormat("Could not save %{public}s: %{public}s", {"notes.json", "disk full"}),
         "Could not save notes.json: disk full"},
        {"long integer", renderLogFormat("Scan ok. %{public}ld files", {42L}), "Scan ok. 42 files"},
        {"bool annotation", renderLogFormat("startFolderAccess: %{bool,public}d", {true}),
         "startFolderAccess: true"},
        {"bool false from int", renderLogFormat("%{bool,public}d", {0}), "false"},
        {"precision", renderLogFormat("took %{public}.1f s", {2.25}), "took 2.2 s"},
        {"object", renderLogFormat("url %{public}@", {QStringLiteral("/a b")}), "url /a b"},
        {"private hidden", renderLogFormat("user %{private}s", {"secret"}), "user <private>"},
        {"percent literal", renderLogFormat("100%% done %d", {3}), "100% done 3"},
        {"plain conversions", renderLogFormat("%s=%d %u %zu", {"n", -1, 7u, std::size_t(9)}), "n=-1 7 9"},
        {"int for float", renderLogFormat("%{public}.2f", {3}), "3.00"},
        {"precision from the arguments", renderLogFormat("in %{public}.*f s after %{public}ld", {1, 2.25, 3L}),
         "in 2.2 s after 3"},
        {"missing argument", renderLogFormat("a %{public}s b %{public}s", {"x"}), "a x b <missing>"},
        {"unicode text", renderLogFormat("%{public}s", {QStringLiteral("Café ☕")}), QStringLiteral("Café ☕")},
        {"width on text", renderLogFormat("[%5s]", {"ab"}), "[   ab]"},
        {"dangling percent", renderLogFormat("50%", {}), "50%"},
        {"star precision", renderLogFormat("bpm %{public}.*f tempo %{public}.*f", {1, 120.04, 2, 0.5}), "bpm 120.0 tempo 0.50"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.rendered, c.expected) << c.name;
}

TEST(Logger, AppLoggerUsesBundleIdentifierAndAccessCategory)
{
    EXPECT_EQ(appLogger().subsystem(), QStringLiteral("local.vellory.Vellory"));
    EXPECT_EQ(appLogger().category(), QStringLiteral("access"));
}

TEST(Logger, CaptureSeesLinesWithLevelsFromAnyThread)
{
    LogCapture capture;
    appLogger().error("Could not read %{public}s", "a.json");
    std::thread t([] { appLogger().info("from %{public}s", "worker"); });
    // Joining first puts the worker's line in the capture before it is read; the error was logged
    // before the thread began, so it is entry 0.
    t.join();
    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].level, LogLevel::Error);
    EXPECT_EQ(entries[0].text, QStringLiteral("Could not read a.json"));
    EXPECT_TRUE(capture.contains(QStringLiteral("from worker")));
}

TEST(Logger, CaptureStopsWhenDestroyed)
{
    auto outer = std::make_unique<LogCapture>();
    {
        // While both captures live, each receives "one"; leaving this scope ends inner alone, so
        // "two" still reaches outer.
        LogCapture inner;
        appLogger().log("one");
        EXPECT_EQ(inner.lines(), QStringList{QStringLiteral("one")});
    }
    appLogger().log("two");
    EXPECT_EQ(outer->lines(), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
}

} // namespace
} // namespace vellory
