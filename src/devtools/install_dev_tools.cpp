#include "devtools/install_dev_tools.h"

#include "analysis/connections/strays.h"
#include "app/launch_starters.h"
#include "app/main_commands.h"
#include "devtools/devmode/dev_menu.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/devmode/session_shots.h"
#include "devtools/film/film_run.h"
#include "devtools/launch_examples.h"
#include "model/recentlydeleted/deleted_warning.h"
#include "model/launch_examples_hook.h"
#include "model/study/export_actions.h"
#include "songs/sort_examples.h"

namespace vellory {

void installDevTools()
{
    MainCommands::setMoreRows(devToolsMenuRows);
    installSelectionClickMonitor();
    attachLaunchRun(QStringLiteral("devShots"), startDevShots);
    // The later screens' shots join the screenshot run's list after its own.
    DevShots::addShots(DevShots::laterShots);
    attachLaunchRun(QStringLiteral("film"), startFilmRun);
    setLaunchExamples([](AppModel &model) {
        // The model's own lines first, then the developer tools' two lists, then the checks
        // of the other sides in the background.
        runExportSelfChecks(model, sortExamplesHold());
        straySelfChecks();
        writeExampleLines({{"Self test. recently deleted warning examples hold: %{bool,public}d", deletedWarningExamplesHold},
                           {"Self test. rescue text examples hold: %{bool,public}d", rescueTextExamplesHold}});
        runLinkAndWrappedExamples(model);
        runLaunchExamples(model);
        runExampleChecks();
    });
}

} // namespace vellory
