#include "selfcheck/session27/build_drivers.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/session27/build_flow_probes.h"
#include "songs/songs_model.h"
#include "ui/design/tokens/interface_scale.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace vellory {
namespace {

constexpr double kGreetingWaitSeconds = 40;
constexpr double kBuildingWaitSeconds = 20;

const QStringList &setAsideDataNames()
{
    static const QStringList names{QStringLiteral("sources.json"),       QStringLiteral("Imported"),
                                   QStringLiteral("No Voice Memos"),     QStringLiteral("eval"),
                                   QStringLiteral("dupes.json"),         QStringLiteral("deletedplaces.json"),
                                   QStringLiteral("applenotes.json"),    QStringLiteral("marks.json"),
                                   // the kept copy of the Voice Memos list: what the folder holds, nothing a build made
                                   QStringLiteral("voicememoslist.json")};
    return names;
}

void startRealLoad(AppModel &app) { loadLibraryTask(app); }

} // namespace

QCoro::Task<bool> bringToFirstBuild(AppModel &app, std::function<void(AppModel &)> startLoad)
{
    const QPointer<AppModel> alive(&app);
    // The launch's window takes its size a little after the greeting shows; on Auto that lays
    // the screens out again, and a click aimed before it lands where a control stood.
    const auto atRest = [&] {
        const auto *window = qobject_cast<const MainWindow *>(mainWindowForTests());
        return alive && app.screen() == Screen::greeting && (!window || window->frameSettled()) &&
               InterfaceScale::shared().settled();
    };
    co_await waitUntil(kGreetingWaitSeconds, atRest);
    if (!atRest())
        co_return false;
    if (startLoad)
        startLoad(app);
    else
        startRealLoad(app);
    const bool building =
        co_await waitUntil(kBuildingWaitSeconds, [&] { return alive && app.screen() == Screen::sorting; });
    co_return alive && building;
}

QStringList dataFolderNamesIn(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !QFileInfo(folder).isReadable())
        return {};
    QStringList names;
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QLatin1Char('.')) || setAsideDataNames().contains(name))
            continue;
        names << name;
    }
    std::sort(names.begin(), names.end());
    return names;
}

QStringList dataFolderNames() { return dataFolderNamesIn(QFileInfo(SongsModel::sortFileURL()).absolutePath()); }

} // namespace vellory
