#include "devtools/install_dev_tools.h"

#include "analysis/connections/strays.h"
#include "app/launch_starters.h"
#include "app/main_commands.h"
#include "app/main_window.h"
#include "devtools/devmode/dev_menu.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/devmode/session_shots.h"
#include "devtools/film/film_run.h"
#include "devtools/launch_examples.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/launch_examples_hook.h"
#include "model/study/export_actions.h"
#include "platform/logger.h"
#include "songs/sort_examples.h"
#include "ui/design/tokens/interface_scale.h"

#include <QApplication>
#include <QElapsedTimer>
#include <memory>
#include <QTimer>

namespace vellory {

namespace {

// The library can finish loading before the main window has its restored frame, while the
// scale still follows a passing width; sizes judged then are a passing window's.
bool mainWindowSettled()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *main = qobject_cast<MainWindow *>(window))
            return main->isVisible() && main->frameSettled() &&
                   InterfaceScale::shared().value() == InterfaceScale::shared().targetScale();
    return false;
}

// Runs `examples` once the main window has settled, looking every 50 ms; a window that never
// shows (a run without one) has them run after 15 s all the same.
void onceSettled(AppModel &model, std::function<void()> examples)
{
    constexpr qint64 kLongestWaitMs = 15000;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()) || mainWindowSettled()) {
        examples();
        return;
    }
    auto *look = new QTimer(&model);
    look->setInterval(50);
    auto waited = std::make_shared<QElapsedTimer>();
    waited->start();
    QObject::connect(look, &QTimer::timeout, look, [look, waited, examples = std::move(examples)] {
        const bool settled = mainWindowSettled();
        if (!settled && waited->elapsed() < kLongestWaitMs)
            return;
        if (!settled)
            appLogger().log("Self test. the main window had not settled: the examples run on it as it is");
        look->stop();
        look->deleteLater();
        examples();
    });
    look->start();
}

} // namespace

void installDevTools()
{
    MainCommands::setMoreRows(devToolsMenuRows);
    installSelectionClickMonitor();
    attachLaunchRun(QStringLiteral("devShots"), startDevShots);
    // The later screens' shots join the screenshot run's list after its own.
    DevShots::addShots(DevShots::laterShots);
    attachLaunchRun(QStringLiteral("film"), startFilmRun);
    setLaunchExamples([](AppModel &model) {
        // Several examples judge sizes at the settled scale: they run on the settled window.
        onceSettled(model, [&model] {
            // The model's own lines first, then the developer tools' two lists.
            runExportSelfChecks(model, sortExamplesHold());
            straySelfChecks();
            appLogger().log("Self test. recently deleted warning examples hold: %{bool,public}d", deletedWarningExamplesHold());
            appLogger().log("Self test. rescue text examples hold: %{bool,public}d", rescueTextExamplesHold());
            runLinkAndWrappedExamples(model);
            runLaunchExamples(model);
        });
    });
}

} // namespace vellory
