/*
 * Clicks the sort button on the first-run greeting and measures how soon the sorting screen
 * appears, how long the library takes to load and how long the main thread stalls meanwhile.
 * session25SortPressTest gathers these into a SortPressReading, and sortPressNotes turns that into
 * text and verdicts without touching the app. Moments are uptimes in seconds, reported as
 * milliseconds after the click. The app may go away during a wait, so the coroutine watches it
 * through a QPointer.
 */
#include "selfcheck/session25-part1/sort_press_check.h"

#include "app/window_registry.h"
#include "model/app_model.h"
#include "model/firstrun/first_run_model.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/session25-part2/pointer_waits.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <QWidget>
#include <cmath>
#include <memory>

namespace vellory {
namespace {

// Whole milliseconds, cut toward zero once the difference is taken to the microsecond (so an
// uptime's rounding never moves 101 ms down to 100).
qint64 msAfter(double moment, double click)
{
    return qint64(std::trunc(std::round((moment - click) * 1e6) / 1000));
}

} // namespace

// Gives three entries. The first and last carry a verdict, while the phases in the middle are
// information only.
Session24Tests::Checks sortPressNotes(const SortPressReading &r)
{
    Session24Tests::Checks checks;
    const std::optional<qint64> upMs =
        r.screenShownAt ? std::optional<qint64>(msAfter(*r.screenShownAt, r.click)) : std::nullopt;
    // The limit works on cut milliseconds: 100.7 ms becomes 100 and passes, 101 ms fails. A screen
    // that never showed has no value and fails too.
    checks.note(QStringLiteral("clicked: the sorting screen was up ") +
                    (upMs ? QString::number(*upMs) + QStringLiteral(" ms") : QStringLiteral("never")) +
                    QStringLiteral(" after (the library still being read in then: ") +
                    (r.stillReading ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral(")"),
                upMs && *upMs < 101);
    QStringList phases;
    for (const SortPressMoment &moment : r.timeline)
        phases << QLatin1Char('"') + moment.label + QLatin1Char(' ') + QString::number(msAfter(moment.at, r.click)) +
                      QStringLiteral(" ms\"");
    checks.add(QStringLiteral("phases after the click: [") + phases.join(QStringLiteral(", ")) +
               QStringLiteral("]; the longest pause began ") + QString::number(msAfter(r.longestAt, r.click)) +
               QStringLiteral(" ms after the click"));
    // The pause is judged uncut and must stay under 0.1 s: 0.0995 s prints as 99 ms and passes,
    // 0.1 s fails. Requiring a memo keeps an empty library from passing just because it was quick.
    checks.note(QStringLiteral("the ") + QString::number(r.memos) + QStringLiteral(" memos were read and sorted into ") +
                    QString::number(r.songs) + QStringLiteral(" songs ") + QString::number(msAfter(r.done, r.click)) +
                    QStringLiteral(" ms after the click; the main thread's longest pause meanwhile was ") +
                    QString::number(qint64(std::trunc(r.longest * 1000))) + QStringLiteral(" ms over ") +
                    QString::number(r.ticks) + QStringLiteral(" ticks"),
                r.longest < 0.1 && r.memos > 0);
    return checks;
}

QCoro::Task<bool> session25SortPressTest(AppModel &app)
{
    QPointer<AppModel> alive(&app);
    const bool greeting = co_await waitUntil(60, [&app] { return app.screen() == Screen::greeting; });
    if (!alive)
        co_return false;
    if (!greeting) {
        harnessNote(QStringLiteral("Sort press test: the greeting never showed. Holds: false"));
        co_return false;
    }
    co_await pause(1500);
    QPointer<QWidget> window = mainWindowForTests();
    const std::optional<QRectF> mark = markFrame(QStringLiteral("greeting:sort"));
    // The mark gives the place to click, so without it, or without a window, there is nothing to
    // measure and the test ends as failed.
    if (!alive || !window || !mark) {
        harnessNote(QStringLiteral("Sort press test: no button to click. Holds: false"));
        co_return false;
    }
    // Arming the wait, clearing the timeline and starting the gap measurement all come before the
    // press, so nothing from earlier is counted and a stall caused by the click itself is not
    // missed.
    armSortScreenWait();
    // Shared ownership keeps the cells alive for whoever still holds them if this coroutine
    // returns early. Every exit after this point clears `running` first, to end the measurement.
    auto cells = std::make_shared<MainGapCells>();
    sortPressTimeline().clear();
    measureMainGaps(cells);

    SortPressReading reading;
    const QPointF point = framePoint(*mark, 0.5, 0.5, window);
    postMouseEvent(MouseAction::leftDown, window, point);
    co_await pause(20);
    // Time zero is taken just before the release, so the 20 ms for which the button is held down
    // do not count against the screen.
    reading.click = systemUptime();
    if (window)
        postMouseEvent(MouseAction::leftUp, window, point);
    co_await waitUntil(5, [] { return !sortScreenAwaited(); });
    // After a timeout the screen is still awaited, so the moment stays empty and the note says
    // never.
    if (!sortScreenAwaited())
        reading.screenShownAt = sortScreenShownAt();
    if (!alive) {
        cells->running = false;
        co_return false;
    }
    reading.stillReading = app.firstRun().firstRunLoading();
    // The memo count is part of the condition because both loading flags being clear does not by
    // itself show that any memo has arrived.
    co_await waitUntil(60, [&app] {
        return !app.firstRun().firstRunLoading() && !app.isLoadingSongs() && app.songs().allMemosCount() > 0;
    });
    if (!alive) {
        cells->running = false;
        co_return false;
    }
    noteSortPressMoment(QStringLiteral("test saw it loaded"));
    co_await pause(400);
    // Taken after the 400 ms pause, so the reported total includes it, and a stall right after
    // loading still falls within the measurement.
    reading.done = systemUptime();
    // Measuring stops before the cells are read, and the short pause lets a tick already under way
    // finish.
    cells->running = false;
    co_await pause(20);
    if (!alive)
        co_return false;
    reading.timeline = sortPressTimeline();
    reading.longest = cells->longest;
    reading.longestAt = cells->longestAt;
    reading.ticks = cells->ticks;
    reading.memos = int(app.songs().allMemosCount());
    reading.songs = int(app.songs().state().songs.size());
    co_return sortPressNotes(reading).report(QStringLiteral("Sort press test"));
}

} // namespace vellory
