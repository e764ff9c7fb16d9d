/*
 * Clicks tick circles with posted mouse events and judges the outcome from the app's own state.
 * tickLists gives the lists to try, each with the step that opens it; tickTest opens them in turn,
 * clicks the rows chosen by tickPicks and writes a note for each. The selected memos and tick mode
 * are shared by the lists, so both are cleared before each one, otherwise the counts would start
 * too high. Clicks and waits give control back to the app, so app and window are tested again
 * after them.
 */
#include "selfcheck/sessions18and19/tick_check.h"

#include "app/window_registry.h"
#include "devtools/diagnostics/scroll_views.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/navigation/navigation_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/input.h"
#include "selfcheck/sessions18and19/tick_readings.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "ui/memos/tick_box.h"
#include "model/memolist/memo_list_model.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace vellory {
namespace {

// One list to try: the name goes into the note, and open brings the list up. The app is passed to
// open rather than kept in it, so an entry holds no pointer to the app.
struct TickList
{
    QString name;
    std::function<void(AppModel &)> open;
};

// The song with the most memos among those listing 7 or more (all songs when none does).
std::optional<QUuid> tickSong(AppModel &app)
{
    // The first pass takes only songs listing 7 or more memos, because the picks for a long list
    // reach place 6. The second pass runs only when the first found none. Only a strictly larger
    // song replaces the pick, so the first of equals stays. Without songs there is no result, and
    // the song list is left out.
    const QList<Song> &songs = app.songs().state().songs;
    const Song *pick = nullptr;
    for (const bool sevenOrMore : {true, false}) {
        for (const Song &song : songs) {
            if (sevenOrMore && app.songs().memosOfSong(song.id).size() < 7)
                continue;
            if (!pick || song.memoIDs.size() > pick->memoIDs.size())
                pick = &song;
        }
        if (pick)
            return pick->id;
    }
    return std::nullopt;
}

QList<TickList> tickLists(AppModel &app)
{
    QList<TickList> lists;
    if (const std::optional<QUuid> song = tickSong(app))
        lists << TickList{QStringLiteral("a song"), [id = *song](AppModel &m) { m.openSong(id, true); }};
    lists << TickList{QStringLiteral("Loose ideas"),
                      [](AppModel &m) { m.songsPage().goToSong(SongPages::looseIdeasID()); }};
    lists << TickList{QStringLiteral("Probably nothing"),
                      [](AppModel &m) { m.songsPage().goToSong(SongPages::nothingPageID()); }};
    // Takes the label with the highest count that is not a part, the first of equals. Without one
    // the Sounds entry is left out, so there are four to six lists.
    std::optional<LabelCount> sound;
    for (const LabelCount &row : app.listening().labelCounts())
        if (!row.isPart && (!sound || row.count > sound->count))
            sound = row;
    if (sound)
        lists << TickList{QStringLiteral("Sounds"), [label = sound->label](AppModel &m) {
                              // Going to another tab first means All is reached by a real change
                              // of tab, even when it was already in front. The search is emptied
                              // because old search text would narrow the list as well.
                              m.navigation().showTab(AppTab::heard);
                              m.memoListArea().setActiveFilters({label});
                              m.memoListArea().setSearch(QString());
                              m.navigation().showTab(AppTab::all);
                          }};
    lists << TickList{QStringLiteral("All"), [](AppModel &m) {
                          // The entry before this one may have left its label as a filter, so it
                          // is taken off here.
                          m.memoListArea().setActiveFilters({});
                          m.navigation().showTab(AppTab::heard);
                          m.navigation().showTab(AppTab::all);
                      }};
    lists << TickList{QStringLiteral("Latest"), [](AppModel &m) {
                          m.memoListArea().setActiveFilters({});
                          m.navigation().showTab(AppTab::home);
                      }};
    return lists;
}

QCoro::Task<> clickOnce(QPointF at, QWidget *window)
{
    // The window can close between press and release; the release is then dropped. The longer
    // pause after it gives the app time to react before the caller reads the selection.
    QPointer<QWidget> kept = window;
    postMouseEvent(MouseAction::leftDown, window, at);
    co_await pause(30);
    if (kept)
        postMouseEvent(MouseAction::leftUp, kept, at);
    co_await pause(170);
}

// The memo ID is taken by value, so it lives through the waits. circleInView answers with a point
// counted from the window's top left, which is turned here into the kind of point the mouse events
// take.
QCoro::Task<std::optional<QPointF>> circlePoint(QString memoID, QWidget *window)
{
    QPointer<QWidget> kept = window;
    const std::optional<QPointF> at = co_await circleInView(memoID, window);
    if (!at || !kept)
        co_return std::nullopt;
    co_return windowPointFromWidgetPoint(kept, *at);
}

QString yesNo(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

QList<int> tickPicks(int n)
{
    // Examples: 2 rows give 0 and 1; 5 rows give 0, 2 and 4; 6 rows give 0, 3 and 5; 40 rows give
    // 0, 3 and 6. With no rows nothing is picked. The places never repeat, which the rising count
    // in tickTest relies on.
    if (n < 3) {
        QList<int> all;
        for (int i = 0; i < n; ++i)
            all << i;
        return all;
    }
    if (n <= 6)
        return {0, n / 2, n - 1};
    return {0, 3, 6};
}

QCoro::Task<bool> tickTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    // A fixed size keeps the layout from depending on how the window was left.
    resizeMainWindow(1280, 820);
    bool overall = true;
    for (const TickList &list : tickLists(model)) {
        if (!app || !window)
            co_return false;
        clearTicksAndPanel(*app);
        list.open(*app);
        co_await pause(900);
        if (!app || !window)
            co_return false;
        if (list.name == QLatin1String("Latest")) {
            for (QAbstractScrollArea *area : scrollViews(window)) {
                // Latest is tried scrolled down, by 420 at most and never past its end. With
                // content 1000 high in a view of 800 the room is 200, so it scrolls by 200;
                // content that fits gives 0.
                const int room = std::max(0, contentHeight(area) - area->viewport()->height());
                area->verticalScrollBar()->setValue(std::min(420, room));
            }
            co_await pause(500);
            if (!app || !window)
                co_return false;
        }
        const QStringList rows = MemoTicks::of(*app).listOnScreen();
        const QList<int> picks = tickPicks(int(rows.size()));
        // Noted before the first click, so a memo that was already playing does not count as
        // played by a click.
        const std::optional<QString> playing = app->player().currentID();
        // Starts false if anything is still selected or tick mode is on, since the counts below
        // assume a start from zero.
        bool clicksOk = app->songs().selectedMemoIDs().isEmpty() && !app->memoListArea().ticking();
        QStringList pieces;
        for (int k = 0; k < picks.size(); ++k) {
            const int row = picks[k];
            const QString number = QString::number(row + 1);
            const std::optional<QPointF> at = co_await circlePoint(rows[row], window);
            if (!app || !window)
                co_return false;
            if (!at) {
                pieces << QStringLiteral("row ") + number + QStringLiteral(": no circle found");
                clicksOk = false;
                continue;
            }
            co_await clickOnce(*at, window);
            if (!app || !window)
                co_return false;
            const QSet<QString> &selected = app->songs().selectedMemoIDs();
            // Being selected is not enough: outside tick mode a selected row is merely
            // highlighted. The note tells the two apart when a click did not tick.
            const bool ticked = app->memoListArea().ticking() && selected.contains(rows[row]);
            const int shown = app->memoListArea().ticking() ? int(selected.size()) : 0;
            QString piece = QStringLiteral("row ") + number + QStringLiteral(": ") +
                            (ticked ? QStringLiteral("ticked") : QStringLiteral("not ticked")) +
                            QStringLiteral(", %1 selected").arg(shown);
            if (!ticked)
                piece += QStringLiteral(" (row highlighted: ") + yesNo(selected.contains(rows[row])) + QStringLiteral(")");
            pieces << piece;
            // The count must rise by exactly one with each click: 1 after the first, 3 after the
            // third. This catches a click that ticks a row but drops an earlier one.
            clicksOk = clicksOk && ticked && shown == k + 1;
        }
        // Read before the first row is clicked again, as that click lowers the count.
        const QString bar = app->memoListArea().ticking() ? QStringLiteral("%1 selected").arg(app->songs().selectedMemoIDs().size())
                                           : QStringLiteral("nothing selected");
        const bool nothingPlayed = app->player().currentID() == playing && !app->detail();
        bool unticks = true;
        // Stays false for a list without rows, so an empty list fails the whole check.
        bool holds = false;
        if (!picks.isEmpty()) {
            const std::optional<QPointF> again = co_await circlePoint(rows[picks.first()], window);
            if (!app || !window)
                co_return false;
            if (again) {
                co_await clickOnce(*again, window);
                if (!app || !window)
                    co_return false;
                unticks = !app->songs().selectedMemoIDs().contains(rows[picks.first()]);
            }
            holds = clicksOk && bar == QStringLiteral("%1 selected").arg(picks.size()) && nothingPlayed && unticks;
        }
        harnessNote(QStringLiteral("Tick test, %1 (%2 rows): ").arg(list.name).arg(rows.size()) +
                    pieces.join(QStringLiteral("; ")) + QStringLiteral(". Bar: \"") + bar +
                    QStringLiteral("\". Nothing played or opened: ") + yesNo(nothingPlayed) +
                    QStringLiteral(". Click again unticks: ") + yesNo(unticks) + QStringLiteral(". Holds: ") + yesNo(holds));
        // A failed list does not end the run; the others still get their notes.
        overall = overall && holds;
    }
    if (app)
        putTicksPanelAndTabBack(*app);
    co_return overall;
}

} // namespace vellory
