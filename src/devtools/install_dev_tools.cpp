#include "devtools/install_dev_tools.h"

#include "app/launch_starters.h"
#include "app/main_commands.h"
#include "devtools/devmode/dev_menu.h"
#include "devtools/devmode/dev_shots.h"
#include "devtools/film/film_run.h"

namespace vellory {

void installDevTools()
{
    MainCommands::setMoreRows(devToolsRows);
    installSelectionClickMonitor();
    attachLaunchRun(QStringLiteral("devShots"), startDevShots);
    attachLaunchRun(QStringLiteral("film"), startFilmRun);
}

} // namespace vellory
