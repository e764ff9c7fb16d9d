// The self-check executable: the app as the plain one makes it, with the diagnostics'
// launch runs attached first.
#include "app/running_app.h"
#include "app/app_wiring.h"
#include "app/library_claim.h"
#include "app/main_commands.h"
#include "devtools/diagnostics/install_diagnostics.h"
#include "devtools/eval/eval_run.h"
#include "devtools/eval/label_pairs_root.h"
#include "devtools/install_dev_tools.h"
#include "model/app_model.h"
#include "platform/file_mask.h"
#include "selfcheck/examples/session_examples.h"
#include "selfcheck/kit/stall_test.h"
#include "selfcheck/sessions15to17/session15_flows.h"
#include "selfcheck/sessions15to17/session16_flows.h"
#include "selfcheck/session27/session27_starter.h"
#include "selfcheck/session20/session20.h"
#include "selfcheck/session22/session22.h"
#include "selfcheck/session23/session23.h"
#include "selfcheck/sessions15to17/session17.h"
#include "selfcheck/sessions18and19/session18.h"
#include "selfcheck/sessions18and19/session19.h"
#include "selfcheck/session26/session26_flows.h"
#include "selfcheck/session24/session24_flows.h"
#include "selfcheck/session25-part1/session25_flows.h"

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
    vellory::installDiagnostics();
    vellory::installStallTest();
    vellory::installSession15Flows();
    vellory::installSession16Flows();
    vellory::installSession17();
    vellory::installSession18();
    vellory::installSession19();
    vellory::attachSession27Starter();
    vellory::installSession20();
    vellory::installSession22();
    vellory::Session23Tests::installSession23();
    vellory::installSession26();
    vellory::installSession24();
    vellory::installSession25();
    vellory::installEvalRun();
    vellory::installMarkingMode();
    vellory::AppWiring wiring(vellory::runningAppModel());
    wiring.answerHandovers(claim);
    vellory::quitWhenTheSessionEnds();
    const int code = app.exec();
    vellory::AppWiring::endProcess();
    return code;
}
