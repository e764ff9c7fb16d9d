/*
 * Cancels a first build through real clicks and key presses and notes what is left of it. Small
 * readers ask the listener for its state, the note functions turn measured values into a text and
 * a verdict without touching the app, and session27CancelTest joins the two. The order matters:
 * the popup is dismissed twice by key before the stop is confirmed, the stop is timed next, and
 * disk, settings and memory are looked at only after the wait for the greeting. After a wait the
 * app pointer is tested before the app is used again.
 */
#include "selfcheck/session27/cancel_check.h"

#include "analysis/listening/listener.h"
#include "app/playback_keys.h"
#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/firstrun/first_run.h"
#include "model/firstrun/first_run_model.h"
#include "model/owned_listener.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/session22/popups_check.h"
#include "selfcheck/session27/build_drivers.h"
#include "selfcheck/session27/skip_check.h"
#include "songs/songs_model.h"

#include <QFileInfo>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace vellory {
namespace {

constexpr quint16 kCancelReturnCode = 36;
constexpr quint16 kCancelEscCode = 53;

QString cancelTruth(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Gives null when the app's listener is not an OwnedListener; the readers below then fall back on
// what the general interface offers.
const Listener *cancelListener(const AppModel &app)
{
    const auto *owned = dynamic_cast<const OwnedListener *>(&app.listener());
    return owned ? &owned->real() : nullptr;
}

qsizetype cancelInHand(const AppModel &app)
{
    const Listener *listener = cancelListener(app);
    return listener ? listener->inHand().size() : app.listener().wall().hearing.size();
}

// Loading the songs counts as work, so a cancel during the reading stage can pass before a listen
// has begun. A pending run counts too, even with nothing running at that moment.
bool cancelWorkInHand(const AppModel &app)
{
    if (app.isLoadingSongs())
        return true;
    const Listener *listener = cancelListener(app);
    return listener ? listener->running() || listener->pending().has_value() : !app.listener().isIdle();
}

// Not the exact opposite of cancelWorkInHand: loading is left out here, and a listener that is
// idle but still holds a memo has not stopped.
bool cancelListenStopped(const AppModel &app)
{
    const Listener *listener = cancelListener(app);
    const bool idle = listener ? !listener->running() && !listener->pending() : app.listener().isIdle();
    return idle && cancelInHand(app) == 0;
}

// The phase alone would let the cancel come too early, as cancelledAtNote holds for these stages
// only with a memo in hand.
bool cancelStageReached(const AppModel &app, ListenProgress::Phase phase)
{
    return app.listener().progress().phase == phase && cancelInHand(app) > 0;
}

} // namespace

// The longest wait for a stage, in seconds. Another stage, "reading" among them, gives none, and
// the test then cancels as soon as the building screen is up.
std::optional<double> cancelStageLimit(const QString &stage)
{
    if (stage == QLatin1String("quick"))
        return 60;
    if (stage == QLatin1String("heavy"))
        return 120;
    return std::nullopt;
}

FlowNote cancelledAtNote(const QString &stage, const CancelMoment &moment)
{
    const QString described = QStringLiteral("reading the library in: ") + cancelTruth(moment.loading) +
                              QStringLiteral(", phase ") + moment.phase + QStringLiteral(", ") +
                              QString::number(moment.inHand) + QStringLiteral(" memos in hand, now line \"") +
                              moment.line + QLatin1Char('"');
    // "reading" is judged by the loading flag, other stages by the memos in hand; the phase and
    // the line appear in the text only.
    const bool holds = stage == QLatin1String("reading") ? moment.loading : moment.inHand > 0;
    return {QStringLiteral("cancelled at the ") + stage + QStringLiteral(" stage (") + described + QLatin1Char(')'), holds};
}

FlowNote cancelAskNote(bool gotSheet, bool asking)
{
    return {QStringLiteral("a real click on Cancel asks \"Stop building? Nothing will be saved.\" in the app's own popup"),
            gotSheet && asking};
}

// gotSheet counts only when needsSheet is set; otherwise the verdict rests on the popup being
// closed and the build still at work.
FlowNote keepGoingNote(const QString &key, bool closed, bool stillBuilding, bool stopping, bool workInHand,
                       bool needsSheet, bool gotSheet)
{
    return {key + QStringLiteral(" means Keep going: the popup closes and the build carries on"),
            closed && stillBuilding && !stopping && workInHand && (!needsSheet || gotSheet)};
}

FlowNote stopTakenNote(bool clicked, bool stamped)
{
    return {QStringLiteral("a real click on Stop building is taken"), clicked && stamped};
}

// The limit is inclusive: 1000 ms holds, 1001 ms does not, and a listen still running fails
// whatever the time.
FlowNote listenStoppedNote(bool stopped, qint64 msSinceStop)
{
    return {QStringLiteral("the listen has stopped ") + QString::number(msSinceStop) + QStringLiteral(" ms after the click"),
            stopped && msSinceStop <= 1000};
}

// The limit is strict: 0.24 s of processor time in the second holds, 0.25 s does not.
FlowNote quietNote(double cpuSecondsInASecond)
{
    return {QStringLiteral("from one second on, the app used %1 s of processor time in a second (under a quarter of a core)")
                .arg(cpuSecondsInASecond, 0, 'f', 2),
            cpuSecondsInASecond < 0.25};
}

FlowNote backAtStartNote(const QString &screenName, bool back, int count)
{
    return {QStringLiteral("back at the first run screen (") + screenName +
                QStringLiteral("), saying how many memos it found (") + QString::number(count) + QLatin1Char(')'),
            back && count > 0};
}

FlowNote leftoversNote(const QStringList &names, bool sortFileExists)
{
    // The list of names is also empty for a folder that cannot be read, so the sort file has to be
    // absent by a test of its own.
    return {QStringLiteral("the half built library is gone from the app's own folder (left: ") + quotedList(names) +
                QLatin1Char(')'),
            names.isEmpty() && !sortFileExists};
}

FlowNote carryOnNote(bool stageSet, bool shouldResume, bool finishedSet)
{
    return {QStringLiteral("nothing says to carry on at the next launch"), !stageSet && !shouldResume && !finishedSet};
}

FlowNote nothingInMemoryNote(qsizetype memos, qsizetype heard)
{
    return {QStringLiteral("nothing is sorted or heard in memory (") + QString::number(memos) +
                QStringLiteral(" memos, ") + QString::number(heard) + QStringLiteral(" heard)"),
            memos == 0 && heard == 0};
}

// Clicks Cancel once its mark has come to rest and gives the popup attached to the window, or null
// when the mark, the window or the popup is missing. The popup is looked up afresh after the last
// pause, since one seen earlier may have closed by then.
QCoro::Task<QWidget *> askToStopBuild(QWidget *window, AppModel &app)
{
    const QPointer<QWidget> main(window);
    const QPointer<AppModel> alive(&app);
    const std::optional<QPointF> cancel = co_await waitForMarkPoint(QStringLiteral("build:cancel"), window, 3);
    if (!cancel || !main || !alive)
        co_return nullptr;
    co_await click(*cancel, main);
    co_await waitUntil(1.5, [&] { return alive && main && app.firstRun().askingStopBuild() && attachedSheet(main); });
    co_await pause(350);
    co_return main ? attachedSheet(main) : nullptr;
}

QCoro::Task<bool> session27CancelTest(AppModel &app, QString stage)
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Cancel test (") + stage + QLatin1Char(')');
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    const QPointer<AppModel> alive(&app);
    co_await waitUntil(40, [&] { return alive && app.screen() == Screen::greeting; });
    if (!alive)
        co_return false;
    // Has to be listed before bringToFirstBuild starts the load: it is the state that the
    // recordings are compared with at the end.
    const QStringList before = folderListing(app.folder());
    const bool building = co_await bringToFirstBuild(app);
    const QPointer<QWidget> window = mainWindowForTests();
    if (!alive)
        co_return false;
    if (!building || !window) {
        checks.note(QStringLiteral("the building screen showed"), false);
        co_return checks.report(title);
    }
    keysWithoutKeyWindow() = true;
    if (const std::optional<double> limit = cancelStageLimit(stage)) {
        const ListenProgress::Phase phase =
            stage == QLatin1String("quick") ? ListenProgress::Phase::Quick : ListenProgress::Phase::Heavy;
        // The result is not used. When the stage is not reached in time the test goes on, and
        // cancelledAtNote judges the state it finds.
        co_await waitUntil(*limit, [&] { return alive && cancelStageReached(app, phase); });
        if (!alive)
            co_return false;
    }
    // Taken before the first click, because the popup and the stop change what is read here.
    CancelMoment moment;
    moment.loading = app.isLoadingSongs();
    moment.phase = listenPhaseText(app.listener().progress().phase);
    moment.inHand = cancelInHand(app);
    if (!app.firstRun().buildDone()) {
        const Listener *listener = cancelListener(app);
        moment.line = listener ? listener->activity().line() : app.listener().activity().line();
    }
    note(cancelledAtNote(stage, moment));

    // Reads the live state at the time of the call, so it belongs after the waits that follow a
    // key press. It passes needsSheet as false; whether the popup had opened is judged by
    // cancelAskNote for Return and by escSheet for Esc.
    const auto keepGoing = [&](const QString &key) {
        return keepGoingNote(key, !app.firstRun().askingStopBuild(), app.screen() == Screen::sorting,
                             app.firstRun().stoppingBuild(), cancelWorkInHand(app), false, true);
    };
    QPointer<QWidget> sheet = co_await askToStopBuild(window, app);
    if (!alive)
        co_return false;
    note(cancelAskNote(sheet != nullptr, app.firstRun().askingStopBuild()));
    // Without a popup the key goes to the window, so the flow carries on and the notes show what
    // failed.
    postKeyPress(kCancelReturnCode, QStringLiteral("\r"), sheet ? sheet.data() : window.data());
    co_await waitUntil(1.5, [&] { return alive && !app.firstRun().askingStopBuild(); });
    // The build has to be still running after this pause, not just at the moment the popup closes.
    co_await pause(400);
    if (!alive)
        co_return false;
    note(keepGoing(QStringLiteral("Return")));

    sheet = co_await askToStopBuild(window, app);
    if (!alive)
        co_return false;
    // Kept before the key press, as the sheet pointer turns null once the popup is deleted.
    const bool escSheet = sheet != nullptr;
    postKeyPress(kCancelEscCode, QString(QChar(27)), sheet ? sheet.data() : window.data());
    co_await waitUntil(1.5, [&] { return alive && !app.firstRun().askingStopBuild(); });
    co_await pause(400);
    if (!alive)
        co_return false;
    {
        FlowNote esc = keepGoing(QStringLiteral("Esc"));
        esc.holds = esc.holds && escSheet;
        note(esc);
    }

    bool clicked = false;
    sheet = co_await askToStopBuild(window, app);
    if (!alive)
        co_return false;
    if (sheet) {
        const std::optional<QPointF> stop = co_await waitForMarkPoint(QStringLiteral("stopbuild:stop"), sheet, 3);
        // Both pointers are tested again because the popup or the app may have gone during the
        // wait for the mark.
        if (stop && sheet && alive) {
            co_await click(*stop, sheet);
            clicked = true;
        }
    }
    if (!alive)
        co_return false;
    bool stamped = co_await waitUntil(1.5, [&] { return alive && buildStopStamped(app); });
    if (!alive)
        co_return false;
    // With no stamp in time the stop is answered directly, so that the later notes still have a
    // stopping build to measure. If no click was made, clicked stays false and the note fails all
    // the same.
    if (!stamped) {
        app.firstRun().answerStopBuild(true);
        stamped = buildStopStamped(app);
    }
    note(stopTakenNote(clicked, stamped));

    // Time is counted from the stamp, not from the end of the wait for it; without a stamp it
    // starts now. The lower bound of 0 below covers a clock that was set back in between.
    const QDateTime stopAt = app.firstRun().stoppedBuildAt().value_or(app.clock().now());
    const bool stopped = co_await waitUntil(1, [&] { return alive && cancelListenStopped(app); });
    if (!alive)
        co_return false;
    const qint64 sinceStop = std::max<qint64>(0, stopAt.msecsTo(app.clock().now()));
    note(listenStoppedNote(stopped, sinceStop));

    // Fills up to one second after the stop before the processor time is measured: with 300 ms
    // gone it waits another 700.
    if (sinceStop < 1000)
        co_await pause(1000 - sinceStop);
    const double cpuBefore = processCPUSeconds();
    co_await pause(1000);
    if (!alive)
        co_return false;
    note(quietNote(processCPUSeconds() - cpuBefore));

    const bool back = co_await waitUntil(
        20, [&] { return alive && app.screen() == Screen::greeting && !app.firstRun().stoppingBuild(); });
    if (!alive)
        co_return false;
    note(backAtStartNote(noteText(app.screen()), back, app.count()));
    // Leaves time for a late write to land, so that a file which comes back after the greeting
    // shows is still caught.
    co_await pause(1500);
    if (!alive)
        co_return false;

    note(leftoversNote(dataFolderNames(), QFileInfo::exists(SongsModel::sortFileURL())));
    const QVariant stageValue = app.defaults().value(firstRunKeys::kStage);
    const bool stageSet = stageValue.isValid() && !stageValue.toString().isEmpty();
    // A stage that is set already fails the note, so the other two are asked only without one and
    // are passed as false otherwise.
    note(carryOnNote(stageSet, !stageSet && app.firstRun().shouldResumeBuilding(),
                     !stageSet && app.defaults().value(firstRunKeys::kFinished).toBool()));
    note(nothingInMemoryNote(app.songs().allMemosCount(), app.listener().keptLabels().size()));
    note(recordingsUntouchedNote(before, folderListing(app.folder())));
    co_return checks.report(title);
}

} // namespace vellory
