#include "devtools/install_dev_tools.h"

#include "app/launch_starters.h"
#include "app/main_commands.h"
#include "devtools/devmode/dev_menu.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/film/film_run.h"
#include "devtools/launch_examples.h"
#include "model/launch_examples_hook.h"

namespace vellory {

void installDevTools()
{
    MainCommands::setMoreRows(devToolsRows);
    installSelectionClickMonitor();
    attachLaunchRun(QStringLiteral("devShots"), startDevShots);
    attachLaunchRun(QStringLiteral("film"), startFilmRun);
    setLaunchExamples([](AppModel &model) {
        runLinkAndWrappedExamples(model);
        runLaunchExamples(model);
    });
}

} // namespace vellory
