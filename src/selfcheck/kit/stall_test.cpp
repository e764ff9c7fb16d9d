/*
 * Switches pages, opens songs and scrolls lists while a monitor times the main thread, then notes
 * a summary and a verdict. The launch run starts a coroutine that polls until the songs screen has
 * memos, waits out a delay and passes a set of functions to the test loop. The loop reaches the
 * app and the monitor only through those functions and takes the time from the shared clock. The
 * functions share one monitor, so it is started before the first round, read after each round and
 * stopped once at the end.
 */
#include "selfcheck/kit/stall_test.h"

#include "app/launch_starters.h"
#include "app/window_registry.h"
#include "devtools/diagnostics/response_test.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/scrolling.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>

namespace vellory {
namespace {

QString stallTrueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// The stable sort keeps sidebar order among equal counts: A, B, C with counts 2, 5, 5 come out as
// B, C, A.
QList<QUuid> songsBiggestFirst(const QList<QUuid> &sidebarOrder, const QList<int> &counts)
{
    QList<QPair<QUuid, int>> rows;
    // Ids and counts are paired by index before anything is sorted, so leaving out Loose ideas
    // cannot shift a count to another song. A song past the end of the counts gets 0 and sorts
    // last.
    for (qsizetype i = 0; i < sidebarOrder.size(); ++i)
        if (sidebarOrder[i] != SongsModel::looseIdeasID())
            rows.append({sidebarOrder[i], i < counts.size() ? counts[i] : 0});
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.second > b.second; });
    QList<QUuid> out;
    for (const auto &row : rows)
        out << row.first;
    return out;
}

double stallTestDelaySeconds(double stallAfter, double secondsSinceLaunch)
{
    // NaN and infinity fall back to 75 as well. With 75, a library ready after 20 s leaves a wait
    // of 55 s; one ready after 70 s would leave 5 s, which is lifted to 8.
    const double after = std::isfinite(stallAfter) && stallAfter > 0 ? stallAfter : 75.0;
    return std::max(8.0, after - secondsSinceLaunch);
}

QString stallSummaryLine(const StallMonitor::Reading &reading, double seconds, int switches, double points,
                         bool listeningAtStart, bool listeningAtEnd)
{
    // The longest stall is rounded for display only, while the verdict uses the unrounded value:
    // 100.4 ms reads as 100 here and still fails. Seconds and points are cut to whole numbers.
    return QStringLiteral("Stall test: longest main thread stall ") + QString::number(qint64(std::round(reading.longestMs))) +
           QStringLiteral(" ms, stalls over 100 ms: ") + QString::number(reading.over100) +
           QStringLiteral(", answers: ") + QString::number(reading.pings) + QStringLiteral(", over ") +
           QString::number(qint64(seconds)) + QStringLiteral(" s with ") + QString::number(switches) +
           QStringLiteral(" tab switches, ") + QString::number(qint64(points)) +
           QStringLiteral(" points scrolled, listening at the start ") + stallTrueOrFalse(listeningAtStart) +
           QStringLiteral(" and at the end ") + stallTrueOrFalse(listeningAtEnd);
}

bool stallTestHolds(double longestMs, bool listeningAtStart, bool listeningAtEnd)
{
    // Exactly 100 ms still holds. The app has to be listening at both readings, so a smooth run
    // with no listening does not pass.
    return longestMs <= 100.0 && listeningAtStart && listeningAtEnd;
}

// The parts are taken by value so that the coroutine's own frame keeps the functions alive across
// its pauses.
QCoro::Task<> runStallTest(StallTestParts parts, double seconds)
{
    if (!parts.hasMainWindow()) {
        parts.note(QStringLiteral("Stall test: no main window"));
        co_return;
    }
    const bool atStart = parts.listening();
    parts.note(QStringLiteral("Stall test: starting, listening ") + stallTrueOrFalse(atStart));
    parts.startMonitor();
    Clock &clock = Clock::shared();
    // A length that is not finite becomes 0, since converting it to an integer below would be
    // undefined. With 0 or less no round runs, yet the monitor still starts and stops and both
    // closing notes are written.
    const double lengthMs = std::isfinite(seconds) ? seconds * 1000.0 : 0.0;
    const qint64 deadline = clock.elapsedMs() + qint64(std::max(0.0, lengthMs));
    // Read once, so each round picks from the same order even if memo counts change during the
    // test.
    const QList<QUuid> songs = parts.songsToOpen();
    int switches = 0;
    double points = 0;
    // The deadline is looked at only between rounds, so a round under way is finished. The pauses
    // add up to 3.4 s and the scrolls ask for 5 s, about 8.4 s a round: in 40 s the fifth round
    // starts near 33.6 s and ends near 42 s.
    for (int round = 0; lengthMs > 0 && clock.elapsedMs() < deadline; ++round) {
        parts.showSongs();
        ++switches;
        // Rounds cycle through the four biggest songs at most: with six songs they open numbers 0,
        // 1, 2, 3 and then 0 again. The empty check also keeps the remainder from dividing by
        // zero.
        if (!songs.isEmpty())
            parts.openSong(songs[round % std::min<qsizetype>(songs.size(), 4)]);
        co_await pause(500);
        points += co_await parts.scroll(3.0);
        parts.showAll();
        ++switches;
        co_await pause(500);
        points += co_await parts.scroll(2.0);
        parts.showHeard();
        ++switches;
        co_await pause(600);
        parts.showConnections();
        ++switches;
        co_await pause(900);
        parts.showHome();
        ++switches;
        co_await pause(900);
        parts.note(QStringLiteral("Stall test: round ") + QString::number(round + 1) + QStringLiteral(", longest so far ") +
                   QString::number(qint64(parts.longestSoFar())) + QStringLiteral(" ms"));
    }
    // Ends on the songs page. The monitor is still running here, but this switch is not added to
    // the count.
    parts.showSongs();
    const StallMonitor::Reading reading = parts.stopMonitor();
    const bool atEnd = parts.listening();
    parts.note(stallSummaryLine(reading, seconds, switches, points, atStart, atEnd));
    parts.note(QStringLiteral("Self test. smooth while listening (no stall over 100 ms) holds: ") +
               stallTrueOrFalse(stallTestHolds(reading.longestMs, atStart, atEnd)));
}

StallTestParts stallTestParts(AppModel &model)
{
    // The pointer turns null when the model is destroyed, and the functions below then do nothing
    // or give false or an empty list. The monitor is shared by the three functions that use it, so
    // it lives as long as a copy of them does.
    QPointer<AppModel> app = &model;
    auto monitor = std::make_shared<StallMonitor>();
    StallTestParts parts;
    parts.hasMainWindow = [] { return mainWindowForTests() != nullptr; };
    parts.listening = [app] { return app && !app->listener().isIdle(); };
    // Makes one function per tab, each with its own copy of the tab and of the guarded pointer.
    auto show = [app](AppTab tab) {
        return [app, tab] {
            if (app)
                app->navigation().showTab(tab);
        };
    };
    parts.showSongs = show(AppTab::songs);
    parts.showAll = show(AppTab::all);
    parts.showHeard = show(AppTab::heard);
    parts.showConnections = show(AppTab::connections);
    parts.showHome = show(AppTab::home);
    parts.openSong = [app](const QUuid &song) {
        if (app)
            app->openSong(song, true);
    };
    parts.songsToOpen = [app] {
        QList<QUuid> order;
        QList<int> counts;
        if (app)
            for (const SongsModel::SidebarItem &item : app->songs().sidebarItems()) {
                order << item.id;
                counts << item.count;
            }
        return songsBiggestFirst(order, counts);
    };
    // The window is looked up at each call, as it may have gone since the last scroll; without one
    // the scroll counts 0 points.
    parts.scroll = [](double seconds) -> QCoro::Task<double> {
        QWidget *window = mainWindowForTests();
        if (!window)
            co_return 0.0;
        co_return co_await scrollTallList(window, seconds);
    };
    parts.startMonitor = [monitor] { monitor->start(); };
    parts.stopMonitor = [monitor] { return monitor->stop(); };
    parts.longestSoFar = [monitor] { return monitor->longestMs(); };
    parts.note = [](const QString &text) { harnessNote(text); };
    return parts;
}

QCoro::Task<> startStallTestWhenReady(AppModel &model, qint64 launchedMs)
{
    // The model can be destroyed during a pause, so the pointer is checked again after each wait
    // before it is used.
    QPointer<AppModel> app = &model;
    auto ready = [app] { return app && app->screen() == Screen::songs && !app->songs().memos().isEmpty(); };
    // A library that never loads keeps the test waiting for as long as the app runs. A first
    // run (the fixture library's) is stepped through to the pages as the other self checks do.
    while (!ready()) {
        // ready() is also false once the model is gone, so this check is what ends the loop then.
        if (!app)
            co_return;
        co_await goInsideForTests(*app);
        if (!app)
            co_return;
        co_await pause(500);
    }
    Clock &clock = Clock::shared();
    // Time spent waiting for the library counts towards the delay: ready 30 s after the launch
    // hook, with a setting of 75, leaves 45 s.
    const double since = double(clock.elapsedMs() - launchedMs) / 1000.0;
    const double delay = stallTestDelaySeconds(Defaults::shared().doubleValue(QStringLiteral("devStallAfter")), since);
    co_await pause(qint64(std::llround(delay * 1000.0)));
    if (!app)
        co_return;
    co_await runStallTest(stallTestParts(*app), 40.0);
}

void installStallTest()
{
    // The returned task is not awaited: the coroutine runs on by itself after the hook returns.
    // The clock is read here, so the delay is measured from the hook's call and not from the
    // installation.
    attachLaunchRun(QStringLiteral("stallTest"), [](AppModel *model) {
        if (model)
            startStallTestWhenReady(*model, Clock::shared().elapsedMs());
    });
}

} // namespace vellory
