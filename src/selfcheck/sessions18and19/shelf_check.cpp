/*
 * Runs twelve drags, three lists by one or three memos by song tile or new-song tile, and holds
 * each to the same demands. A case clears the ticks, opens its list, records where the memos live,
 * drags them in small steps to the tile's measured centre, drops, then reads the songs, the toast
 * and the result of Undo. Because Undo must restore both places and song count, each case that
 * passes leaves the songs as the next one expects them. The answer is true only if no case failed.
 */
#include "selfcheck/sessions18and19/shelf_check.h"

#include "app/window_registry.h"
#include "devtools/snapshots.h"
#include "export/drag_render.h"
#include "model/app_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/connections/connections_ui.h"
#include "model/navigation/navigation_model.h"
#include "model/ticks/memo_ticks.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/kit/outside_drag.h"
#include "selfcheck/kit/windows.h"
#include "selfcheck/sessions18and19/tick_readings.h"
#include "songs/song_pages.h"
#include "songs/songs_model.h"
#include "model/windows/windows_model.h"
#include "ui/shelves/drag_shelf.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/memolist/memo_list_model.h"

#include <QLayout>
#include <QPointer>
#include <QWidget>

namespace vellory {
namespace {

QString shelfFlag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// There is no default branch, so a compiler can warn when a tab is added; a value outside the enum
// gives an empty name. The name is used only in the note of a failed new-song case.
QString tabCaseName(AppTab tab)
{
    switch (tab) {
    case AppTab::home:
        return QStringLiteral("home");
    case AppTab::songs:
        return QStringLiteral("songs");
    case AppTab::connections:
        return QStringLiteral("connections");
    case AppTab::heard:
        return QStringLiteral("heard");
    case AppTab::all:
        return QStringLiteral("all");
    }
    return QString();
}

// The opener is a plain function pointer, called afresh for each of a list's four cases, because
// the drop and the Undo before it may have changed the page.
struct ShelfList
{
    QString name;
    void (*open)(AppModel &);
};

// Filters go first: one left on could shorten the list below the three memos a case needs.
void openAllMemos(AppModel &app)
{
    app.memoListArea().setActiveFilters({});
    app.navigation().showTab(AppTab::all);
}

// The drag's starting point, in window coordinates. A layout of 1280 by 820 at the origin without
// margins gives (640, 410).
QPointF layoutCentre(QWidget *window)
{
    if (window->layout())
        return QRectF(window->layout()->contentsRect()).center();
    return QRectF(window->rect()).center();
}

// Must follow both a drop and a case given up after the payload was made; otherwise the drag-out
// flag and the shelf would carry over into the next case.
void endSyntheticDrag(AppModel &app)
{
    setDragOutActive(false);
    app.windows().dragShelf().startLeaving();
}

} // namespace

// The first song in list order wins if more than one lists the memo.
std::optional<QUuid> songHolding(const QString &memoID, AppModel &app)
{
    for (const Song &song : app.songs().state().songs)
        if (song.memoIDs.contains(memoID))
            return song.id;
    return std::nullopt;
}

// Optionals are compared whole, so a memo that was in no song must again be in none. An empty map
// holds.
bool memosSitWhere(const QHash<QString, std::optional<QUuid>> &places, AppModel &app)
{
    for (auto it = places.cbegin(); it != places.cend(); ++it)
        if (songHolding(it.key(), app) != it.value())
            return false;
    return true;
}

QCoro::Task<bool> shelfTest(AppModel &model)
{
    QPointer<AppModel> app = &model;
    QPointer<QWidget> window = mainWindowForTests();
    if (!window)
        co_return false;
    resizeMainWindow(1280, 820);
    bool overall = true;
    const ShelfList lists[] = {{QStringLiteral("a song"), openFullestSong},
                               {QStringLiteral("Loose ideas"), openLooseIdeas},
                               {QStringLiteral("All"), openAllMemos}};
    for (const ShelfList &list : lists) {
        for (const int count : {1, 3}) {
            for (const bool newSong : {false, true}) {
                if (!app || !window)
                    co_return false;
                // Ticks from the case before would otherwise stay, and the toggling below would
                // switch them off instead of on.
                clearTicksAndPanel(*app);
                list.open(*app);
                co_await pause(900);
                if (!app || !window)
                    co_return false;
                const QStringList onScreen = MemoTicks::of(*app).listOnScreen();
                // A list that is too short fails the run, unlike a missing destination further
                // down, which is passed over and leaves the verdict alone.
                if (onScreen.size() < count) {
                    harnessNote(QStringLiteral("Shelf test, %1, %2: only %3 memos in the list")
                                    .arg(list.name)
                                    .arg(count)
                                    .arg(onScreen.size()));
                    overall = false;
                    continue;
                }
                const QStringList dragged = onScreen.mid(0, count);
                // A single memo is dragged unticked; three are ticked first, as a multiple drag
                // would have them.
                if (count > 1)
                    for (const QString &id : dragged)
                        MemoTicks::of(*app).toggleTick(id);
                // Serves twice: a new song must make this number grow by exactly one, and Undo
                // must bring it back.
                const qsizetype songsBefore = app->songs().state().songs.size();
                QHash<QString, std::optional<QUuid>> before;
                // Songs that already hold a dragged memo can't be the destination, or the landing
                // would prove nothing. With memos from songs A and B and one loose memo, A and B
                // are ruled out and the first other sidebar row is taken.
                QSet<QUuid> homes;
                for (const QString &id : dragged) {
                    before.insert(id, songHolding(id, *app));
                    if (const std::optional<QUuid> home = before.value(id))
                        homes.insert(*home);
                }
                std::optional<SongsModel::SidebarItem> destination;
                for (const SongsModel::SidebarItem &row : app->songs().sidebarItems())
                    if (row.id != SongPages::looseIdeasID() && !homes.contains(row.id)) {
                        destination = row;
                        break;
                    }
                // Applies to the new-song tile too, although that tile doesn't use the
                // destination.
                if (!destination)
                    continue;
                const DragShelfState::Tile tile =
                    newSong ? DragShelfState::Tile::newSong() : DragShelfState::Tile::forSong(destination->id);
                QMimeData *payload = memoDragPasteboard(dragged, *app);
                co_await pause(450);
                if (!app || !window)
                    co_return false;
                DragShelfState &shelf = app->windows().dragShelf();
                // Looked up only after the pause above, which gives the shelf time to appear and
                // record its tile frames.
                const auto frame = shelf.tileFrames.constFind(tile.song);
                if (frame == shelf.tileFrames.cend()) {
                    harnessNote(QStringLiteral("Shelf test, %1, %2: no tile on the shelf").arg(list.name).arg(count));
                    endSyntheticDrag(*app);
                    overall = false;
                    continue;
                }
                const QPointF end = frame->center();
                const QPointF start = layoutCentre(window);
                OutsideDragRun drag(payload, window);
                drag.move(start);
                co_await pause(25);
                // Ten even steps, the last exactly on the tile. From (640, 410) to (240, 770),
                // step 5 lies at (440, 590). Waiting between steps lets the widgets react to each
                // move.
                for (int k = 1; k <= 10; ++k) {
                    if (!window)
                        co_return false;
                    drag.move(start + (end - start) * (k / 10.0));
                    co_await pause(25);
                }
                co_await pause(60);
                if (!app || !window)
                    co_return false;
                // Hover, target and class name are read while the drag is still over the tile; the
                // drop and the shelf's leaving end that state. The name is kept as text, so the
                // note doesn't depend on the widget living on.
                const bool filled = shelf.hovered() == tile;
                QPointer<QWidget> target = drag.target();
                const bool byShelf = qobject_cast<DragShelf *>(target.data()) != nullptr;
                const QString takenBy = target ? QString::fromLatin1(target->metaObject()->className()).section(
                                                     QStringLiteral("::"), -1)
                                               : QStringLiteral("none");
                // Drop first, then take the shelf away: the shelf has to be there to receive it.
                const bool accepted = drag.drop();
                endSyntheticDrag(*app);
                co_await pause(500);
                if (!app || !window)
                    co_return false;
                bool landed = true;
                bool second = false;
                // Taken before Undo, which can change or remove the toast.
                QString toast = app->cornerCards().toast().value_or(QString());
                if (!newSong) {
                    for (const QString &id : dragged)
                        landed = landed && songHolding(id, *app) == destination->id;
                    second = toast == movedToastText(count, destination->name);
                } else {
                    // Stays empty unless exactly one song was added, so 7 songs must have become
                    // 8. The first memo names the new song and the others must sit in that same
                    // one; with `made` empty, `landed` is false from the start and the loop can't
                    // turn it true.
                    std::optional<QUuid> made;
                    if (app->songs().state().songs.size() == songsBefore + 1)
                        made = songHolding(dragged.first(), *app);
                    landed = made.has_value();
                    for (const QString &id : dragged)
                        landed = landed && songHolding(id, *app) == made;
                    const bool shown = app->songs().selectedSongID() == made;
                    const bool naming = app->songs().renamingSongID() == made;
                    // `made` is tested first because an empty selection or rename would equal an
                    // empty `made` and look like success.
                    second = made && app->tab() == AppTab::songs && app->showingSongPage() && shown && naming;
                    // Only a failure adds these readings to the quoted toast, to show which of the
                    // four conditions broke.
                    if (!second)
                        toast += QStringLiteral(" [tab ") + tabCaseName(app->tab()) + QStringLiteral(", page ") +
                                 shelfFlag(app->showingSongPage()) + QStringLiteral(", shown ") + shelfFlag(shown) +
                                 QStringLiteral(", naming ") + shelfFlag(naming) + QStringLiteral("]");
                }
                // Stays false when the toast offers no action or one without a token, so a missing
                // Undo fails the case.
                bool undone = false;
                const std::optional<ToastAction> action = app->connectionsUI().toastAction();
                if (action && action->token) {
                    app->cornerCards().undoFromToast(*action->token);
                    co_await pause(300);
                    if (!app)
                        co_return false;
                    // The count matters for the new-song tile: memos back in place aren't enough
                    // if the new song is still listed.
                    undone = memosSitWhere(before, *app) && app->songs().state().songs.size() == songsBefore;
                }
                // An open title field would otherwise last into the next case, where `naming` is
                // read again.
                if (app->songs().renamingSongID()) {
                    app->songs().setRenamingSongID(std::nullopt);
                    app->songsPage().setNewSongToName(std::nullopt);
                }
                const bool holds = filled && accepted && byShelf && landed && second && undone;
                harnessNote(QStringLiteral("Shelf test, from %1, %2 memo%3 onto %4: taken by %5, tile filled %6, accepted "
                                           "%7, landed %8, %9 %10 (\"%11\"), Undo puts them back %12. Holds: %13")
                                .arg(list.name)
                                .arg(count)
                                .arg(count == 1 ? QString() : QStringLiteral("s"))
                                .arg(newSong ? QStringLiteral("+ New song") : QStringLiteral("a song tile"))
                                .arg(takenBy, shelfFlag(filled), shelfFlag(accepted), shelfFlag(landed),
                                     newSong ? QStringLiteral("opened with the cursor in its title")
                                             : QStringLiteral("toast right"),
                                     shelfFlag(second), toast, shelfFlag(undone), shelfFlag(holds)));
                overall = overall && holds;
            }
        }
    }
    if (app)
        putTicksPanelAndTabBack(*app);
    co_return overall;
}

} // namespace vellory
