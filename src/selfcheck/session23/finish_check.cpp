/*
 * Watches a first run finish while the app's windows are hidden and the computer is made to look
 * busy, then brings the window forward and checks that the finished screen is already drawn.
 * session23FinishHiddenTest gets to the building screen, by an import if asked, hides the windows,
 * forces the busy state on the shared DeepPassGate and polls until the build is done or time runs
 * out. From there it either reports the old behaviour or goes through the checks, noting each one.
 * The small functions above it hold the wording and the old way's arithmetic. Switches read from
 * the defaults choose the path.
 */
#include "selfcheck/session23/finish_check.h"

#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/listener.h"
#include "app/not_available.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/switch_on.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session23/session23_pieces.h"
#include "songs/songs_model.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <optional>

namespace vellory::Session23Tests {
namespace {

QString finishBool(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Out of sight here: no window of the app is shown.
bool appOutOfSight()
{
    // In Qt a minimised window still counts as visible, so only hidden windows pass. With no
    // top-level widgets at all the answer is true.
    for (const QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            return false;
    return true;
}

// Qt gives null when no window of this app has the keyboard focus.
bool appInFront() { return QApplication::activeWindow() != nullptr; }

// Hides rather than closes, so the main window is still there to be brought forward later.
void hideAppWindows()
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible())
            top->hide();
}

QString frontAppSkip()
{
    return QStringLiteral("and behind another app skipped: ") +
           notAvailableHere(QStringLiteral("Putting another application in front"),
                            QStringLiteral("no other application can be brought forward from here"));
}

} // namespace

bool oldFinishWaitOn() { return listenerOldFinishWait(); }

// One decimal: 2.34 reads "2.3". A value of -1.0 means the last memo was not known to be heard.
QString finishCameText(double after, int forcedWaits)
{
    return QStringLiteral("the finish came ") + QString::asprintf("%.1f", after) +
           QStringLiteral(" s after the last memo was heard, with the computer busy from then on (the wait was asked ") +
           QString::number(forcedWaits) + QStringLiteral(" times)");
}

// The ring as the old rules showed it: a fraction of 0.97 gives 97, but once each memo is heard it
// jumps to 100 whatever the fraction, even with the build unfinished.
double oldWayRing(bool buildDone, double fraction, bool everyHeard)
{
    if (buildDone)
        return 100;
    return 100 * std::max(fraction, everyHeard ? 1.0 : 0.0);
}

// The ring is cut the way it is shown, so 99.9 reads 99 and is not stuck. Stuck means a shown 100
// while the build was still not done.
bool oldWayStuck(double ring, bool doneAtEnd) { return qint64(std::trunc(ring)) == 100 && !doneAtEnd; }

QCoro::Task<bool> session23FinishHiddenTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QStringList notes;
    bool holds = true;
    Defaults &defaults = Defaults::shared();
    const bool byImport = selfCheckSwitchOn(QStringLiteral("devFinishByImport"));
    const bool minimised = selfCheckSwitchOn(QStringLiteral("devFinishMini"));
    const bool leaving = selfCheckSwitchOn(QStringLiteral("devFinishLeaving"));

    // This way starts from the greeting, turns it down and imports a folder into the empty Home,
    // so the first run is begun by the import.
    if (byImport) {
        QCoro::Task<bool> waiting11 = waitUntil(40, [&] { return app && app->screen() == Screen::greeting; });
        co_await std::move(waiting11);
        const QString folder = defaults.stringValue(QStringLiteral("devImportFolder"));
        if (!app || app->screen() != Screen::greeting || folder.isEmpty()) {
            harnessNote(QStringLiteral("Finish test: the greeting never showed, or no -devImportFolder. Holds: false"));
            co_return false;
        }
        app->greetingNotNow();
        QCoro::Task<bool> waiting12 = waitUntil(3, [&] { return app && app->screen() == Screen::songs; });
        co_await std::move(waiting12);
        if (!app)
            co_return false;
        // Read before the import, to be compared with the number of memos found after it.
        const int waitingBefore = app->count();
        const QString path = QFileInfo(folder).absoluteFilePath();
        const QString sourceName = QStringLiteral("Named");
        co_await app->importModel().addImportFolder(path, sourceName, false);
        // The same folder is dropped on the window only if adding it did not already lead to the
        // building screen, so a run that has started is not given it twice.
        if (app && app->screen() != Screen::sorting)
            app->windows().takeDrop({path}, std::nullopt);
        QCoro::Task<bool> waiting13 = waitUntil(60, [&] { return app && app->screen() == Screen::sorting; });
        co_await std::move(waiting13);
        if (!app)
            co_return false;
        const qsizetype found = app->songs().allMemos().size();
        noteCheck(QStringLiteral("the first run was started from an empty Home: Not now (") + QString::number(waitingBefore) +
                      QStringLiteral(" memos waiting), then a folder imported there, which sorted all ") +
                      QString::number(found) + QStringLiteral(" and put the building screen up"),
                  app->screen() == Screen::sorting && waitingBefore < found, notes, holds);
    }

    // Both ways meet here. At most 480 rounds of 250 ms, two minutes of pauses; after an import
    // that worked the loop ends at once.
    for (int round = 0; round < 480 && app && app->screen() != Screen::sorting; ++round)
        co_await pause(250);
    QPointer<QWidget> window = mainWindowForTests();
    if (!app || app->screen() != Screen::sorting || !window) {
        harnessNote(QStringLiteral("Finish test: the building screen never showed. Holds: false"));
        co_return false;
    }

    // Out of sight: every window of the app hidden. Nothing minimises without a window
    // manager, so the minimised way is noted skipped and the app is hidden all the same.
    const qsizetype historyMark = app->screenHistory().size();
    if (minimised)
        notes << QStringLiteral("minimised skipped: ") +
                     notAvailableHere(QStringLiteral("Minimising the window"),
                                      QStringLiteral("without a window manager nothing minimises"));
    hideAppWindows();
    co_await pause(900);
    if (!app)
        co_return false;
    noteCheck(QStringLiteral("hidden (") + finishBool(appOutOfSight()) + QStringLiteral(")"), appOutOfSight(), notes, holds);
    notes << frontAppSkip();

    FirstRunModel &firstRun = app->firstRun();
    // Puts up the question about leaving, so that the finish has something to clear away; the
    // check further down expects it gone.
    if (leaving)
        firstRun.setLeavingBuild(true);

    DeepPassGate &gate = DeepPassGate::shared();
    // The gate is shared by the whole app, so each way out after this line sets the rule back to
    // null. A new early return has to do the same, or the computer would go on looking busy after
    // the test.
    gate.forcedBusy = finishForcedBusyRule(*app);
    Clock &clock = Clock::shared();
    std::optional<qint64> heardAllAt;
    bool everInFront = false;
    const double limit = defaults.doubleValue(QStringLiteral("devFinishLimit"));
    // At most 24000 rounds of 50 ms, 20 minutes of pauses. The build being done is looked at
    // first, so a finish ends the loop before anything else is recorded in that round.
    for (int round = 0; round < 24000 && app; ++round) {
        if (app->firstRun().buildDone())
            break;
        // Stamped once, at the first look that finds all memos heard; later rounds leave it alone,
        // since the finish is timed from it.
        if (!heardAllAt && everyMemoHeard(app->listener().raw()))
            heardAllAt = clock.elapsedMs();
        // Once true it stays true, so coming to the front for one look is enough to fail the check
        // later.
        everInFront = everInFront || appInFront();
        // The limit is in seconds and the clock in milliseconds: a limit of 90 stops the loop once
        // more than 90000 ms have passed since the last memo was heard. Zero or less means no such
        // stop.
        if (limit > 0 && heardAllAt && double(clock.elapsedMs() - *heardAllAt) > limit * 1000)
            break;
        co_await pause(50);
    }
    if (!app) {
        gate.forcedBusy = nullptr;
        co_return false;
    }
    const qint64 now = clock.elapsedMs();
    // The last memo and the finish can both fall between two looks, leaving no stamp. The finish
    // then counts as coming 0 seconds after.
    if (!heardAllAt && firstRun.buildDone())
        heardAllAt = now;
    const double after = heardAllAt ? double(now - *heardAllAt) / 1000.0 : -1;
    const bool unwired = selfCheckSwitchOn(QStringLiteral("devOldFinishUnwired"));

    // The verdict is turned round here: the run succeeds when the old behaviour shows, that is,
    // when the ring is stuck at 100 and Show me is not found on the first frame.
    if (unwired || oldFinishWaitOn()) {
        const ListenProgress progress = app->listener().progress();
        const double ring = oldWayRing(firstRun.buildDone(), progress.fraction, everyMemoHeard(app->listener().raw()));
        // The ring and this flag are taken before the pause and the frame measurement, so anything
        // that changes during those does not alter the stuck verdict.
        const bool doneAtEnd = firstRun.buildDone();
        co_await pause(500);
        const FirstFrame f = co_await measureFirstFrame(window, false);
        if (!app) {
            gate.forcedBusy = nullptr;
            co_return false;
        }
        const bool stuck = oldWayStuck(ring, doneAtEnd);
        const QString cause = unwired
                                  ? QStringLiteral("a first run begun by an import onto an empty Home has nobody to tell when it finishes")
                                  : QStringLiteral("the wait for a busy computer runs after the last memo too");
        harnessNote(QStringLiteral("Finish test, the old way (") + cause + QStringLiteral("): ") +
                    QString::asprintf("%.0f", after) + QStringLiteral(" s after the last memo was heard the ring reads ") +
                    QString::number(qint64(std::trunc(ring))) + QStringLiteral("%, the wait has been asked ") +
                    QString::number(gate.forcedWaits()) + QStringLiteral(" times and is still waiting (") +
                    finishBool(gate.waiting()) + QStringLiteral("), and the build is done: ") +
                    finishBool(firstRun.buildDone()) + QStringLiteral(". Stuck: ") + finishBool(stuck) +
                    QStringLiteral(". Brought forward as it is, the first frame check finds Show me: ") +
                    finishBool(f.showMe.has_value()) + QStringLiteral(" (it should not)"));
        gate.forcedBusy = nullptr;
        co_return stuck && !f.showMe;
    }

    // The stamp is tested as well as the time because the -1 for an unknown time would pass as
    // less than 60. A single request for the busy wait fails the check, however soon the finish
    // came.
    noteCheck(finishCameText(after, gate.forcedWaits()),
              firstRun.buildDone() && heardAllAt && after < 60 && gate.forcedWaits() == 0, notes, holds);
    noteCheck(QStringLiteral("idle sleep was held off until the finish"), firstRun.finishHeldAtDone(), notes, holds);
    // If the songs screen appears in this stretch, somebody was let in during the build, even if
    // the app has since gone back to the building screen.
    const QList<Screen> history = app->screenHistory().mid(historyMark);
    noteCheck(QStringLiteral("still out of sight and never in front the whole time; nobody let in"),
              appOutOfSight() && !everInFront && app->screen() == Screen::sorting && !history.contains(Screen::songs), notes,
              holds);
    noteCheck(QStringLiteral("the window asked for attention once"), firstRun.dockBounces() == 1, notes, holds);
    if (leaving)
        noteCheck(QStringLiteral("Leave it for now? was showing when the listen ended, and has stepped aside for Show me"),
                  !firstRun.leavingBuild(), notes, holds);
    // Cleared only after the wait counts have been used, and before the pauses and returns below,
    // which therefore need no reset of their own.
    gate.forcedBusy = nullptr;
    co_await pause(3000);
    if (!app)
        co_return false;

    // Ends with the windows still hidden, so the checks on the first frame and on Show me are left
    // out and the report has its own title.
    if (selfCheckSwitchOn(QStringLiteral("devFinishStayBack"))) {
        harnessNote(resultLine(QStringLiteral("Finish test (staying out of sight)"), notes, holds));
        co_return holds;
    }

    const FirstFrame f = co_await measureFirstFrame(window, false);
    if (!app)
        co_return false;
    const int memos = int(app->songs().allMemos().size());
    // Finding Show me is not enough: it must be more than 60 wide and its face more than 0.5 from
    // the page's colour, so a button in place but still nearly transparent fails.
    noteCheck(QStringLiteral("the window was on screen ") + QString::number(f.ms) +
                  QStringLiteral(" ms after it was brought forward, and on that frame: the screen is the finished one (") +
                  allInLine(memos) + QStringLiteral("), Show me is in place (") +
                  (f.showMe ? frameText(*f.showMe) : QStringLiteral("nowhere")) +
                  QStringLiteral(") and drawn (its face is ") + QString::asprintf("%.2f", f.faceDistance) +
                  QStringLiteral(" away from the page's colour)"),
              f.showMe && firstRun.buildDone() && f.showMe->width() > 60 && f.faceDistance > 0.5, notes, holds);
    co_await pause(500);
    if (!app)
        co_return false;
    // Samples the very point measured on the first frame. A button that was still fading in would
    // have moved away from its first colour by now; less than 0.03 apart counts as unchanged.
    const std::optional<QColor> later =
        f.facePoint && window ? pixelColour(window, f.facePoint->x(), f.facePoint->y()) : std::nullopt;
    const double apart = colourDistance(f.face, later);
    noteCheck(QStringLiteral("it wasn't fading in: half a second later its face is the same colour (") +
                  QString::asprintf("%.3f", apart) + QStringLiteral(" apart)"),
              apart < 0.03, notes, holds);
    // Comes last because it leaves the building screen, which the checks above need.
    app->firstRun().finishBuilding();
    co_await pause(600);
    if (!app)
        co_return false;
    noteCheck(QStringLiteral("Show me lets them in"), app->screen() == Screen::songs, notes, holds);
    harnessNote(resultLine(QStringLiteral("Finish test"), notes, holds));
    co_return holds;
}

} // namespace vellory::Session23Tests
