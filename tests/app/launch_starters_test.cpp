// Which developer and self-check starters wake, by build and switches.
#include "app/launch_starters.h"
#include "platform/defaults.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Returns the names of the starters that would wake for one build kind and one set of switches, by
// asking launchStarterWakes about each name in launchStarterOrder. The result keeps that order,
// and both tests below read their answers from it.
QStringList woken(bool selfCheck, const QStringList &arguments)
{
    // These defaults are one shared object, so they are reset before the switches go in and again
    // before returning; otherwise one case's settings could carry over into the next.
    Defaults &defaults = Defaults::shared();
    defaults.resetForTests();
    // The program name goes first, as in a real argument list, so callers pass only switches and
    // their values.
    defaults.setLaunchArguments(QStringList{QStringLiteral("vellory")} + arguments);
    QStringList out;
    for (const QString &name : launchStarterOrder())
        if (launchStarterWakes(name, selfCheck, defaults))
            out << name;
    defaults.resetForTests();
    return out;
}

TEST(LaunchStarters, WakeByBuildAndSwitch)
{
    // Switches and values alternate. Neither -devSettingsHold nor -devStallWatch is here, which is
    // why the last row expects no session22.
    const QStringList everything{"-devTools", "YES",        "-devShots",    "YES", "-devFilm", "intro,home",
                                 "-devStallTest", "YES",     "-devTickTest", "YES", "-devBugProof", "a,b",
                                 "-devResponseTest", "YES",  "-devNamesTest", "YES"};
    const struct
    {
        const char *name;
        bool selfCheck;
        QStringList arguments;
        // Lists compare by order as well as content, so names must stand in launch order:
        // responseProbe comes between session16 and session17.
        QStringList wakes;
    } cases[] = {
        {"an ordinary build with no switch", false, {}, {}},
        {"an ordinary build wakes only the developer two", false, everything, {"devShots", "film"}},
        {"shots and film need the developer tools", false, {"-devShots", "YES", "-devFilm", "intro"}, {}},
        // The run still waits, stages, puts the settings back and notes that it is done.
        {"a blank film list still starts the run", false, {"-devTools", "YES", "-devFilm", " "}, {"film"}},
        {"the self-check build alone starts its base runs", true, {}, {"session16", "session17", "session27"}},
        {"a blank bug list still runs: a blank is a name", true, {"-devBugProof", " "},
         {"session16", "session17", "session27", "bugProofs"}},
        // The hold names a page: any text wakes the session, and nothing in an ordinary build.
        {"a settings hold of any text wakes session 22", true, {"-devSettingsHold", "about"},
         {"session16", "session17", "session22", "session27"}},
        {"a settings hold of other words too", true, {"-devSettingsHold", "no such page"},
         {"session16", "session17", "session22", "session27"}},
        {"a settings hold in an ordinary build", false, {"-devSettingsHold", "about"}, {}},
        {"the stall watch alone wakes the response starter", true, {"-devStallWatch", "YES"},
         {"session16", "responseProbe", "session17", "session27"}},
        {"every switch in the self-check build", true, everything,
         {"devShots", "film", "stallTest", "session16", "responseProbe", "session17", "session18", "session23",
          "session27", "bugProofs"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(woken(c.selfCheck, c.arguments), c.wakes) << c.name;
}

// The attached switch is named without its dash but passed with one. Nothing here detaches
// session24, yet the table above stays true in either test order because no row passes
// devTestFlowA.
TEST(LaunchStarters, AnAttachedRunAddsItsOwnSwitches)
{
    attachLaunchRun(QStringLiteral("session24"), [](AppModel *) {}, {QStringLiteral("devTestFlowA")});
    EXPECT_FALSE(woken(true, {}).contains(QStringLiteral("session24")));
    // Checked with contains, since the self-check build's base runs wake too.
    EXPECT_TRUE(woken(true, {"-devTestFlowA", "YES"}).contains(QStringLiteral("session24")));
    EXPECT_FALSE(woken(false, {"-devTestFlowA", "YES"}).contains(QStringLiteral("session24")));
}

} // namespace
} // namespace vellory
