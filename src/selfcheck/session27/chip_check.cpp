/*
 * Drives two real folder imports through the Listener and judges when the Listening chip shows and
 * how its count moves. The first import is polled from start to finish by the count watch, whose
 * totals then feed four notes. The second is held by a forced busy gate, released, has one memo
 * skipped and is then cancelled. The note functions hold the verdicts and touch no app state,
 * while the coroutine does the waiting and measuring. The stages depend on their order, as each
 * one starts from the work the one before left going.
 */
#include "selfcheck/session27/chip_check.h"

#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/listener.h"
#include "ui/memos/listening_pill.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/owned_listener.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session27/build_flow_probes.h"

#include <QPointer>

namespace vellory {
namespace {

constexpr qint64 kCountPollMs = 15;
// Four minutes at most for the first import.
constexpr qint64 kCountWatchMs = 240000;
// A rise in the fraction must exceed this to count as a move, so rounding noise doesn't.
constexpr double kFractionStep = 0.000001;
// The first try has no pause before it, so 40 tries wait 39 times 100 ms, about 3.9 s.
constexpr int kSkipTries = 40;
constexpr qint64 kSkipTryMs = 100;

QString chipSeconds(double value) { return QString::asprintf("%.1f", value); }

QString chipCountList(const QList<int> &counts)
{
    QStringList items;
    for (int count : counts)
        items << QString::number(count);
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Seconds on the shared clock; only differences between two readings are used.
double chipUptime() { return double(Clock::shared().elapsedMs()) / 1000.0; }

} // namespace

// Judges the previous poll's count before looking at busy, so the last count seen during the work
// is still checked by the poll that finds the work over. That final poll's own numbers are not
// recorded.
bool ChipCountWatch::poll(const ListenProgress &shown, const ListenProgress &raw, bool busy)
{
    if (m_havePrevious) {
        if (m_previousTotal < m_previousDone)
            wentPast = true;
        // A total of 0 never replaces a known one, so the notes keep the last real size of the
        // import.
        if (m_previousTotal > 0)
            lastTotal = m_previousTotal;
    }
    if (!busy)
        return false;
    // Repeats are dropped and idle polls ignored: done values 0, 0, 1, 1, 2 give the list 0, 1, 2.
    if (shown.phase != ListenProgress::Phase::Idle && (counts.isEmpty() || shown.done != counts.last())) {
        // A drop is forgiven in the Done phase, though the lower count still joins the list.
        if (!counts.isEmpty() && shown.done < counts.last() && shown.phase != ListenProgress::Phase::Done)
            wentBackwards = true;
        counts.append(shown.done);
    }
    if (raw.phase == ListenProgress::Phase::Heavy) {
        // With heavyDone at 0, fractions 0.10, 0.10, 0.15 make one move. When heavyDone turns 1
        // and the fraction falls to 0.02 nothing is counted, as that is a new memo's start.
        if (raw.heavyDone == m_lastHeavyDone && raw.fraction > m_lastFraction + kFractionStep)
            ++moves;
        m_lastHeavyDone = raw.heavyDone;
        m_lastFraction = raw.fraction;
    }
    m_havePrevious = true;
    m_previousDone = shown.done;
    m_previousTotal = shown.total;
    return true;
}

// The time is reported but not judged here; the caller's 10 second wait sets the limit through
// showed.
FlowNote chipShowedNote(const ChipCountWatch &watch, bool showed, double secondsToShow)
{
    return {QStringLiteral("an import of %1: the chip showed %2 s after it began").arg(watch.lastTotal).arg(chipSeconds(secondsToShow)),
            watch.lastTotal > 0 && showed};
}

FlowNote chipCountNote(const ChipCountWatch &watch)
{
    // The size test stands before last(), which must not be called on an empty list. One short of
    // the total is enough, because the poll that sees the work end doesn't record: 0, 1, 2, 3 of 4
    // holds.
    const bool holds = !watch.wentBackwards && !watch.wentPast && watch.counts.size() >= 3 &&
                       watch.counts.last() >= watch.lastTotal - 1;
    return {QStringLiteral("its count went ") + chipCountList(watch.counts) + QStringLiteral(" of ") +
                QString::number(watch.lastTotal) +
                QStringLiteral(": never backwards, never past the total, and never stuck at 0"),
            holds};
}

FlowNote chipMovesNote(const ChipCountWatch &watch)
{
    return {QStringLiteral("it moved ") + QString::number(watch.moves) +
                QStringLiteral(" times between one memo finishing and the next (the split counts as it goes)"),
            watch.moves >= 5};
}

// The caller waits up to 4 s but only 2 s holds, so a chip that goes after 3 s fails with its true
// time in the report.
FlowNote chipGoneNote(bool gone, double secondsAfterWork)
{
    return {QStringLiteral("the chip was gone %1 s after the work finished").arg(chipSeconds(secondsAfterWork)),
            gone && secondsAfterWork <= 2};
}

// The seconds and the now line are there for the reader; the verdict rests on the three flags
// alone.
FlowNote chipBusyNote(bool began, bool held, bool goneAfterPause, double secondsAfterPause, const QString &nowLine)
{
    return {QStringLiteral("a second import began (") + (began ? QStringLiteral("yes") : QStringLiteral("no")) +
                QStringLiteral("); held up by a busy computer it was gone ") + chipSeconds(secondsAfterPause) +
                QStringLiteral(" s after the pause (the now line: \"") + nowLine + QStringLiteral("\")"),
            began && held && goneAfterPause};
}

// The count may stand still but not fall or pass the total: 3 then 4 of 10 holds. A hidden chip is
// accepted only when no work is left.
FlowNote chipSkipNote(bool letGo, int before, int after, int total, bool chipShowing, bool busy)
{
    return {QStringLiteral("a memo skipped: let go of within a second, the count ") + QString::number(before) +
                QStringLiteral(" then ") + QString::number(after) + QStringLiteral(" of ") + QString::number(total) +
                QStringLiteral(", the chip still showing while there is more (") +
                (chipShowing ? QStringLiteral("true") : QStringLiteral("false")) + QLatin1Char(')'),
            letGo && before <= after && after <= total && (chipShowing || !busy)};
}

FlowNote chipCancelNote(bool gone, double secondsSinceCancel)
{
    return {QStringLiteral("cancelled: the chip was gone %1 s later").arg(chipSeconds(secondsSinceCancel)),
            gone && secondsSinceCancel <= 2};
}

QCoro::Task<bool> chipCheck(AppModel &app)
{
    Session24Tests::Checks checks;
    const QString title = QStringLiteral("Chip test");
    const auto note = [&checks](const FlowNote &n) { checks.note(n.text, n.holds); };
    // Without a folder the check still writes its report, with one failed note that names the
    // switch.
    const std::optional<QString> folder = importFolderSwitch();
    if (!folder) {
        checks.note(QStringLiteral("there is a folder to import (-devImportFolder)"), false);
        co_return checks.report(title);
    }
    auto *owned = dynamic_cast<OwnedListener *>(&app.listener());
    if (!owned) {
        checks.note(QStringLiteral("the app's Listener is there to watch"), false);
        co_return checks.report(title);
    }
    Listener &listener = owned->real();
    // QPointer turns null when the Listener is destroyed, which can happen while the coroutine is
    // suspended. The check then gives false without a report.
    const QPointer<QObject> alive(&listener);
    // Pending work counts as busy too, so the gap between one run and the next is not taken for
    // the end.
    const auto busy = [&listener] { return listener.running() || listener.pending().has_value(); };
    const auto shows = [&listener] { return listeningPillShows(listener.shownProgress(), listener.paused()); };

    checks.note(QStringLiteral("nothing to do: no chip"), !shows() && !busy());

    // An optional switch gives the first import its own folder; the second import uses the
    // ordinary one either way.
    const QVariant longFolder = Defaults::shared().switchValue(QStringLiteral("devChipLong"));
    const QString first = longFolder.isValid() ? longFolder.toString() : *folder;
    // Taken before the import is asked for, so the time to show includes that call.
    const double importStart = chipUptime();
    app.importModel().addImportFolder(first, QStringLiteral("Chip test"), false);
    const bool showed = co_await waitUntil(10, shows);
    const double showedAt = chipUptime();
    if (!alive)
        co_return false;

    ChipCountWatch watch;
    const qint64 watchEnd = Clock::shared().elapsedMs() + kCountWatchMs;
    // Ends at the deadline or at the first poll that finds no work. The poll comes before the
    // pause, so the count is read at once when the loop starts.
    while (Clock::shared().elapsedMs() < watchEnd && watch.poll(listener.shownProgress(), listener.progress(), busy())) {
        co_await pause(kCountPollMs);
        if (!alive)
            co_return false;
    }
    const double workEnd = chipUptime();
    const bool gone = co_await waitUntil(4, [&shows] { return !shows(); });
    note(chipShowedNote(watch, showed, showedAt - importStart));
    note(chipCountNote(watch));
    note(chipMovesNote(watch));
    note(chipGoneNote(gone, chipUptime() - workEnd));

    // The busy gate holds the heavy pass of a second import.
    DeepPassGate::shared().forcedBusy = [] { return true; };
    app.importModel().addImportFolder(*folder, QStringLiteral("Chip test 2"), false);
    // Being paused also counts as begun, because the gate may hold the Listener before a wait here
    // sees the chip.
    const bool began = co_await waitUntil(15, [&] { return shows() || listener.paused(); });
    const bool held = co_await waitUntil(60, [&listener] { return listener.paused(); });
    const double pausedAt = chipUptime();
    const bool goneAfterPause = co_await waitUntil(2, [&shows] { return !shows(); });
    if (!alive) {
        // The gate is shared by the whole program, so the forced answer is taken off on this early
        // way out as well.
        DeepPassGate::shared().forcedBusy = nullptr;
        co_return false;
    }
    // Written while the gate is still forced, so the now line is the one shown during the hold.
    // Without a hold the seconds are -1.
    note(chipBusyNote(began, held, goneAfterPause, held ? chipUptime() - pausedAt : -1.0, listener.activity().line()));
    DeepPassGate::shared().forcedBusy = nullptr;

    const bool back = co_await waitUntil(25, [&] { return !listener.paused() && shows(); });
    checks.note(QStringLiteral("carrying on, the chip is back"), back);
    // The result isn't needed: the tries below cope with an empty hand and report it if it stays
    // so.
    co_await waitUntil(20, [&listener] { return !listener.inHand().isEmpty(); });
    if (!alive)
        co_return false;

    // A skip, as the building screen's button asks it, of a memo not already being skipped.
    std::optional<QString> skipped;
    int before = 0;
    for (int attempt = 0; attempt < kSkipTries && !skipped; ++attempt) {
        if (attempt > 0) {
            co_await pause(kSkipTryMs);
            if (!alive)
                co_return false;
        }
        // Read again on each try, so the count compared later comes from just before the skip that
        // was accepted.
        before = listener.shownProgress().done;
        // A memo already being skipped answers no.
        for (const QString &id : listener.inHand()) {
            // Leaves only this pass over the memos; the outer loop may try again.
            if (!listener.running())
                break;
            if (listener.askToSkip(id)) {
                skipped = id;
                break;
            }
        }
    }
    if (!skipped) {
        checks.note(QStringLiteral("a memo was in hand to skip"), false);
    } else {
        const QString id = *skipped;
        const auto released = [&listener, &id] { return !listener.inHand().contains(id); };
        const bool letGo = co_await waitUntil(1, released);
        // Gives the count time to take in the skipped memo before it is read.
        co_await pause(1200);
        if (!alive)
            co_return false;
        const ListenProgress now = listener.shownProgress();
        note(chipSkipNote(letGo, before, now.done, now.total, shows(), busy()));
    }

    // If the second import is already over there is nothing to cancel, which is a failed note. The
    // same 2.2 s pause follows, so the last note is read after a quiet spell on both paths.
    if (!busy()) {
        checks.note(QStringLiteral("the second import was still being listened to when it came to cancel it"), false);
        co_await pause(2200);
    } else {
        const double cancelStart = chipUptime();
        app.firstRun().stopBuild();
        const bool cancelGone = co_await waitUntil(4, [&shows] { return !shows(); });
        note(chipCancelNote(cancelGone, chipUptime() - cancelStart));
        // The chip may go before the stop has finished, so this waits for the stop and the work
        // separately.
        co_await waitUntil(15, [&] { return !app.firstRun().stoppingBuild() && !busy(); });
        co_await pause(2200);
    }
    if (!alive)
        co_return false;
    checks.note(QStringLiteral("and it stays gone with nothing to do"), !shows() && !busy());
    co_return checks.report(title);
}

} // namespace vellory
