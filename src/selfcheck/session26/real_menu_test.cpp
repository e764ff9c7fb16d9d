/*
 * Drives the app's song and memo menus with a simulated pointer and measures whether the lit row,
 * the pick and the closing keep up with it. Control goes down from window sizes to pages, menus
 * and rows; a row is first checked for light, then its side rows are clicked, then the row itself.
 * The phases share one run record, whose label, target and root items have to be set for a menu
 * before its rows are visited. The pointer source, the open hook and the window's geometry are
 * changed for the whole run and put back at the end.
 */
#include "selfcheck/session26/real_menu_test.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "model/app_model.h"
#include "platform/harness_note.h"
#include "platform/uptime.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session26/lit_rows.h"
#include "selfcheck/session26/menu_readers.h"
#include "selfcheck/session26/real_menu_tally.h"
#include "selfcheck/session26/simulated_pointer.h"
#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"

#include <QAbstractScrollArea>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace vellory {
namespace {

using MenuCell = std::shared_ptr<QPointer<BrandMenuController>>;

// Points per second. checkRowLit tells the two visits apart by a speed over 1000, so the slow one
// has to stay below that and the quick one above it.
constexpr double kSlowSpeed = 110, kQuickSpeed = 2600;

// One run of the check, shared by its phases (each a coroutine holding it by value).
struct RealMenuRun
{
    QPointer<QWidget> window;
    // One list for the whole run: the open hook's items write to it and clickAndWatch clears and
    // reads it. Putting a new list here after the hook is set would part the two.
    PickList picks = std::make_shared<QList<Pick>>();
    RealMenuTallies tallies;
    std::shared_ptr<StepTally> steps = std::make_shared<StepTally>();
    // Step checks and waits hold this cell and not a controller, so after a reopen they see the
    // new menu. The QPointer inside turns null when a controller is destroyed.
    MenuCell menu = std::make_shared<QPointer<BrandMenuController>>();
    CatcherEntry target;
    QString label;
    // Row indices in every phase refer to this list. It is set once per menu, before the row loop,
    // and a reopen leaves it as it is.
    BrandMenuItems rootItems;
    Session24Tests::Checks checks;
};
using Run = std::shared_ptr<RealMenuRun>;

BrandMenuController *menuOf(const Run &run) { return run->menu->data(); }

QCoro::Task<bool> reopenMenu(Run run)
{
    // Every task is named before it is awaited, and no temporary, loop range or binding
    // spans a wait: the compiler here gets those wrong inside coroutines.
    QCoro::Task<QPointer<BrandMenuController>> opening = openMenuByRightClick(run->window, run->target.point);
    // The result is stored even when it is null, so after a failed opening menuOf gives no menu
    // rather than the one before.
    QPointer<BrandMenuController> opened = co_await std::move(opening);
    *run->menu = opened;
    co_return !opened.isNull();
}

QString titleAt(const BrandMenuItems &items, std::optional<int> index)
{
    // No highlight and an index outside the list both read as "none".
    return index && *index >= 0 && *index < items.size() ? items[*index].title : QStringLiteral("none");
}

// The lit rows of a level read now: exactly `row` lit, and the rows drawn lit.
std::pair<bool, QList<int>> litReading(const Run &run, int row, bool inSub)
{
    BrandMenuController *menu = menuOf(run);
    const std::optional<LitRows> drawn = menu ? rowsDrawnLit(*menu, inSub) : std::nullopt;
    const QList<int> lit = drawn ? drawn->lit : QList<int>();
    // For row 3 only the list {3} passes; an empty list fails, and so does {2, 3}. With no menu or
    // no reading the verdict is false and the list empty.
    return {drawn && lit == QList<int>{row}, lit};
}

// Names the row drawn lit beside the row the model holds as highlighted, so a reader can tell a
// late paint from a wrong highlight. The joint brings the title's closing quote.
QString arrivalNote(const Run &run, const QString &title, const QString &joint, double speed, const QList<int> &lit)
{
    BrandMenuController *menu = menuOf(run);
    return run->label + QStringLiteral(" \"") + title + joint + QString::number(qint64(speed)) +
           QStringLiteral(" pt/s: drawn lit ") + quotedList(brandMenuItemTitles(lit, run->rootItems)) +
           QStringLiteral(", model ") + titleAt(run->rootItems, menu ? menu->rootHighlight() : std::nullopt);
}

QString indexList(const QList<int> &indices)
{
    QStringList out;
    for (int i : indices)
        out << QString::number(i);
    return QLatin1Char('[') + out.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// When low is above high, as on a card under 16 high with margins of 8, the result is high.
// std::clamp has no defined result for such bounds.
double clampInto(double value, double low, double high) { return std::min(std::max(value, low), high); }

// The side menu of a root row visited on the quick visit: its first five usable rows.
QCoro::Task<bool> visitSideRows(Run run, int rowIndex, QRectF rowRect)
{
    bool lit = true;
    BrandMenuController *menu = menuOf(run);
    const std::optional<QRectF> sideCard = menu ? menu->cardRect(true) : std::nullopt;
    // Without a side card there is nothing to fault, so the row keeps a good verdict.
    if (!sideCard)
        co_return lit;
    QList<int> sideRows;
    // The limit counts the rows taken, not the rows looked at: if 0 and 2 are unusable, then 1, 3,
    // 4, 5 and 6 are visited. They are gathered before the first wait, while the menu pointer is
    // known to be alive.
    for (int c = 0; c < menu->subItems().size() && sideRows.size() < 5; ++c)
        if (sideRowIsUsable(*menu, c))
            sideRows << c;
    const QString title = run->rootItems[rowIndex].title;
    // The pointer enters the side card level with the root row before it goes to a side row. For a
    // card from 200 to 400 and a row centre at 190, the clamp gives 208.
    QCoro::Task<> glide1 = glidePointer(
        {sideCard->left() + 20, clampInto(rowRect.center().y(), sideCard->top() + 8, sideCard->bottom() - 8)}, 900);
    co_await std::move(glide1);
    for (int c : sideRows) {
        // The menu may close during a wait, so it is asked for again in each round. A row with no
        // frame is passed over before it counts as an arrival.
        const std::optional<QRectF> frame = menuOf(run) ? menuOf(run)->rowFrame(c, true) : std::nullopt;
        if (!frame)
            continue;
        QCoro::Task<> glide2 = glidePointer({sideCard->left() + 24, frame->center().y()}, 400);
        co_await std::move(glide2);
        co_await pause(50);
        ++run->tallies.arrivals;
        const std::pair<bool, QList<int>> reading = litReading(run, c, true);
        const QList<int> drawn = reading.second;
        if (reading.first)
            continue;
        ++run->tallies.arrivalMisses;
        lit = false;
        // The counter goes on past the limit; only the written examples stop. Root rows write to
        // the same list.
        if (run->tallies.firstArrivalMisses.size() < 8)
            run->tallies.firstArrivalMisses << run->label + QStringLiteral(" side row ") + QString::number(c) +
                                                   QStringLiteral(" of \"") + title + QStringLiteral("\": drawn lit ") +
                                                   indexList(drawn);
    }
    co_return lit;
}

// A row visited slowly and then quickly from the top of the card; gives its verdict.
QCoro::Task<bool> checkRowLit(Run run, int rowIndex)
{
    bool rowLit = true;
    const QString title = run->rootItems[rowIndex].title;
    static constexpr double kSpeeds[] = {kSlowSpeed, kQuickSpeed};
    for (const double speed : kSpeeds) {
        // An earlier click or wait may have closed the menu. If it can't be reopened, the
        // remaining speeds are dropped and the verdict rests on the visits already made.
        if (!menuOf(run) || menuOf(run)->closed()) {
            QCoro::Task<bool> reopening = reopenMenu(run);
            const bool reopened = co_await std::move(reopening);
            if (!reopened)
                break;
        }
        BrandMenuController *menu = menuOf(run);
        const std::optional<QRectF> card = menu->cardRect(false);
        const std::optional<QRectF> rowRect = menu->rowFrame(rowIndex, false);
        if (!menu->rootPanel() || !card || !rowRect)
            continue;
        // Both visits start from the same spot just inside the card's top edge. The position is
        // set without a glide, so a move event has to tell the menu of it, and the pause lets that
        // settle before the timed glide.
        setSimulatedPointerPosition({card->left() + 30, card->top() + 3});
        postMouseAtPointer(MouseAction::moved);
        co_await pause(120);
        // The arrival point shifts from row to row: in a row 240 wide, row 0 is met 18 from its
        // left edge and row 2 at 18 + 74 = 92.
        const QPointF arrival(rowRect->left() + arrivalOffset(rowIndex, rowRect->width()), rowRect->center().y());
        const GlideStep stepCheck =
            checkLitRowAfterStep(run->menu, run->rootItems, rowIndex, speed, run->label, run->steps);
        QCoro::Task<> glide = glidePointer(arrival, speed, stepCheck);
        co_await std::move(glide);
        co_await pause(50);
        ++run->tallies.arrivals;
        const std::pair<bool, QList<int>> onArrival = litReading(run, rowIndex, false);
        if (!onArrival.first) {
            const QList<int> drawn = onArrival.second;
            ++run->tallies.arrivalMisses;
            rowLit = false;
            if (run->tallies.firstArrivalMisses.size() < 10)
                run->tallies.firstArrivalMisses << arrivalNote(run, title, QStringLiteral("\" at "), speed, drawn);
        }
        // The second look, about 350 ms after the glide ends, finds a highlight that moved away
        // after a good arrival. It has its own counter and adds no arrival, so one visit can miss
        // both times.
        co_await pause(300);
        const std::pair<bool, QList<int>> settled = litReading(run, rowIndex, false);
        if (!settled.first) {
            const QList<int> drawn = settled.second;
            ++run->tallies.settleMisses;
            rowLit = false;
            // The list is shared with the arrival misses, which may fill it to 10. A settled miss
            // is written only while it holds fewer than 8, but is counted regardless.
            if (run->tallies.firstArrivalMisses.size() < 8)
                run->tallies.firstArrivalMisses << arrivalNote(run, title, QStringLiteral("\" settled after "), speed, drawn);
        }
        // Side rows are visited once per root row, on the quick pass, and only if resting on the
        // row has opened its side menu by now.
        if (speed > 1000 && run->rootItems[rowIndex].isSubmenu() && menuOf(run) && sideMenuIsOpen(*menuOf(run))) {
            QCoro::Task<bool> visit = visitSideRows(run, rowIndex, *rowRect);
            const bool sideLit = co_await std::move(visit);
            if (!sideLit)
                rowLit = false;
        }
    }
    co_return rowLit;
}

// A left press of 30 ms at the pointer, then looks about once a millisecond until the menu
// is off the screen and some row has acted, or 600 ms have passed since the button came up.
QCoro::Task<ClickSeen> clickAndWatch(Run run)
{
    // Picks left by an earlier click would otherwise be taken for this one's.
    run->picks->clear();
    postMouseAtPointer(MouseAction::leftDown);
    co_await pause(30);
    // Taken before the event is posted, so both measured times include its delivery.
    const double buttonUpAt = systemUptime();
    postMouseAtPointer(MouseAction::leftUp);
    ClickSeen seen;
    double goneAt = 0;
    while (systemUptime() - buttonUpAt < 0.6) {
        if (seen.stillUp) {
            BrandMenuController *menu = menuOf(run);
            // While a panel shows, the picks are not looked at, so a row that acted does not end
            // the wait early. A controller that has been destroyed counts as gone.
            if (menu && menu->panelsShowing()) {
                co_await pause(1);
                continue;
            }
            seen.stillUp = false;
            goneAt = systemUptime();
        }
        // Reached only once the panels are gone. If no row has acted yet, the loop goes on to the
        // 600 ms limit, though the time of going is already kept.
        if (!run->picks->isEmpty())
            break;
        co_await pause(1);
    }
    seen.ran = stepNames(*run->picks);
    // The pick carries its own time, so how often the loop looks does not blur it: a button-up at
    // 100.000 s and a pick at 100.012 s give 12 ms. The time of going is only as fine as the
    // looks.
    if (!run->picks->isEmpty())
        seen.actMs = (run->picks->first().at - buttonUpAt) * 1000;
    if (!seen.stillUp)
        seen.goneMs = (goneAt - buttonUpAt) * 1000;
    co_return seen;
}

// The first two action rows of a submenu row's side menu, each clicked in a fresh menu.
QCoro::Task<QString> clickSideRows(Run run, int rowIndex)
{
    QString notes;
    const QString rootTitle = run->rootItems[rowIndex].title;
    // Titles are kept rather than positions, because each click gets a newly opened menu in which
    // the row is looked up again.
    const QStringList sideTitles = brandMenuItemTitles(actionRows(run->rootItems[rowIndex].submenuItems()).mid(0, 2));
    for (const QString &sideTitle : sideTitles) {
        QCoro::Task<bool> reopening = reopenMenu(run);
        const bool reopened = co_await std::move(reopening);
        if (!reopened)
            break;
        const std::optional<QRectF> frame = menuOf(run)->rowFrame(rowIndex, false);
        if (!frame)
            continue;
        QCoro::Task<> glide3 = glidePointer({frame->left() + 40, frame->center().y()}, 1800);
        co_await std::move(glide3);
        const MenuCell cell = run->menu;
        // The side menu gets up to a second to open. The condition tests the cell at each look,
        // since the menu can vanish meanwhile.
        QCoro::Task<bool> opening = waitUntil(1, [cell] { return *cell && sideMenuIsOpen(**cell); });
        const bool open = co_await std::move(opening);
        BrandMenuController *menu = menuOf(run);
        // The controller is fetched after the wait; a pointer taken before it could be dangling by
        // now.
        if (!open || !menu || !menu->subPanel())
            continue;
        const std::optional<int> index = menu->indexOfTitle(sideTitle, true);
        const std::optional<QRectF> sideFrame = index ? menu->rowFrame(*index, true) : std::nullopt;
        const std::optional<QRectF> card = menu->cardRect(true);
        if (!sideFrame || !card)
            continue;
        // Two glides again: first across into the side card at the root row's height, then along
        // the card to the side row.
        QCoro::Task<> glide4 = glidePointer({card->left() + 24, clampInto(frame->center().y(), card->top() + 8, card->bottom() - 8)},
                              1200);
        co_await std::move(glide4);
        QCoro::Task<> glide5 = glidePointer({card->left() + 30, sideFrame->center().y()}, 900);
        co_await std::move(glide5);
        co_await pause(120);
        QCoro::Task<ClickSeen> clicking = clickAndWatch(run);
        const ClickSeen seen = co_await std::move(clicking);
        // Counted whatever the click did, so the total includes those listed as not run. Rows
        // skipped above for want of a frame or a side menu are not in it.
        ++run->tallies.clicks;
        ++run->tallies.sideClicks;
        const QString subject = QLatin1Char('"') + rootTitle + QStringLiteral("\" > \"") + sideTitle + QLatin1Char('"');
        notes += judgeClick(run->tallies, run->label, subject, sideTitle, true, seen);
    }
    co_return notes;
}

QString pointerPlace(const Run &run)
{
    BrandMenuController *menu = menuOf(run);
    // Asks the menu's own hit test where the pointer is, so a click that ran nothing can be told
    // from one that was off its row. With the controller gone the answer is "no row".
    const std::optional<BrandMenuController::Hit> hit = menu ? menu->row(simulatedPointerPosition()) : std::nullopt;
    if (!hit)
        return QStringLiteral("no row");
    return (hit->level == BrandMenuController::Level::root ? QStringLiteral("root ") : QStringLiteral("sub ")) +
           QString::number(hit->index);
}

// An action row clicked in a menu with no side menu open; none when the reopen before it
// opened nothing (the row then has no line).
QCoro::Task<std::optional<QString>> clickRootRow(Run run, int rowIndex)
{
    // This reference is held across waits. It stays good because rootItems is not assigned again
    // until the next menu's run.
    const BrandMenuItem &row = run->rootItems[rowIndex];
    // An empty note, unlike none, still gives the row its line, with its lit verdict and any side
    // notes.
    if (!row.isAction())
        co_return QString();
    // A menu that is still open with no side menu is used as it stands. One with a side menu open,
    // as the lit check can leave it, is replaced.
    if (!menuOf(run) || menuOf(run)->closed() || sideMenuIsOpen(*menuOf(run))) {
        QCoro::Task<bool> reopening = reopenMenu(run);
        const bool reopened = co_await std::move(reopening);
        if (!reopened)
            co_return std::nullopt;
    }
    const std::optional<QRectF> frame = menuOf(run)->rowFrame(rowIndex, false);
    if (!frame)
        co_return QString();
    QCoro::Task<> glide6 = glidePointer({frame->left() + 40, frame->center().y()}, 1800);
    co_await std::move(glide6);
    co_await pause(120);
    QCoro::Task<ClickSeen> clicking = clickAndWatch(run);
    ClickSeen seen = co_await std::move(clicking);
    ++run->tallies.clicks;
    // Both values are read after the click's wait and before anything else moves the pointer.
    // judgeClick writes them only for a root click that did not run its row.
    seen.pointerPlace = pointerPlace(run);
    seen.closed = !menuOf(run) || menuOf(run)->closed();
    const QString subject = QLatin1Char('"') + row.title + QLatin1Char('"');
    co_return judgeClick(run->tallies, run->label, subject, row.title, false, seen);
}

QCoro::Task<> runMenu(Run run, QString kind, std::optional<CatcherEntry> target)
{
    // A missing menu fails nothing at this point. It shows in the report, where each kind needs at
    // least 6 in the count below.
    if (!target) {
        run->tallies.lines << run->label + QStringLiteral(": none on this page");
        co_return;
    }
    run->target = *target;
    // Counted before the click, so an opening that fails is in the number too; that case gets a
    // failed note of its own.
    ++run->tallies.menusOpened[kind];
    QCoro::Task<bool> opening = reopenMenu(run);
    const bool opened = co_await std::move(opening);
    if (!opened) {
        run->tallies.lines << run->label + QStringLiteral(": the right click opened nothing");
        run->checks.note(run->label + QStringLiteral(" opens"), false);
        co_return;
    }
    run->rootItems = menuOf(run)->rootItems();
    QStringList rowLines;
    const QList<int> rows = usableRowIndices(run->rootItems);
    for (const int rowIndex : rows) {
        QCoro::Task<bool> lighting = checkRowLit(run, rowIndex);
        const bool lit = co_await std::move(lighting);
        // Plain statements: a co_await inside a conditional expression is miscompiled here.
        QString sideNotes;
        if (run->rootItems[rowIndex].isSubmenu()) {
            QCoro::Task<QString> sideClicking = clickSideRows(run, rowIndex);
            const QString clicked = co_await std::move(sideClicking);
            sideNotes = clicked;
        }
        QCoro::Task<std::optional<QString>> rowClicking = clickRootRow(run, rowIndex);
        const std::optional<QString> rowNotes = co_await std::move(rowClicking);
        // The row could not be clicked because no menu came up, so its line is dropped. The next
        // row tries to open the menu afresh.
        if (!rowNotes)
            continue;
        rowLines << run->rootItems[rowIndex].title + QStringLiteral(": ") +
                        (lit ? QStringLiteral("lit") : QStringLiteral("NOT LIT")) + *rowNotes + sideNotes;
    }
    // Closes whichever menu is current, which after the reopens need not be the first one, so that
    // the next kind does not start under an open menu.
    if (BrandMenuController *open = BrandMenuController::current())
        open->close(false, QString());
    run->tallies.lines << run->label + QStringLiteral(": ") + rowLines.join(QStringLiteral(" | "));
}

QList<CatcherEntry> collectTargets(QWidget *window)
{
    QList<CatcherEntry> targets;
    if (window)
        collectMenuCatchers(window, window, targets, QSizeF(60, 24));
    return targets;
}

bool someMemoMenu(const QList<CatcherEntry> &targets)
{
    return std::any_of(targets.cbegin(), targets.cend(), [](const CatcherEntry &e) { return isMemoMenu(e.items); });
}

// Home shows no memo row at first on a small window: its list is searched again half way
// down and at its end.
QCoro::Task<QList<CatcherEntry>> searchHomeForMemoRow(QPointer<QWidget> window, QList<CatcherEntry> targets)
{
    // Scrolling is needed only when no memo row was found; otherwise the list stays where it is
    // and the collected points still fit.
    if (someMemoMenu(targets) || !window)
        co_return targets;
    const QList<QAbstractScrollArea *> views = scrollViews(window);
    if (views.isEmpty())
        co_return targets;
    QPointer<QAbstractScrollArea> view = views.first();
    // The range is read once, before the first scroll: a maximum of 900 gives stops at 450 and
    // 900.
    const double scrollable = std::max(0, view->verticalScrollBar()->maximum());
    static constexpr double kFractions[] = {0.5, 1.0};
    for (const double fraction : kFractions) {
        if (view)
            view->verticalScrollBar()->setValue(int(fraction * scrollable));
        co_await pause(500);
        // The new targets replace the old ones instead of joining them, since points collected
        // before the scroll no longer match the rows on screen.
        targets = collectTargets(window);
        if (someMemoMenu(targets))
            break;
    }
    co_return targets;
}

std::optional<CatcherEntry> firstWhere(const QList<CatcherEntry> &targets, bool (*accepts)(const BrandMenuItems &))
{
    for (const CatcherEntry &entry : targets)
        if (accepts(entry.items))
            return entry;
    return std::nullopt;
}

QCoro::Task<> runPages(Run run, AppModel &app, QUuid songID, QString size)
{
    const QStringList pages{QStringLiteral("Home"), QStringLiteral("Songs"), QStringLiteral("song page")};
    for (const QString &page : pages) {
        if (page == pages[2]) {
            app.setTab(AppTab::songs);
            app.openSong(songID, true);
        } else {
            // The size before this one ended on the song page, so that page has to be left before
            // a tab is chosen.
            app.backFromSongPage();
            app.setTab(page == pages[0] ? AppTab::home : AppTab::songs);
        }
        // Gives the page time to settle, because the targets collected next are points on the
        // screen that later right clicks rely on.
        co_await pause(900);
        const QList<CatcherEntry> found = collectTargets(run->window);
        QList<CatcherEntry> targets = found;
        if (page == pages[0]) {
            QCoro::Task<QList<CatcherEntry>> searching = searchHomeForMemoRow(run->window, found);
            const QList<CatcherEntry> searched = co_await std::move(searching);
            targets = searched;
        }
        // Both kinds are picked from one search, so their points belong to the same scroll
        // position.
        const std::optional<CatcherEntry> songMenu = firstWhere(targets, isSongMenu);
        const std::optional<CatcherEntry> memoMenu = firstWhere(targets, isMemoMenu);
        const QList<std::pair<QString, std::optional<CatcherEntry>>> kinds{{QStringLiteral("song menu"), songMenu},
                                                                            {QStringLiteral("memo menu"), memoMenu}};
        for (const std::pair<QString, std::optional<CatcherEntry>> &kind : kinds) {
            // Set before the menu runs, as every line, miss and list entry written during it
            // begins with this label.
            run->label = menuLabel(size, page, kind.first);
            QCoro::Task<> menu = runMenu(run, kind.first, kind.second);
            co_await std::move(menu);
        }
    }
}

std::optional<Song> songOfTwoMemos(const SongsModel &songs)
{
    // Takes the first song with two or more memos; a song with one is passed over.
    for (const Song &song : songs.state().songs)
        if (songs.memosOfSong(song.id).size() > 1)
            return song;
    return std::nullopt;
}

} // namespace

QString realMenuClaim()
{
    return QStringLiteral("real right clicks and a real pointer: every row of the song and memo menus is drawn lit under "
                          "the pointer on Home, Songs and a song page at 3 window sizes; a click acts within 50 ms and "
                          "the menu is gone within 100 ms");
}

QCoro::Task<bool> session26RealMenuTest(AppModel &app)
{
    auto run = std::make_shared<RealMenuRun>();
    run->window = mainWindowForTests();
    QScreen *screen = run->window && run->window->screen() ? run->window->screen() : QGuiApplication::primaryScreen();
    const std::optional<Song> song = songOfTwoMemos(app.songs());
    // This exit comes before any shared state is changed, so it has nothing to put back.
    if (!run->window || !screen || !song) {
        harnessNote(QStringLiteral("Real menu test: needs a window and a song with two memos. Holds: false"));
        co_return false;
    }
    const QRect frameAtStart = run->window->geometry();
    // Saved before the simulated pointer is installed. From here to the restoring lines there is
    // no early return; a new one would have to put back the source, the hook and the geometry
    // itself.
    const auto pointerBefore = BrandMenuController::pointerSource;
    const auto hookBefore = BrandMenuController::openHook;
    useSimulatedPointer();
    const PickList picks = run->picks;
    // The hook captures the pick list alone and not the run, so it does not keep the run alive,
    // and clickAndWatch can empty the very list it writes to.
    BrandMenuController::openHook = [picks](BrandMenuItems items) { return itemsRecordingPicks(items, picks); };

    const QRect usable = screen->availableGeometry();
    const QList<QSizeF> sizes = realMenuSizes(QSizeF(usable.size()));
    for (const QSizeF size : sizes) {
        if (run->window)
            run->window->setGeometry(QRect(usable.left() + 20, usable.top() + 10, int(size.width()), int(size.height())));
        co_await pause(500);
        QCoro::Task<> pages = runPages(run, app, song->id, sizeName(size));
        co_await std::move(pages);
    }

    RealMenuTallies &t = run->tallies;
    // The step checks count in their own shared record during the glides. It has to be copied
    // before the notes are made, or they would report no steps.
    t.steps = run->steps->steps;
    t.stepMisses = run->steps->misses;
    t.firstStepMisses = run->steps->lines;
    for (const QString &line : std::as_const(t.lines))
        harnessNote(QStringLiteral("Real menu test, row by row. ") + line);
    const QList<std::pair<QString, bool>> notes = realMenuReportNotes(t);
    for (const std::pair<QString, bool> &note : notes)
        run->checks.note(note.first, note.second);
    // The verdict also takes in failed openings, which runMenu noted on the same checks during the
    // run.
    const bool holds = run->checks.report(QStringLiteral("Real menu test"));

    BrandMenuController::openHook = hookBefore;
    useRealPointer();
    // Set after useRealPointer, so the source saved at the start has the last word.
    BrandMenuController::pointerSource = pointerBefore;
    if (run->window)
        run->window->setGeometry(frameAtStart);
    co_return holds;
}

} // namespace vellory
