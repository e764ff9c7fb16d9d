/*
 * Drives the main window through everyday actions while the app is listening and times how long
 * each takes to show. The launch starter begins the stall watch and, when the test is switched on,
 * a coroutine that waits for the songs screen, waits out the start delay and runs the steps. Each
 * step pairs an action with a condition that tells when its effect is visible, and its times go
 * into one shared result list from which the verdict is drawn. Steps run strictly in order,
 * because later ones rely on the song, selection and tab left by earlier ones. The menu and row
 * helpers find real widgets and post real mouse events to them.
 */
#include "devtools/diagnostics/response_test.h"

#include "app/main_commands.h"
#include "app/window_registry.h"
#include "devtools/diagnostics/response_timing.h"
#include "devtools/diagnostics/scroll_views.h"
#include "devtools/diagnostics/stall_watch.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/clock_sleep.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "app/response_probe_state.h"
#include "model/takes/takes_model.h"
#include "model/ticks/memo_ticks.h"
#include "model/tidy/tidy_model.h"
#include "platform/app_identity.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "platform/stall_monitor.h"
#include "songs/naming_scheme.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/songpage/song_detail.h"
#include "ui/tidy/tidy_sheet.h"

#include <QMouseEvent>
#include <QWindow>
#include <QPointer>
#include <QLocale>
#include <QScrollArea>
#include <QAbstractScrollArea>
#include <cmath>

namespace vellory {
namespace {

QString trueOrFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

// The sleep has no owner object, so it does not end with the model; callers check their guarded
// pointers after it.
QCoro::Task<> sleepMs(qint64 ms) { co_await ClockSleep{Clock::shared(), ms, nullptr}; }

bool listenerBusy(AppModel &model) { return !model.listener().isIdle(); }

// The song with the most memos; the first of equals.
const Song *biggestSong(const QList<Song> &songs)
{
    // The result points into `songs` and lasts no longer than that list.
    const Song *best = nullptr;
    for (const Song &song : songs)
        if (!best || song.memoIDs.size() > best->memoIDs.size())
            best = &song;
    return best;
}

// The shortest text that reads back as the same number, with at least one decimal ("412.0").
QString shortestWithDecimal(double value)
{
    // 412 gives "412" and becomes "412.0"; text with a point or an exponent stays as it is.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Each timed action is named before it is awaited: this compiler destroys the temporaries
// of a co_await expression twice, and the lambdas here hold guarded pointers.
QCoro::Task<QList<double>> starAndUnstar(AppModel &model, const QString &memoID, QList<double> &unstarTimes)
{
    TakesModel &takes = model.relations().takesModel();
    const bool wasStarred = takes.hasBestTakeStar(memoID);
    QList<double> starTimes;
    const QSet<QString> ids{memoID};
    for (int cycle = 0; cycle < 3; ++cycle) {
        // The first change of a cycle is a star or an unstar depending on this state, so the times
        // are sorted by it afterwards. Each list gets three times either way.
        const bool current = takes.hasBestTakeStar(memoID);
        std::function<void()> act1 = [&] { takes.setStarred(!current, ids); };
        // Waits for the probe's value rather than the model's, so the time runs until the star is
        // reported as shown.
        std::function<bool()> shows1 = [&] { return responseProbeValues().starShown == !current; };
        QCoro::Task<double> timing1 = timedAction(std::move(act1), std::move(shows1));
        const double first = co_await std::move(timing1);
        std::function<void()> act2 = [&] { takes.setStarred(current, ids); };
        std::function<bool()> shows2 = [&] { return responseProbeValues().starShown == current; };
        QCoro::Task<double> timing2 = timedAction(std::move(act2), std::move(shows2));
        const double second = co_await std::move(timing2);
        (current ? unstarTimes : starTimes) << first;
        (current ? starTimes : unstarTimes) << second;
    }
    // Every cycle ends where it began, so this acts only if the star did not follow.
    if (takes.hasBestTakeStar(memoID) != wasStarred)
        takes.setStarred(wasStarred, ids);
    co_return starTimes;
}

QCoro::Task<QList<double>> hoverMenuRows(QWidget *window)
{
    QPointer<BrandMenuController> menu = co_await openMemoRowMenu(0, window);
    // No menu is reported as a time of `kNever` rather than as an empty list, so the step still
    // has a result.
    if (!menu)
        co_return QList<double>{kNever};
    menu->setSimulatedPointer(true);
    QList<int> candidates;
    const BrandMenuItems &items = menu->rootItems();
    for (int i = 0; i < int(items.size()); ++i)
        if (items[i].selectable())
            candidates << i;
    QList<int> rowList;
    // Repeats the selectable rows until there are enough: rows 1, 2 and 4 give 1, 2, 4, 1, 2, 4,
    // 1, 2.
    while (!candidates.isEmpty() && rowList.size() < 8)
        rowList += candidates;
    rowList = rowList.mid(0, 8);
    QList<double> times;
    for (int r : std::as_const(rowList)) {
        // The menu can close or change its rows during the awaits, so the row is checked again
        // each time.
        if (!menu || !menu->rootPanel() || r >= int(menu->rootItems().size()))
            continue;
        const std::optional<QRectF> frame = menu->rowFrame(r, false);
        if (!frame)
            continue;
        // The pointer first leaves the row sideways. Without this, a row that comes up twice
        // running would already be highlighted and answer at once.
        menu->pointerMoved(QPointF(frame->left() - 300, frame->center().y()));
        co_await NextPause{};
        const QPointF centre = frame->center();
        // Captured by value with a guarded pointer, so a menu that closes during the timing is
        // noticed and not touched.
        std::function<void()> act3 = [menu, centre] { if (menu) menu->pointerMoved(centre); };
        std::function<bool()> shows3 = [menu, r] { return menu && menu->rootHighlight() == r; };
        QCoro::Task<double> timing3 = timedAction(std::move(act3), std::move(shows3));
        const double took3 = co_await std::move(timing3);
        times << took3;
    }
    if (menu)
        menu->close(false, QStringLiteral("response test"));
    co_return times.isEmpty() ? QList<double>{kNever} : times;
}

} // namespace

QCoro::Task<> goInsideForTests(AppModel &model)
{
    // The question below can outlast the model, so it is checked before anything more is read from
    // it.
    QPointer<AppModel> alive(&model);
    if (model.screen() == Screen::greeting)
        co_await model.recentlyDeleted().askAboutRecentlyDeleted();
    if (!alive)
        co_return;
    // The model's clock: the one the first-build screen's start was stamped with.
    const QDateTime started = model.firstRun().sortingStarted();
    // Passes the sorting screen once it has been up for more than 20 seconds. An unset start time
    // leaves it alone, as does a run with the eval report on.
    if (model.screen() == Screen::sorting && !evalReportIsOn() && started.isValid()
        && started.msecsTo(model.clock().now()) > 20000)
        model.firstRun().goInside(QStringLiteral("inside, as an older build let in"));
}

// Returns indices into `catchers`, ordered from top to bottom. A row that is cut off by the edge
// of the view is left out, so a click on a kept row lands inside the list.
QList<int> memoRowsInView(const QList<QRectF> &catchers, const QRectF &visible)
{
    QList<int> kept;
    // Hidden rows come in as empty rectangles and fall out on the height test, which keeps the
    // indices in step with the widgets.
    for (int i = 0; i < catchers.size(); ++i)
        if (catchers[i].height() > 20 && visible.contains(catchers[i]))
            kept << i;
    // The order of child widgets need not be the order on screen.
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) { return catchers[a].top() < catchers[b].top(); });
    return kept;
}

// Depth first, in the order of each widget's children.
static void collectMemoRowCatchers(QWidget *widget, QList<QWidget *> &out)
{
    if (widget->property("memoRowCatcher").toBool())
        out << widget;
    for (QObject *child : widget->children())
        if (auto *inner = qobject_cast<QWidget *>(child))
            collectMemoRowCatchers(inner, out);
}

QList<QWidget *> catchersIn(QWidget *list)
{
    QList<QWidget *> out;
    if (!list)
        return out;
    // Starts from the children, so the list widget itself is not considered.
    for (QObject *child : list->children())
        if (auto *inner = qobject_cast<QWidget *>(child))
            collectMemoRowCatchers(inner, out);
    return out;
}

QPointF memoRowClickPoint(const QRectF &row)
{
    // A third of the way in, but never more than 160 from the left: 100 for a row 300 wide, 160
    // for one 900 wide.
    return {row.left() + std::min(row.width() / 3.0, 160.0), row.center().y()};
}

// Makes up to three attempts and looks the list and its rows up afresh each time, since both may
// change during the waits. Returns null when no attempt brings up a menu.
QCoro::Task<BrandMenuController *> openMemoRowMenu(int row, QWidget *window)
{
    QPointer<QWidget> alive(window);
    for (int attempt = 0; attempt < 3 && alive; ++attempt) {
        // Only lists on screen: the kept pages of other tabs stay in the window, hidden.
        QAbstractScrollArea *list = tallScrollView(window, true);
        // Falls back to the first scroll view on screen when there is no tall one.
        if (!list) {
            const QList<QAbstractScrollArea *> all = scrollViews(window, true);
            if (all.isEmpty())
                co_return nullptr;
            list = all.first();
        }
        const QList<QWidget *> catchers = catchersIn(list);
        // The view and the rows are both mapped into the window's coordinates, so they can be
        // compared directly.
        const QRectF visible(list->viewport()->mapTo(window, QPoint()), QSizeF(list->viewport()->size()));
        QList<QRectF> rects;
        for (QWidget *catcher : catchers)
            rects << (catcher->isVisibleTo(window) ? QRectF(catcher->mapTo(window, QPoint()), QSizeF(catcher->size()))
                                                   : QRectF());
        const QList<int> kept = memoRowsInView(rects, visible);
        if (kept.isEmpty()) {
            harnessNote(QStringLiteral("Brand menu test: no memo rows in view (%1 catchers in the list)").arg(catchers.size()));
            // Gives the list time to fill before the next attempt.
            co_await sleepMs(500);
            continue;
        }
        // Wraps round, so a row number past the end still picks one: row 7 with five rows in view
        // takes the third.
        const int picked = kept[row % int(kept.size())];
        const QPointF point = memoRowClickPoint(rects[picked]);
        // A right press and release queued to the window, which hands them to whatever lies
        // under the point, as it does the user's: the row's catcher opens its menu.
        QWidget *top = window->window();
        if (QWindow *handle = top->windowHandle()) {
            // The events need the point relative to the top-level window as well as on the screen.
            const QPointF inTop = window->mapTo(top, point);
            const QPointF global = top->mapToGlobal(inTop);
            // The event queue takes ownership of a posted event, so it must be made with `new` and
            // not deleted here.
            QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonPress, inTop, inTop, global,
                                                                Qt::RightButton, Qt::RightButton, Qt::NoModifier));
            QCoreApplication::postEvent(handle, new QMouseEvent(QEvent::MouseButtonRelease, inTop, inTop, global,
                                                                Qt::RightButton, Qt::NoButton, Qt::NoModifier));
        }
        co_await sleepMs(400);
        // Asks for whichever menu is open now; it is not checked against the row that was clicked.
        if (BrandMenuController *menu = BrandMenuController::current())
            co_return menu;
        harnessNote(QStringLiteral("Brand menu test: no menu on row %1 at (%2, %3), opened so far %4")
                        .arg(row)
                        .arg(shortestWithDecimal(point.x()), shortestWithDecimal(point.y()))
                        .arg(BrandMenuController::openCount));
    }
    co_return nullptr;
}

bool tidySheetShows(NamingScheme scheme) { return TidySheet::shownScheme() == rawValue(scheme); }

void setNamingSchemeForTests(NamingScheme scheme, AppModel &model)
{
    Defaults::shared().setValue(QStringLiteral("namingScheme"), rawValue(scheme));
    // Raised after the write, so code that reads the setting again on a new revision finds the new
    // scheme.
    model.tidyModel().setNamingStyleRevision(model.tidyModel().namingStyleRevision() + 1);
}

bool songPageShows(const QUuid &songID, AppModel &model)
{
    // The model's tab and page flag alone would also fit the previous song's page; the shown id
    // ties the answer to this song.
    return model.tab() == AppTab::songs && model.showingSongPage() && SongDetail::songPageShownID() == songID;
}

// True only if no step took longer than 50 ms and listening was running at both the start and the
// end. A quick run over an idle app is therefore false, as it shows nothing about clicks during
// listening.
QCoro::Task<bool> runResponseSteps(AppModel &model)
{
    QPointer<AppModel> alive(&model);
    QWidget *window = mainWindowForTests();
    if (!window) {
        harnessNote(QStringLiteral("Response test: no main window"));
        co_return false;
    }
    // The start must be in the heavy phase, not just busy.
    const bool heavyAtStart = listenerBusy(model) && model.listener().progress().phase == ListenProgress::Phase::Heavy;
    const ListenProgress progress = model.listener().progress();
    harnessNote(QStringLiteral("Response test: starting, heavy listen running %1, %2 of %3")
                    .arg(trueOrFalse(heavyAtStart))
                    .arg(progress.done)
                    .arg(progress.total));
    StallMonitor monitor;
    monitor.start();
    // Stays on through the steps; the ending without a song and the normal ending both switch it
    // off.
    setResponseTicker(true);
    StepResults results;
    double worstQuiet = 0;

    // Six seconds with no action give a baseline of the stalls listening causes by itself. It is
    // noted but takes no part in the verdict.
    co_await sleepMs(6000);
    if (!alive)
        co_return false;
    const double baseline = monitor.stop().longestMs;
    // Restarted so that the baseline's stalls do not carry over into the first step.
    monitor.start();
    harnessNote(QStringLiteral("Response test: with nothing being done, main thread quiet for at most %1 ms in 6 s of listening")
                    .arg(qint64(std::round(baseline))));

    // This copy of the list keeps `chosen` valid until the song itself is copied below.
    const QList<Song> songs = model.songs().state().songs;
    const Song *chosen = biggestSong(songs);
    const QList<Memo> memos = chosen ? model.songs().memosOfSong(chosen->id) : QList<Memo>{};
    if (!chosen || memos.isEmpty()) {
        harnessNote(QStringLiteral("Response test: no song to try"));
        stopResponseTicker();
        co_return false;
    }
    const Song song = *chosen;
    // Prefers a memo without a star, so the first timed change is a star; if all have one, the
    // first memo serves.
    QString memoID = memos.first().id;
    for (const Memo &memo : memos)
        if (!model.relations().takesModel().hasBestTakeStar(memo.id)) {
            memoID = memo.id;
            break;
        }

    model.openSong(song.id, true);
    co_await sleepMs(1000);
    // The probe has to know the memo before the star and tick steps, which wait on its values.
    ResponseProbeState::shared().setMemoID(memoID);
    // Starts from an empty selection, so no earlier tick is mixed into the steps.
    model.songs().setSelectedMemoIDs({});
    co_await sleepMs(400);
    if (!alive)
        co_return false;

    // Star and unstar.
    QList<double> unstarTimes;
    const QList<double> starTimes = co_await starAndUnstar(model, memoID, unstarTimes);
    logResponseStep(QStringLiteral("star"), starTimes, results, monitor, worstQuiet);
    logResponseStep(QStringLiteral("unstar"), unstarTimes, results, monitor, worstQuiet);

    // Hover across 8 menu rows.
    const QList<double> hoverTimes = co_await hoverMenuRows(window);
    logResponseStep(QStringLiteral("hover across 8 menu rows"), hoverTimes, results, monitor, worstQuiet);

    // Open the tidy sheet.
    Defaults &defaults = Defaults::shared();
    // An unset scheme is kept apart from a set one, so that it can be removed again afterwards and
    // not left written as a value.
    const std::optional<QString> keptScheme = defaults.contains(QStringLiteral("namingScheme"))
                                                  ? std::optional<QString>(defaults.stringValue(QStringLiteral("namingScheme")))
                                                  : std::nullopt;
    // Forgets any earlier showing, which would otherwise answer before the sheet opens.
    TidySheet::clearShown();
    std::function<void()> act4 = [&] { model.navigation().setShowingTidy(true); };
    std::function<bool()> shows4 = [] { return TidySheet::shownSinceCleared(); };
    QCoro::Task<double> timing4 = timedAction(std::move(act4), std::move(shows4));
    const double tidyTime = co_await std::move(timing4);
    logResponseStep(QStringLiteral("open the tidy sheet"), {tidyTime}, results, monitor, worstQuiet);
    co_await sleepMs(2500);

    // Switch tidy style 6 times.
    const NamingScheme order[] = {NamingScheme::songPartKeyBPM, NamingScheme::plainWords, NamingScheme::lowercase};
    QList<double> styleTimes;
    for (int j = 0; j < 6; ++j) {
        // Runs through the second, third and first scheme, twice over, so each target differs from
        // the one before it.
        const NamingScheme target = order[(j + 1) % 3];
        std::function<void()> act5 = [&] { setNamingSchemeForTests(target, model); };
        std::function<bool()> shows5 = [target] { return tidySheetShows(target); };
        QCoro::Task<double> timing5 = timedAction(std::move(act5), std::move(shows5));
        const double took5 = co_await std::move(timing5);
        styleTimes << took5;
    }
    model.navigation().setShowingTidy(false);
    if (keptScheme)
        defaults.setValue(QStringLiteral("namingScheme"), *keptScheme);
    else
        defaults.remove(QStringLiteral("namingScheme"));
    // The restored setting needs a new revision too, just as each switch did.
    model.tidyModel().setNamingStyleRevision(model.tidyModel().namingStyleRevision() + 1);
    co_await sleepMs(1000);
    logResponseStep(QStringLiteral("switch tidy style 6 times"), styleTimes, results, monitor, worstQuiet);

    // Switch tabs.
    const AppTab tabs[] = {AppTab::home, AppTab::songs, AppTab::connections, AppTab::heard, AppTab::all,
                           AppTab::all,  AppTab::heard, AppTab::connections, AppTab::songs, AppTab::home};
    QList<double> tabTimes;
    for (AppTab tab : tabs) {
        // A tab that is already showing would answer at once and flatter the times. The list has
        // `all` twice in a row, so from the songs tab it gives nine switches.
        if (tab == model.tab())
            continue;
        std::function<void()> act6 = [&] { model.navigation().showTab(tab); };
        std::function<bool()> shows6 = [tab] { return responseProbeValues().tab == tab; };
        QCoro::Task<double> timing6 = timedAction(std::move(act6), std::move(shows6));
        const double took6 = co_await std::move(timing6);
        tabTimes << took6;
        co_await sleepMs(350);
    }
    logResponseStep(QStringLiteral("switch tabs"), tabTimes, results, monitor, worstQuiet);

    // Open a song, up to four, most memos first.
    QList<Song> bySize = model.songs().state().songs;
    // Stable, so songs of equal size keep their stored order, as in `biggestSong`.
    std::stable_sort(bySize.begin(), bySize.end(),
                     [](const Song &a, const Song &b) { return a.memoIDs.size() > b.memoIDs.size(); });
    bySize = bySize.mid(0, 4);
    QList<double> openTimes;
    for (const Song &each : std::as_const(bySize)) {
        model.navigation().showTab(AppTab::songs);
        // Leaves the song page first, so the condition for the next song is not already true when
        // its timing starts.
        model.backFromSongPage();
        co_await sleepMs(400);
        const QUuid id = each.id;
        std::function<void()> act7 = [&] { model.openSong(id, true); };
        std::function<bool()> shows7 = [&] { return songPageShows(id, model); };
        QCoro::Task<double> timing7 = timedAction(std::move(act7), std::move(shows7));
        const double took7 = co_await std::move(timing7);
        openTimes << took7;
    }
    logResponseStep(QStringLiteral("open a song"), openTimes.isEmpty() ? QList<double>{kNever} : openTimes, results,
                    monitor, worstQuiet);

    // Tick a memo.
    model.openSong(song.id, true);
    // The step before ended on another song when there are several, so the memo's own song is
    // opened again and given time to appear before its row is ticked.
    co_await sleepMs(1000);
    QList<double> tickTimes;
    // The tick a click on the row's box makes (ticking mode follows it).
    const auto toggle = [&](bool wantTicked) {
        // Toggles only when the state differs from the one wanted, so a tick that is already right
        // is not undone.
        if (model.songs().selectedMemoIDs().contains(memoID) != wantTicked)
            MemoTicks::of(model).toggleTick(memoID);
    };
    for (int cycle = 0; cycle < 3; ++cycle) {
        std::function<void()> act8 = [&] { toggle(true); };
        std::function<bool()> shows8 = [] { return responseProbeValues().ticked == true; };
        QCoro::Task<double> timing8 = timedAction(std::move(act8), std::move(shows8));
        const double took8 = co_await std::move(timing8);
        tickTimes << took8;
        std::function<void()> act9 = [&] { toggle(false); };
        std::function<bool()> shows9 = [] { return responseProbeValues().ticked == false; };
        QCoro::Task<double> timing9 = timedAction(std::move(act9), std::move(shows9));
        const double took9 = co_await std::move(timing9);
        tickTimes << took9;
    }
    logResponseStep(QStringLiteral("tick a memo"), tickTimes, results, monitor, worstQuiet);

    monitor.stop();
    // Here any listening counts, whatever its phase.
    const bool heavyAtEnd = listenerBusy(model);
    harnessNote(QStringLiteral("Response test: longest main thread stall %1 ms, heavy listen running at the start %2 and at the end %3")
                    .arg(qint64(std::round(worstQuiet)))
                    .arg(trueOrFalse(heavyAtStart), trueOrFalse(heavyAtEnd)));
    QStringList over;
    for (const auto &[name, slowest] : std::as_const(results))
        if (slowest > 50.0)
            over << name;
    harnessNote(QStringLiteral("Response test: over 50 ms: %1")
                    .arg(over.isEmpty() ? QStringLiteral("none") : over.join(QStringLiteral(", "))));
    // The probe stops following the memo once nothing waits on it.
    ResponseProbeState::shared().setMemoID(std::nullopt);
    stopResponseTicker();
    co_return over.isEmpty() && heavyAtStart && heavyAtEnd;
}

QCoro::Task<> runResponseTest(AppModel &model, QDateTime started)
{
    QPointer<AppModel> alive(&model);
    // Polls twice a second until the songs screen is up with memos loaded, helping the app past
    // its first screens on each round.
    while (alive && !(model.screen() == Screen::songs && !model.songs().memos().isEmpty() && !model.isLoadingSongs())) {
        co_await goInsideForTests(model);
        co_await sleepMs(500);
    }
    if (!alive)
        co_return;
    Defaults &defaults = Defaults::shared();
    if (defaults.boolValue(QStringLiteral("devOpenSong"))) {
        if (const Song *song = biggestSong(model.songs().state().songs)) {
            // Copied before the wait, since the song list may change during it and leave `song`
            // dangling.
            const QUuid id = song->id;
            co_await sleepMs(3000);
            if (!alive)
                co_return;
            model.openSong(id, true);
        }
    }
    const double after = defaults.doubleValue(QStringLiteral("devResponseAfter"));
    // An unset or non-positive delay means 60 seconds.
    const double startAt = after > 0 ? after : 60.0;
    // Counted from the launch, so time spent in the loop above is taken off. With a delay of 60,
    // an app ready after 45 s waits 15 more; one ready after 58 s waits the minimum of 6, not 2.
    const double remaining = startAt - double(started.msecsTo(Clock::shared().now())) / 1000.0;
    co_await sleepMs(qint64(std::max(remaining, 6.0) * 1000.0));
    if (!alive)
        co_return;
    const bool verdict = co_await runResponseSteps(model);
    harnessNote(QStringLiteral("Self test. every click answers within 50 ms while listening holds: %1").arg(trueOrFalse(verdict)));
    if (defaults.boolValue(QStringLiteral("devResponseQuit"))) {
        co_await sleepMs(1000);
        quitApp();
    }
}

void startResponseTests(AppModel *model)
{
    if (!model || !isSelfCheckBuild())
        return;
    // The stall watch starts even when the response test is off.
    startStallWatch(model);
    if (!responseTestIsOn())
        return;
    // Installed before the test begins, so it is in place for the first timed action.
    installAnswerHook();
    // Not awaited: launch carries on while the test waits for its moment. The start time is passed
    // by value and lives in the coroutine.
    runResponseTest(*model, Clock::shared().now());
}

} // namespace vellory
