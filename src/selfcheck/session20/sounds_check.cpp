/*
 * Clicks the cards of up to three sounds, three rounds each, and times how the Sounds page gives
 * way to the filtered list. It waits until the songs are in and soundsOf has something to offer,
 * then for each click reads the page stack's shared timings, turns their wall-clock moments into
 * uptime and fills a SoundClick, whose holds() gives the verdict. backToSounds must run before
 * each click, since a click leaves the Sounds page. The filter, tab and hover hold are put back at
 * the end.
 */
#include "selfcheck/session20/sounds_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/navigation/navigation_model.h"
#include "model/listening/listening_model.h"
#include "platform/harness_note.h"
#include "platform/stall_monitor.h"
#include "platform/uptime.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "selfcheck/kit/windows.h"
#include "songs/songs_model.h"
#include "ui/design/environment/film_director.h"
#include "ui/songpage/page_stack.h"
#include "model/memolist/memo_list_model.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace vellory {
namespace {

// Rows marked as parts are dropped and the rest keep the listening model's order, which decides
// the sounds that get clicked.
QList<LabelCount> soundsOf(const AppModel &model)
{
    QList<LabelCount> out;
    for (const LabelCount &row : model.listening().labelCounts())
        if (!row.isPart)
            out << row;
    return out;
}

bool soundsReady(AppModel &model)
{
    // In once the quick pass is done: the deep pass may still be listening meanwhile.
    return model.screen() == Screen::songs && !model.songs().memos().isEmpty() &&
           (model.listener().quickFinished() || model.listener().isIdle()) && !soundsOf(model).isEmpty();
}

// A wall-clock moment of the page stack as seconds of uptime.
std::optional<double> uptimeOf(const std::optional<QDateTime> &at)
{
    if (!at)
        return std::nullopt;
    // Takes the moment's age off the present uptime: at uptime 5000.0, a moment 200 ms old gives
    // 4999.8. That puts it on the scale of the time click() returns, so the two can be subtracted;
    // the age is in whole milliseconds.
    return systemUptime() - double(at->msecsTo(QDateTime::currentDateTime())) / 1000.0;
}

QCoro::Task<> backToSounds(AppModel &model)
{
    model.memoListArea().setActiveFilters({});
    model.setTab(AppTab::heard);
    co_await pause(1500);
}

} // namespace

// Times held in seconds are multiplied by 1000 here, while heardMs and stallMs already are
// milliseconds. The verdict comes from the unrounded values: 0.1504 s prints as 150ms and still
// doesn't hold. The filter isn't in the line, so a false beside a good time and one page left
// points to the filter.
QString soundClickLine(const SoundClick &c)
{
    return QString::asprintf("Sounds test: sound %d (%d memos), round %d: click heard %.0fms after the mouse came up; list "
                             "built and showing %.0fms after that; faded over %.0fms; Sounds page gone %.0fms after the "
                             "click; main thread quiet for at most %.0fms in the 1.3 s after; pages left in the stack %d. "
                             "Holds: ",
                             c.sound, c.memos, c.round, c.heardMs, c.shownAfter * 1000, c.fadeSpan * 1000,
                             c.goneSeconds * 1000, c.stallMs, c.layers) +
           (c.holds() ? QStringLiteral("true") : QStringLiteral("false"));
}

QCoro::Task<bool> session20SoundsTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    // Looks twice a second for at most 2400 looks, about 20 minutes. The app pointer is tested
    // before model is touched, as the model may go away during a pause.
    for (int sleeps = 0; app && !soundsReady(model) && sleeps < 2400; ++sleeps)
        co_await pause(500);
    QPointer<QWidget> window = mainWindowForTests();
    if (!app || !window || model.screen() != Screen::songs) {
        harnessNote(QStringLiteral("Sounds test: never got in"));
        co_return false;
    }
    if (model.navigation().showingWhatHappened())
        model.navigation().setShowingWhatHappened(false);
    resizeMainWindow(1280, 820);
    co_await floatToFront(window);
    hoverHolds().harnessHoverHold = true;
    co_await pause(1500);
    const QList<LabelCount> sounds = soundsOf(model);
    const int k = int(std::min<qsizetype>(sounds.size(), 3));
    QStringList counts;
    for (int i = 0; i < k; ++i)
        counts << QString::number(sounds[i].count);
    harnessNote(QStringLiteral("Sounds test: ") + QString::number(model.songs().allMemos().size()) +
                QStringLiteral(" memos, the three biggest sounds have ") + counts.join(QStringLiteral(", ")) +
                QStringLiteral(" memos; listening meanwhile ") +
                (model.listener().isIdle() ? QStringLiteral("false") : QStringLiteral("true")));
    // With fewer than three sounds the check can't hold, but those there are still get clicked and
    // logged.
    bool allHold = sounds.size() > 2;
    double slowest = 0;
    if (k > 0) {
        co_await backToSounds(model);
        for (int i = 0; i < k && app && window; ++i) {
            for (int round = 1; round <= 3 && app && window; ++round) {
                const LabelCount &sound = sounds[i];
                // Looked up afresh in every round, because the page was left and shown again since
                // the last click and the card may have moved.
                const std::optional<QRectF> card = markFrame(QStringLiteral("sound:") + sound.label);
                if (!card) {
                    harnessNote(QStringLiteral("Sounds test: sound ") + QString::number(i + 1) +
                                QStringLiteral(" has no card on screen"));
                    allHold = false;
                    // The missing card ends this sound's rounds, so the next sound needs the
                    // Sounds page and its 1.5 second wait from here.
                    if (i + 1 < k)
                        co_await backToSounds(model);
                    break;
                }
                StallMonitor stalls;
                stalls.start();
                if (round == 1)
                    postFramesSignal(QStringLiteral("sound-") + QString::number(i + 1), 400);
                co_await pause(45);
                // Must come before the click. A time left by an earlier page change would
                // otherwise be read as this click's; cleared, it stays empty unless a page settles
                // after this point.
                pageTimings().settledAt.reset();
                const double up = co_await click(framePoint(*card, 0.5, 0.5, window), window);
                co_await pause(1300);
                if (!app || !window)
                    co_return false;
                SoundClick c;
                c.sound = i + 1;
                c.memos = sound.count;
                c.round = round;
                c.stallMs = stalls.stop().longestMs;
                const PageTimings &t = pageTimings();
                // The filter set must be exactly this sound; a second filter beside it fails the
                // click.
                c.filtered = model.screen() == Screen::songs && model.memoListArea().activeFilters() == QSet<QString>{sound.label};
                if (const std::optional<double> heard = uptimeOf(t.askedAt))
                    c.heardMs = (*heard - up) * 1000;
                const std::optional<double> gone = uptimeOf(t.settledAt);
                c.goneSeen = gone.has_value();
                // With no settled time the span is infinite, which fails the click and also
                // carries through to the slowest figure in the last note.
                c.goneSeconds = gone ? *gone - up : std::numeric_limits<double>::infinity();
                c.shownAfter = t.lastRevealLag;
                c.fadeSpan = t.lastRevealLength;
                c.layers = t.layerCount;
                slowest = std::max(slowest, c.goneSeconds);
                allHold = allHold && c.holds();
                harnessNote(soundClickLine(c));
                // The last click goes straight on to the finish.
                if (round < 3 || i + 1 < k)
                    co_await backToSounds(model);
            }
        }
    }
    if (!app)
        co_return false;
    model.memoListArea().setActiveFilters({});
    model.setTab(AppTab::home);
    postFramesSignal(QStringLiteral("quit"), 0);
    harnessNote(QString::asprintf("Sounds test: slowest %.0fms from the click to the Sounds page being gone", slowest * 1000));
    if (window && window->windowHandle())
        window->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, false);
    hoverHolds().harnessHoverHold = false;
    co_return allHold && k > 0;
}

} // namespace vellory
