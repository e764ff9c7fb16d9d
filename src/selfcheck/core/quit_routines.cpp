/*
 * Ends a self-check run by noting the tally and then asking the application to quit. What is done
 * arrives as a set of steps, while the waits and their order are fixed here, so the same ending
 * can run with other actions than the real ones. The longer ending outlasts its own quit request:
 * if the process is still there afterwards, it saves and then ends the process itself.
 */
#include "app/running_app.h"
#include "selfcheck/core/quit_routines.h"

#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/import/import_model.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/verdict_lines.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <cstdio>
#include <cstdlib>

namespace vellory {
namespace {

void noteTallyAndTerminate(const QuitSteps &steps)
{
    // The tally goes out before the quit, since the process may end before anything later runs.
    harnessNote(tallyLine(verdictTally()));
    if (steps.terminate)
        steps.terminate();
}

} // namespace

void putSheetsDown()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible() && dialog->windowType() == Qt::Sheet)
            dialog->hide();
}

// The save step holds `app` by reference, so the model must outlive the returned steps.
QuitSteps appQuitSteps(AppModel &app)
{
    return {
        [] {
            putSheetsDown();
            QCoreApplication::quit();
        },
        [&app] { app.listener().saveAllNow(); },
        [] {
            // std::_Exit flushes no stdio buffers, so without these calls the last printed lines
            // could be lost.
            std::fflush(stdout);
            std::fflush(stderr);
            std::_Exit(0);
        },
    };
}

QCoro::Task<> quitAfterASecond(QuitSteps steps)
{
    co_await pause(1000);
    noteTallyAndTerminate(steps);
}

QCoro::Task<> quitAfterASecond() { return quitAfterASecond(appQuitSteps(runningAppModel())); }

QCoro::Task<> quitAfterFlow(AppModel &app, QuitSteps steps)
{
    co_await pause(1000);
    app.navigation().setShowingWhatHappened(false);
    app.importModel().setShowingImport(false);
    co_await pause(600);
    noteTallyAndTerminate(steps);
    co_await pause(4000);
    // Saving must come first: the real exit step runs no destructors.
    if (steps.saveAll)
        steps.saveAll();
    if (steps.exit)
        steps.exit();
}

QCoro::Task<> quitAfterFlow(AppModel &app) { return quitAfterFlow(app, appQuitSteps(app)); }

} // namespace vellory
