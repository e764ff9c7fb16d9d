/*
 * Posts real clicks on two sort buttons and judges the menu each one opens, then picks a row and
 * reads the order back from the model. Both rounds of the test go through openMenuAtMark, which
 * clears any open menu, clicks and waits; the title and place helpers then read what came up. The
 * app model can go away during a wait, so it is watched through a QPointer. The orders found at
 * the start are put back after the result is fixed, setters first and removal of unstored keys
 * last.
 */
#include "selfcheck/session25-part2/sort_button_check.h"

#include "app/window_registry.h"
#include "model/app_enums.h"
#include "model/app_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/quoted_list.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/kit/marks.h"
#include "songs/songs_model.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/menus/brand_menu_item.h"

#include <QElapsedTimer>
#include <QWidget>
#include <cmath>

namespace vellory {
namespace {

// Keeps the menu's own row order, since the test compares whole lists and two swapped rows must
// fail.
QStringList rootTitles(const BrandMenuController &menu)
{
    QStringList titles;
    for (const BrandMenuItem &item : menu.rootItems())
        titles << item.title;
    return titles;
}

// A row counts as ticked when its icon is the checkmark symbol. Every ticked row is listed, so a
// comparison with a one-entry list fails on two ticks as well as on none.
QStringList tickedTitles(const BrandMenuController &menu)
{
    QStringList titles;
    for (const BrandMenuItem &item : menu.rootItems())
        if (item.icon.kind() == BrandIcon::Kind::symbol && item.icon.symbolName() == QLatin1String("checkmark"))
            titles << item.title;
    return titles;
}

// Does nothing when no menu is current or the current one is already closed, so it can be called
// before a click and again at the end.
void closeSortButtonMenu()
{
    if (BrandMenuController *open = BrandMenuController::current(); open && !open->closed())
        open->close(false, QString());
}

QString sortTrueFalse(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

const QStringList &sortButtonAllTitles()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QStringList titles{"Date", "Length", "Tempo", "Key", "Name"};
    return titles;
}

const QStringList &songOrderTitles()
{
    static const QStringList titles{"Recent", "Closest to done", "A to Z"};
    return titles;
}

bool menuSitsUnder(const QRectF &card, const QRectF &button)
{
    // Both limits are strict. For a button with bottom 100 and left 20, a card top of 109 passes
    // and 110 fails; a left edge of 25 passes and 26 fails.
    return std::abs(card.top() - (button.bottom() + 6)) < 4 && std::abs(card.left() - button.left()) < 6;
}

bool menuSitsUnderMark(const BrandMenuController *menu, const QString &markID, const QWidget *window)
{
    const std::optional<QRectF> mark = markFrame(markID);
    if (!menu || !mark || !window)
        return false;
    const std::optional<QRectF> card = menu->cardRect(false);
    if (!card)
        return false;
    // The mark is in the window's coordinates and the card is judged on the screen, so the mark's
    // corner is mapped first; its size carries over unchanged.
    return menuSitsUnder(*card, QRectF(window->mapToGlobal(mark->topLeft()), mark->size()));
}

QCoro::Task<bool> clickMarkCentre(QString markID, QWidget *window)
{
    const std::optional<QRectF> mark = markFrame(markID);
    if (!mark || !window)
        co_return false;
    co_await clickWith(framePoint(*mark, 0.5, 0.5, window), window, Qt::NoModifier, 1);
    co_return true;
}

QCoro::Task<QPointer<BrandMenuController>> openMenuAtMark(QString markID, QWidget *window)
{
    // The current menu is one shared pointer: a menu left open from before would satisfy the wait
    // below at once and be judged as the new one.
    closeSortButtonMenu();
    co_await pause(100);
    if (!co_await clickMarkCentre(markID, window))
        co_return QPointer<BrandMenuController>();
    const auto opened = [] {
        BrandMenuController *menu = BrandMenuController::current();
        return menu && !menu->closed();
    };
    co_await waitUntil(1, opened);
    // Read again after the wait, so the answer is what is open now. Null stands both for a mark
    // that could not be clicked and for a menu that never opened.
    co_return QPointer<BrandMenuController>(opened() ? BrandMenuController::current() : nullptr);
}

QCoro::Task<bool> session25SortButtonTest(AppModel &app)
{
    Session24Tests::Checks checks;
    QPointer<QWidget> window = mainWindowForTests();
    // Without a song the test fails. Nothing has been changed yet, so there is nothing to put
    // back.
    if (!window || app.songs().state().songs.isEmpty()) {
        harnessNote(QStringLiteral("Sort button test: needs a song. Holds: false"));
        co_return false;
    }
    QPointer<AppModel> alive(&app);
    MemoListModel &memoList = app.memoListArea();
    SongsPageModel &songsPage = app.songsPage();
    const MemoSort memoSortBefore = memoList.memoSort();
    const SongSort songSortBefore = songsPage.songSort();
    Defaults &defaults = Defaults::shared();
    // Kept apart from the orders themselves: the models give an order whether or not one was
    // stored, so the value alone cannot tell.
    const bool memoSortStored = defaults.contains(QStringLiteral("memoSort"));
    const bool songSortStored = defaults.contains(QStringLiteral("songSort"));

    app.navigation().showTab(AppTab::all);
    co_await pause(800);
    QPointer<BrandMenuController> menu = co_await openMenuAtMark(QStringLiteral("sort:all"), window);
    if (!alive || !window)
        co_return false;
    if (!menu) {
        checks.note(QStringLiteral("All's sort button opened a menu"), false);
    } else {
        // The menu is read in full before the pick, while it is still known to be open.
        const QStringList titles = rootTitles(*menu);
        const QStringList ticked = tickedTitles(*menu);
        const bool under = menuSitsUnderMark(menu, QStringLiteral("sort:all"), window);
        // Without a Name row nothing is picked, and the note fails on the list of titles.
        if (const std::optional<int> name = menu->indexOfTitle(QStringLiteral("Name"), false))
            menu->pick(*name, false);
        co_await pause(200);
        if (!alive)
            co_return false;
        // The order is read after the pick, but the tick is compared with the order from before
        // it.
        const MemoSort now = memoList.memoSort();
        checks.note(QStringLiteral("All's sort opens the app's own menu under the button (") + sortTrueFalse(under) +
                        QStringLiteral(") with ") + quotedList(titles) + QStringLiteral(", ") +
                        quotedList(ticked) + QStringLiteral(" ticked; Name picked sorts by name (") +
                        storedText(now) + QStringLiteral(")"),
                    titles == sortButtonAllTitles() && ticked == QStringList{storedText(memoSortBefore)} && under &&
                        now == MemoSort::name);
    }

    app.navigation().showTab(AppTab::songs);
    co_await pause(800);
    menu = co_await openMenuAtMark(QStringLiteral("sort:songs"), window);
    if (!alive || !window)
        co_return false;
    if (!menu) {
        checks.note(QStringLiteral("Songs' order button opened a menu"), false);
    } else {
        const QStringList titles = rootTitles(*menu);
        const bool under = menuSitsUnderMark(menu, QStringLiteral("sort:songs"), window);
        // The target always differs from the current order, so a pick that does nothing is
        // noticed: recent goes to closest, any other order goes to recent.
        const SongSort target = songSortBefore == SongSort::recent ? SongSort::closest : SongSort::recent;
        if (const std::optional<int> row = menu->indexOfTitle(storedText(target), false))
            menu->pick(*row, false);
        co_await pause(200);
        if (!alive)
            co_return false;
        checks.note(QStringLiteral("Songs' order button opens the app's own menu under it (") + sortTrueFalse(under) +
                        QStringLiteral(") with ") + quotedList(titles) + QStringLiteral("; picking ") +
                        storedText(target) + QStringLiteral(" orders by it (") + storedText(songsPage.songSort()) +
                        QStringLiteral(")"),
                    titles == songOrderTitles() && under && songsPage.songSort() == target);
    }

    closeSortButtonMenu();
    app.navigation().showTab(AppTab::home);
    // The result is settled here, before the orders go back, so putting them back cannot change
    // it.
    const bool holds = checks.report(QStringLiteral("Sort button test"));
    // The user's orders come back, memo sort first, through the setters that store them.
    memoList.setMemoSort(memoSortBefore);
    songsPage.setSongSort(songSortBefore);
    // A setting the user never stored stays unstored.
    if (!memoSortStored)
        defaults.remove(QStringLiteral("memoSort"));
    // Both removals come after the setters, which store these keys again; in the other order the
    // keys would be left behind.
    if (!songSortStored)
        defaults.remove(QStringLiteral("songSort"));
    co_return holds;
}

} // namespace vellory
