// The plain executable: the app with the developer tools of every build attached (they
// stay dormant unless devTools is set) and the self-check examples lists (exportSelfTest).
#include "app/running_app.h"
#include "app/app_wiring.h"
#include "app/library_claim.h"
#include "app/main_commands.h"
#include "devtools/install_dev_tools.h"
#include "model/app_model.h"
#include "platform/file_mask.h"
#include "selfcheck/examples/session_examples.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // Before anything of the app's own is made, Qt's and the lock's included.
    vellory::makeOwnFilesPrivate();
    QApplication app(argc, argv);
    // Named before any window, a message of the claim's included, so each is known as the app's.
    vellory::AppWiring::nameApplication();
    // Before anything is written: a later start over the same library hands over and ends.
    vellory::LibraryClaim claim;
    if (const std::optional<int> ended = claim.startOrHandOver())
        return *ended;
    vellory::AppWiring::prepareProcess();
    vellory::installDevTools();
    vellory::installSelfCheckExamples();
    vellory::AppWiring wiring(vellory::runningAppModel());
    wiring.answerHandovers(claim);
    vellory::quitWhenTheSessionEnds();
    const int code = app.exec();
    vellory::AppWiring::endProcess();
    return code;
}
