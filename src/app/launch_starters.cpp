#include "app/launch_starters.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <QHash>

namespace vellory {
namespace {

struct StarterRow
{
    QString name;
    bool selfCheckOnly;
    // Switches any one of which wakes it; none: the build alone does.
    QStringList switches;
    // Every one of these must be set too.
    QStringList alsoNeeds = {};
};

QStringList switchKeys(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

const QList<StarterRow> &starterRows()
{
    static const QList<StarterRow> table = {
        {QStringLiteral("devShots"), false, switchKeys({"devShots"}), switchKeys({"devTools"})},
        {QStringLiteral("film"), false, switchKeys({"devFilm"}), switchKeys({"devTools"})},
        {QStringLiteral("stallTest"), true, switchKeys({"devStallTest"})},
        {QStringLiteral("session16"), true, {}},
        {QStringLiteral("responseProbe"), true, switchKeys({"devStallWatch", "devResponseTest"})},
        {QStringLiteral("session17"), true, {}},
        {QStringLiteral("session18"), true, switchKeys({"devTickTest"})},
        {QStringLiteral("session19"), true,
         switchKeys({"devBuildTest", "devWarningTest", "devWarningQuitEarly", "devWarningAgain", "devResumeFrames"})},
        {QStringLiteral("session20"), true, switchKeys({"devSoundsTest"})},
        {QStringLiteral("session22"), true, switchKeys({"devWindowPlace", "devDragFirstRun", "devSettingsHold"})},
        {QStringLiteral("session23"), true,
         switchKeys({"devNamesTest", "devNamesBreak", "devNamesRepairTest", "devFinishHiddenTest", "devSortScreenTest",
               "devHowItWorksTest", "devDropBoxTest"})},
        {QStringLiteral("session24"), true, {}, {}},
        {QStringLiteral("session25"), true, switchKeys({"devSortPressTest"})},
        {QStringLiteral("session26"), true, {}, {}},
        {QStringLiteral("session27"), true, {}},
        {QStringLiteral("bugProofs"), true, switchKeys({"devBugProof"})},
    };
    return table;
}

// Starters whose every flow has its own switch: they wake only on one of those, which
// their runs attach.
bool wakesOnAttachedSwitchesOnly(const QString &name)
{
    return name == QLatin1String("session24") || name == QLatin1String("session26");
}

struct AttachedRun
{
    LaunchStarter run;
    QStringList switches;
};

QHash<QString, AttachedRun> &attachedRuns()
{
    static QHash<QString, AttachedRun> runs;
    return runs;
}

bool g_stallTestStarted = false;

// A switch is set when it holds a true value or a text (the scenes to film, the bug list).
bool switchIsSet(const QString &key, bool selfCheckBuild, const Defaults &defaults)
{
    if (!Defaults::switchReadable(key, selfCheckBuild))
        return false;
    if (defaults.boolValue(key))
        return true;
    if (key == QLatin1String("devShots"))
        return defaults.contains(key);
    // Any text names the scenes, the empty one too: the run still stages and restores.
    if (key == QLatin1String("devFilm"))
        return defaults.contains(key);
    // The settings hold's text names the page to hold; any text starts the hold.
    if (key == QLatin1String("devSettingsHold"))
        return !defaults.stringValue(key).isEmpty();
    // The bug list is never trimmed: a blank is a name, whose proof the run reports missing.
    if (key == QLatin1String("devBugProof"))
        return !defaults.stringValue(key).isEmpty();
    return false;
}

} // namespace

const QStringList &launchStarterOrder()
{
    static const QStringList names = [] {
        QStringList out;
        for (const StarterRow &row : starterRows())
            out << row.name;
        return out;
    }();
    return names;
}

bool launchStarterWakes(const QString &name, bool selfCheckBuild, const Defaults &defaults)
{
    const auto row = std::find_if(starterRows().cbegin(), starterRows().cend(), [&](const StarterRow &r) { return r.name == name; });
    if (row == starterRows().cend() || (row->selfCheckOnly && !selfCheckBuild))
        return false;
    if (name == QLatin1String("stallTest") && g_stallTestStarted)
        return false;
    for (const QString &key : row->alsoNeeds)
        if (!switchIsSet(key, selfCheckBuild, defaults))
            return false;
    QStringList switches = row->switches;
    switches += attachedRuns().value(name).switches;
    if (switches.isEmpty())
        return !wakesOnAttachedSwitchesOnly(name);
    return std::any_of(switches.cbegin(), switches.cend(),
                       [&](const QString &key) { return switchIsSet(key, selfCheckBuild, defaults); });
}

void attachLaunchRun(const QString &name, LaunchStarter run, const QStringList &extraSwitches)
{
    attachedRuns().insert(name, {std::move(run), extraSwitches});
}

void registerLaunchStarters()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const QString &name : launchStarterOrder())
        addLaunchStarter(name, [name](AppModel *model) {
            if (!launchStarterWakes(name, isSelfCheckBuild(), Defaults::shared()))
                return;
            if (name == QLatin1String("stallTest"))
                g_stallTestStarted = true;
            if (const LaunchStarter &run = attachedRuns().value(name).run)
                run(model);
        });
}

} // namespace vellory
