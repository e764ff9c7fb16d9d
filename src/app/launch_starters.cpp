#include "app/launch_starters.h"

#include "platform/app_identity.h"
#include "platform/defaults.h"

#include <QHash>

namespace vellory {
namespace {

struct Row
{
    QString name;
    bool selfCheckOnly;
    // Switches any one of which wakes it; none: the build alone does.
    QStringList switches;
    // Every one of these must be set too.
    QStringList alsoNeeds = {};
};

QStringList keys(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *name : names)
        out << QString::fromLatin1(name);
    return out;
}

const QList<Row> &rows()
{
    static const QList<Row> table = {
        {QStringLiteral("devShots"), false, keys({"devShots"}), keys({"devTools"})},
        {QStringLiteral("film"), false, keys({"devFilm"}), keys({"devTools"})},
        {QStringLiteral("stallTest"), true, keys({"devStallTest"})},
        {QStringLiteral("session16"), true, {}},
        {QStringLiteral("responseProbe"), true, keys({"devStallWatch", "devResponseTest"})},
        {QStringLiteral("session17"), true, {}},
        {QStringLiteral("session18"), true, keys({"devTickTest"})},
        {QStringLiteral("session19"), true,
         keys({"devBuildTest", "devWarningTest", "devWarningQuitEarly", "devWarningAgain", "devResumeFrames"})},
        {QStringLiteral("session20"), true, keys({"devSoundsTest"})},
        {QStringLiteral("session22"), true, keys({"devWindowPlace", "devDragFirstRun", "devSettingsHold"})},
        {QStringLiteral("session23"), true,
         keys({"devNamesTest", "devNamesBreak", "devNamesRepairTest", "devFinishHiddenTest", "devSortScreenTest",
               "devHowItWorksTest", "devDropBoxTest"})},
        {QStringLiteral("session24"), true, {}, {}},
        {QStringLiteral("session25"), true, keys({"devSortPressTest"})},
        {QStringLiteral("session26"), true, {}, {}},
        {QStringLiteral("session27"), true, {}},
        {QStringLiteral("bugProofs"), true, keys({"devBugProof"})},
    };
    return table;
}

// Starters whose every flow has its own switch: they wake only on one of those, which
// their runs attach.
bool wakesOnAttachedSwitchesOnly(const QString &name)
{
    return name == QLatin1String("session24") || name == QLatin1String("session26");
}

struct Attached
{
    LaunchStarter run;
    QStringList switches;
};

QHash<QString, Attached> &attached()
{
    static QHash<QString, Attached> runs;
    return runs;
}

bool g_stallTestStarted = false;

// A switch is set when it holds a true value or a text (the scenes to film, the bug list).
bool isSet(const QString &key, bool selfCheckBuild, const Defaults &defaults)
{
    if (!Defaults::switchReadable(key, selfCheckBuild))
        return false;
    if (defaults.boolValue(key))
        return true;
    if (key == QLatin1String("devShots"))
        return defaults.contains(key);
    if (key == QLatin1String("devFilm") || key == QLatin1String("devBugProof"))
        return !defaults.stringValue(key).trimmed().isEmpty();
    return false;
}

} // namespace

const QStringList &launchStarterOrder()
{
    static const QStringList names = [] {
        QStringList out;
        for (const Row &row : rows())
            out << row.name;
        return out;
    }();
    return names;
}

bool launchStarterWakes(const QString &name, bool selfCheckBuild, const Defaults &defaults)
{
    const auto row = std::find_if(rows().cbegin(), rows().cend(), [&](const Row &r) { return r.name == name; });
    if (row == rows().cend() || (row->selfCheckOnly && !selfCheckBuild))
        return false;
    if (name == QLatin1String("stallTest") && g_stallTestStarted)
        return false;
    for (const QString &key : row->alsoNeeds)
        if (!isSet(key, selfCheckBuild, defaults))
            return false;
    QStringList switches = row->switches;
    switches += attached().value(name).switches;
    if (switches.isEmpty())
        return !wakesOnAttachedSwitchesOnly(name);
    return std::any_of(switches.cbegin(), switches.cend(),
                       [&](const QString &key) { return isSet(key, selfCheckBuild, defaults); });
}

void attachLaunchRun(const QString &name, LaunchStarter run, const QStringList &extraSwitches)
{
    attached().insert(name, {std::move(run), extraSwitches});
}

void registerLaunchStarters()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    for (const QString &name : launchStarterOrder())
        addLaunchStarter(name, [name](ShellModel *model) {
            if (!launchStarterWakes(name, isSelfCheckBuild(), Defaults::shared()))
                return;
            if (name == QLatin1String("stallTest"))
                g_stallTestStarted = true;
            if (const LaunchStarter &run = attached().value(name).run)
                run(model);
        });
}

} // namespace vellory
