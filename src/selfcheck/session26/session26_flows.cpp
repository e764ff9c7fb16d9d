/*
 * Puts the session's flows into one table and starts their run when a launch switch asks for it.
 * The list is built from the first group's rows, the rows written here and the fourth group's
 * rows, and the table wraps it with the session's waiting times and its end. The starter hands
 * that table to the runner, with a timer beside it that notes what the app is waiting for if the
 * run is slow. The list is built once to collect the switches and again for the table, so it must
 * give the same rows both times.
 */
#include "selfcheck/session26/session26_flows.h"

#include "analysis/listening/listen_progress.h"
#include "app/launch_starters.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/connections/connections_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session26/arrival_eval_check.h"
#include "selfcheck/session26/group1_flows.h"
#include "selfcheck/session26/group4_flows.h"
#include "selfcheck/session26/new_marks_check.h"
#include "selfcheck/session26/part_d_check.h"
#include "selfcheck/session26/header_check.h"
#include "selfcheck/session26/live_update_check.h"
#include "selfcheck/session26/real_menu_test.h"
#include "selfcheck/session26/snippets_section_check.h"
#include "selfcheck/session26/tour26_check.h"
#include "selfcheck/session26/your_parts_check.h"
#include "songs/songs_model.h"

#include <QApplication>
#include <QPointer>

namespace vellory {
namespace {

// Makes a row with one switch, the key, and leaves its third field empty. The key is read as
// Latin-1. A row given no entry holds an empty function.
SessionRow flowRow(const char *key, const QString &claim, std::function<QCoro::Task<bool>(AppModel &)> entry = {})
{
    return {{QString::fromLatin1(key)}, claim, {}, std::move(entry)};
}

QString trueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool flowsMainWindowHasSheet() { return attachedSheet(mainWindowForTests()) != nullptr; }

} // namespace

// A row's place in the list is its place in the run, so where a new row is put decides what has
// run before it. Each entry is a small lambda that starts its check with the app it is given.
QList<SessionRow> session26FlowList()
{
    QList<SessionRow> rows = session26Group1Flows();
    rows += {
        flowRow("devSnippetsSectionTest",
                QStringLiteral("one Snippets section: the cards reorder, Play all and Build a demo follow the order shown, "
                               "the demo is saved below with 30 ms crossfades and no gap, and demos made before still show "
                               "and play"),
                [](AppModel &app) { return session26SnippetsSectionTest(app); }),
        flowRow("devTour26Test",
                QStringLiteral("the tour: a heading and a line on a 360 wide card, the window dimmed 30% but for the ringed "
                               "area, the ring and card on their thing as the page scrolls and hidden while it is out of "
                               "view, a fade between stops, and the Connections and Sounds popups the first time each is "
                               "opened by hand"),
                [](AppModel &app) { return session26TourTest(app); }),
        flowRow("devPartDTest",
                QStringLiteral("Part D: Clear in a song, Info above Remove, the note flag's menu, the card after a big "
                               "change, real buttons while it builds, sliders that stay, the Loop heading, Reset, the cog, "
                               "the mini player's name, exporting one song, and removing"),
                [](AppModel &app) { return session26PartDTest(app); }),
        flowRow("devYourPartsTest",
                QStringLiteral("your own parts: a group of their own under the built in ones in every song's Parts menu, "
                               "with a trash icon that takes one out of every menu and Ctrl+Z to bring it back"),
                [](AppModel &app) { return session26YourPartsTest(app); }),
        flowRow("devHeaderTest", QStringLiteral("a double click on the header fills the screen to the pixel and a second "
                                                "puts the window back; Minimise minimises; Do Nothing does nothing"),
                [](AppModel &app) { return session26HeaderTest(app); }),
        flowRow("devNewMarksTest",
                QStringLiteral("new memos are marked: the pill and glow on the row, the dot on the song's card, Mark as "
                               "seen in the menu, gone once played or opened, and still there after a relaunch"),
                [](AppModel &app) { return session26NewMarksTest(app); }),
        flowRow("devArrival20PTest",
                QStringLiteral("new recordings: a strong match goes into its song and is named with the next number, a "
                               "medium one stays loose and is offered the song with Add, nothing already sorted is "
                               "touched, and no more memos are filed wrongly than before"),
                [](AppModel &app) { return session26ArrivalTest(app); }),
        flowRow("devLiveUpdateTest",
                QStringLiteral("the live update file, read by the app's own check: build 2 is offered it, this build is "
                               "not, a skipped one stays quiet on the daily check, and Get it goes to the download"),
                [](AppModel &app) { return session26LiveUpdateTest(app); }),
    };
    // Appended last, so these flows run after the ones above.
    rows += session26Group4Flows();
    return rows;
}

SessionTable session26Table()
{
    SessionTable table;
    table.name = QStringLiteral("Session 26");
    table.rows = session26FlowList();
    // This is in seconds and the next field in milliseconds: 25 minutes for the listen against 0.8
    // s to settle. The still-waiting line, due at 90 s, can thus come long before the listen is
    // given up.
    table.listenTimeoutSeconds = 1500;
    table.settleMs = 800;
    table.timeoutNote = QStringLiteral("Session 26 flows: the listen didn't finish");
    table.doneLine = QStringLiteral("Session 26 flows done");
    table.quit = QuitKind::afterFlow;
    return table;
}

// Reads the state at the moment of the call, so it tells what holds the run up now and not what
// did earlier. The connection checks are a count, shown as true when above 0. A sheet is looked
// for on the main window alone, while the modal test covers the whole application.
QString stillWaitingLine(AppModel &app)
{
    const ListenerSeam &listener = app.listener();
    return QStringLiteral("Session 26 flows, still waiting after 90 s: screen ") + noteText(app.screen()) +
           QStringLiteral(", listener idle ") + trueFalse(listener.isIdle()) + QStringLiteral(", connections ready ") +
           trueFalse(app.relations().connectionsReady()) + QStringLiteral(", first listen finished ") +
           trueFalse(Defaults::shared().boolValue(QStringLiteral("firstListenFinished"))) + QStringLiteral(", memos ") +
           QString::number(app.songs().memos().size()) + QStringLiteral(", connection check running ") +
           trueFalse(app.relations().connections().connectionChecks() > 0) + QStringLiteral(", sheet up ") +
           trueFalse(flowsMainWindowHasSheet()) + QStringLiteral(", modal ") +
           trueFalse(QApplication::activeModalWidget() != nullptr) + QStringLiteral(", progress ") +
           listenPhaseText(listener.progress().phase);
}

// The table and parts are taken by value because the coroutine outlives the call that started it,
// and a reference to a caller's local could be gone after the first wait. The app is held by
// reference and has to outlive the run.
QCoro::Task<> runSession26Flows(AppModel &app, SessionTable table, SessionRunParts parts)
{
    // The watch is a timer on the shared clock: the runner's end cancels it on every way out.
    QPointer<AppModel> model(&app);
    Clock &clock = Clock::shared();
    // Scheduled before the run is made, because a QCoro task starts at once and goes on to its
    // first wait. The 90 s therefore include the run's opening work.
    const Clock::TimerId watch = clock.schedule(
        kStillWaitingMs,
        [model] {
            // The pointer is null once the model is destroyed, and then nothing is noted.
            if (model)
                harnessNote(stillWaitingLine(*model));
        },
        &app);
    QCoro::Task<> run = runSession(app, std::move(table), std::move(parts));
    co_await std::move(run);
    // Reached when the run has ended, so a run shorter than 90 s leaves no still-waiting line.
    clock.cancel(watch);
}

void installSession26()
{
    QStringList switches;
    // The switches of all the rows are gathered, so that any single one can wake the starter.
    for (const SessionRow &row : session26FlowList())
        switches += row.switches;
    attachLaunchRun(
        QStringLiteral("session26"),
        [](AppModel *model) {
            // Shared by all calls of the starter, so a second wake-up doesn't begin a second run.
            static bool started = false;
            if (!model || started)
                return;
            SessionTable table = session26Table();
            // Asked before the flag is set: a call with no model, or one whose table isn't wanted,
            // doesn't use up the one start.
            if (!sessionWanted(table))
                return;
            started = true;
            // The task is not awaited. QCoro carries the coroutine on after its task object is
            // dropped, so the starter returns at the first wait while the flows go on from the
            // event loop.
            runSession26Flows(*model, std::move(table));
        },
        switches);
}

} // namespace vellory
