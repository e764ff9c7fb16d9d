/*
 * Builds the staged scenes for the screenshot round, as lists of shots that laterShots joins in
 * order. A set-up clears the detail panel and moves the live model to a tab, sheet or screen, some
 * with made-up progress or connections; a tear-down, where there is one, takes the scene down.
 * What must wait for the window, such as a hover, a scroll or a sheet opening again, runs in small
 * coroutines whose tasks are dropped, so their pauses have to end inside the shot's settle time.
 * Made-up listening goes through stageShownListening and showBuildingAt, which do nothing unless
 * the listener is idle.
 */
#include "devtools/devmode/session_shots.h"

#include "analysis/connections/connection.h"
#include "analysis/listening/listen_progress.h"
#include "app/window_registry.h"
#include "devtools/devmode/shot_connections.h"
#include "devtools/diagnostics/response_test.h"
#include "devtools/devmode/shot_setups.h"
#include "devtools/devmode/shot_staging.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/owned_listener.h"
#include "model/songspage/songs_page_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/app_model_wrapped.h"
#include "model/clock_sleep.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/tidy/tidy_model.h"
#include "model/windows/windows_model.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/menus/brand_menu_controller.h"
#include "ui/settings/settings_pages.h"
#include "model/tour/tour_state.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"

#include <QCursor>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vellory {
namespace {

using DevShots::Shot;

// `act` is held by value in the coroutine's frame, so it outlives the set-up that made it, which
// has returned by the time the pause ends. The set-ups drop the task: the show-me sheet opens 350
// ms in, well before its picture at 2.5 s.
QCoro::Task<void> shotAfter(AppModel &app, qint64 ms, std::function<void()> act)
{
    co_await ClockSleep{Clock::shared(), ms, &app};
    act();
}

void clearPanel(AppModel &app) { app.setDetail(std::nullopt); }

void openSong(AppModel &app, const std::optional<QUuid> &id)
{
    if (id)
        app.openSong(*id, true);
}

void songsPageWithBiggest(AppModel &app)
{
    clearPanel(app);
    app.navigation().showTab(AppTab::songs);
    openSong(app, biggestSongID(app));
}

// Every memo the songs model knows, removed ones too; 1 for an empty library.
int shotMemoCount(AppModel &app) { return std::max(1, int(app.songs().memos().size())); }

// `progress` is a plain function from a memo count to a state. It is called when the set-up runs
// and not when the list is built, so the numbers fit the library as it is then.
Shot pillShot(const QString &name, double settle, ListenProgress (*progress)(int), bool openBiggest)
{
    return {name, settle,
            [progress, openBiggest](AppModel &app) {
                clearPanel(app);
                app.navigation().showTab(AppTab::songs);
                if (openBiggest)
                    openSong(app, biggestSongID(app));
                stageShownListening(app, progress(shotMemoCount(app)));
            },
            [](AppModel &app) { stageShownListening(app, std::nullopt); }};
}

Shot flagShot(const QString &name, double settle, AppSheet sheet)
{
    return {name, settle,
            [sheet](AppModel &app) {
                clearPanel(app);
                app.navigation().showTab(AppTab::songs);
                app.windows().setSheetShowing(sheet, true);
            },
            [sheet](AppModel &app) { app.windows().setSheetShowing(sheet, false); }};
}

// The app menu of the second memo row in view, with its "Move to" row lit and a row of the
// side menu under the pointer. A step that finds nothing ends quietly.
QCoro::Task<void> hoverMoveToForShot(AppModel &app)
{
    // The model and the menu can each be destroyed while this sleeps, so both are held by QPointer
    // and looked at again after a wait before they are used.
    QPointer<AppModel> alive(&app);
    co_await ClockSleep{Clock::shared(), 400, &app};
    QWidget *window = mainWindowForTests();
    if (!alive || !window)
        co_return;
    BrandMenuController *menu = co_await openMemoRowMenu(1, window);
    if (!alive || !menu)
        co_return;
    menu->setSimulatedPointer(true);
    const std::optional<int> moveTo = menu->indexOfTitle(QStringLiteral("Move to"), false);
    const std::optional<QRectF> frame = moveTo ? menu->rowFrame(*moveTo, false) : std::nullopt;
    if (!frame)
        co_return;
    menu->pointerMoved(frame->center());
    QPointer<BrandMenuController> still(menu);
    // The side menu's rows are read only after this wait, which gives the hover over "Move to"
    // time to bring them up.
    co_await ClockSleep{Clock::shared(), 300, &app};
    if (!still || !alive)
        co_return;
    const qsizetype count = menu->subItems().size();
    if (count == 0)
        co_return;
    // The fourth row, or the last when there are fewer: 10 rows give 3, 2 rows give 1. The zero
    // check above keeps this from being -1.
    const int side = int(std::min<qsizetype>(count - 1, 3));
    const std::optional<QRectF> sideFrame = menu->rowFrame(side, true);
    if (!sideFrame)
        co_return;
    // Two moves: first to 10 short of the lit row's right edge, then into the side menu, as a hand
    // would cross over.
    menu->pointerMoved(QPointF(frame->right() - 10, frame->center().y()));
    menu->pointerMoved(sideFrame->center());
}

// The tear-down of "connectionsTab": the connections are read again in place of those added for
// the picture, then the Home tab shows.
void connectionsPageAgain(AppModel &app)
{
    readConnectionsAgain(app, true);
    app.navigation().showTab(AppTab::home);
}

// The show-me sheet at the page `rule` picks from its page count.
Shot showMeShot(int number, int (*rule)(int pages))
{
    return {QStringLiteral("showMe%1").arg(number), 2.5,
            [rule](AppModel &app) {
                clearPanel(app);
                app.navigation().showTab(AppTab::home);
                app.tour().openRecapOnWrapped = false;
                TidyModel &tidy = app.tidyModel();
                // Two pages need both more than 4 messy memos and a sample of more than 2; with 4
                // messy memos, or a sample of 2, there is one page.
                const int pages = tidy.messyMemos().size() > 4 && tidy.messySample(3).size() > 2 ? 2 : 1;
                // The page is set before the sheet opens, and a sheet left open by the previous
                // pass is closed first, so that it opens anew at this page. The 350 ms gap keeps
                // the closing and the opening from falling into one turn of the event loop.
                WhatHappenedSheet::startPage() = rule(pages);
                if (app.navigation().showingWhatHappened())
                    app.navigation().setShowingWhatHappened(false);
                shotAfter(app, 350, [&app] { app.navigation().setShowingWhatHappened(true); });
            },
            [](AppModel &app) {
                app.navigation().setShowingWhatHappened(false);
                WhatHappenedSheet::startPage() = 0;
            }};
}

Shot buildingShot(const QString &name, double fraction, bool leaving)
{
    return {name, 2.0,
            [fraction, leaving](AppModel &app) {
                clearPanel(app);
                showBuildingAt(app, fraction);
                app.firstRun().setSortingPreview(true);
                app.firstRun().setBuildDone(false);
                app.firstRun().setLeavingBuild(leaving);
                app.firstRun().setSortingStarted(Clock::shared().now().addSecs(-150));
                app.setScreen(Screen::sorting);
            },
            [](AppModel &app) {
                app.firstRun().setLeavingBuild(false);
                app.firstRun().goInside(QStringLiteral("preview"));
                stageShownListening(app, std::nullopt);
            }};
}

// The user's connections while "connections19" shows made-up ones.
std::optional<ConnectionsFile> &savedConnections()
{
    static std::optional<ConnectionsFile> saved;
    return saved;
}

QCoro::Task<void> scrollConnectionsScene(AppModel &app)
{
    co_await ClockSleep{Clock::shared(), 700, &app};
    QWidget *window = mainWindowForTests();
    if (!window)
        co_return;
    for (QScrollArea *area : window->findChildren<QScrollArea *>())
        if (area->isVisible()) {
            // Only the first visible scroll area is moved. The scroll bar holds 120 to its own
            // range, so a short page moves less or not at all.
            area->verticalScrollBar()->setValue(120);
            co_return;
        }
}

QCoro::Task<void> hoverFirstShelfSong(AppModel &app)
{
    // The half second lets the shelf appear first. The loose ideas row is passed over, so the lit
    // tile belongs to a song; with no other row none is lit.
    co_await ClockSleep{Clock::shared(), 500, &app};
    for (const SongsModel::SidebarItem &item : app.songs().sidebarItems())
        if (item.id != SongsModel::looseIdeasID()) {
            app.windows().dragShelf().setHovered(DragShelfState::Tile::forSong(item.id));
            co_return;
        }
}

} // namespace

void stageShownListening(AppModel &app, const std::optional<ListenProgress> &progress)
{
    ListenerSeam &listener = app.listener();
    // Listening under way is left alone: its progress is real, and writing over it would show the
    // user false numbers.
    if (!listener.isIdle())
        return;
    // Made-up progress is written only through an OwnedListener's real listener; with another kind
    // just the activity is cleared. No progress given means a default ListenProgress, which is how
    // the tear-downs wipe the made-up one.
    if (auto *owned = dynamic_cast<OwnedListener *>(&listener))
        owned->real().setProgressForChecks(progress.value_or(ListenProgress{}));
    listener.setActivity(ListenerActivity{});
    emit app.changed();
}

void showBuildingAt(AppModel &app, double fraction)
{
    ListenerSeam &listener = app.listener();
    if (!listener.isIdle())
        return;
    const QList<Memo> wall = app.firstRun().wallMemos();
    const int n = int(wall.size());
    // The product is cut to a whole number: 60 memos at 0.56 give 33.6, so d is 33.
    const int d = int(n * fraction);
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.total = n;
    progress.soundsDone = progress.soundsTotal = n;
    progress.keysDone = progress.keysTotal = n;
    progress.heavyDone = d;
    progress.heavyTotal = n;
    progress.library = n;
    progress.update();
    // The wall as the ring tells it: the first d heard, up to four after them being heard.
    Listener::ShownWall shown;
    // With n = 60 and d = 33, wall[0] to wall[32] are heard and wall[33] to wall[36] are being
    // heard. The `i < n` test shortens the second group near the end of the wall.
    for (int i = 0; i < n && i < d + 4; ++i)
        (i < d ? shown.heard : shown.hearing).insert(wall[i].id);
    if (auto *owned = dynamic_cast<OwnedListener *>(&listener))
        owned->real().setProgressForChecks(progress, shown);
    // wall[d] is the first memo not yet heard. With an empty wall, or a fraction of 1, d equals n
    // and there is no such memo, so a fixed title is used.
    listener.setActivity(ListenerActivity::splitting(d < n ? wall[d].title : QStringLiteral("car park melody")));
    emit app.changed();
}

void seedFrameConnections(AppModel &app)
{
    const std::optional<QList<Connection>> made = frameConnections(app.songs().state().songs);
    if (!made)
        return;
    ConnectionsFile file = app.relations().connectionsFile();
    file.connections = *made;
    app.relations().setConnectionsFile(file);
}

namespace DevShots {

ListenProgress waitScreenProgress(int n)
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Quick;
    p.total = n;
    p.fraction = 0.05;
    p.quickFraction = 0.57;
    p.soundsDone = p.soundsTotal = n;
    // Multiplied before dividing, as 14 / 100 alone is 0 in whole numbers: 245 memos give 3430 /
    // 100 = 34.
    p.keysDone = n * 14 / 100;
    p.keysTotal = n;
    return p;
}

ListenProgress headerPillProgress(int n)
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Heavy;
    // 245 memos give 139 done and 100 give 56. The fraction below is fixed and doesn't come from
    // this cut count, so the two can differ a little: 56 of 100 beside about 0.567.
    p.done = n * 139 / 245;
    p.total = n;
    p.fraction = 139.0 / 245.0;
    return p;
}

ListenProgress headerPillDoneProgress(int n)
{
    ListenProgress p;
    p.phase = ListenProgress::Phase::Done;
    p.done = n;
    p.total = n;
    p.fraction = 1.0;
    return p;
}

QList<Shot> session15Shots()
{
    return {
        {QStringLiteral("waitScreen"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             stageShownListening(app, waitScreenProgress(shotMemoCount(app)));
             app.firstRun().setSortingPreview(true);
             app.firstRun().setSortingStarted(Clock::shared().now().addSecs(-38));
             app.setScreen(Screen::sorting);
         },
         [](AppModel &app) {
             app.firstRun().goInside(QStringLiteral("picture"));
             stageShownListening(app, std::nullopt);
         }},
        pillShot(QStringLiteral("headerPill"), 1.5, headerPillProgress, true),
        pillShot(QStringLiteral("headerPillDone"), 1.5, headerPillDoneProgress, false),
        {QStringLiteral("doneCard"), 2.0,
         [](AppModel &app) {
             songsPageWithBiggest(app);
             app.cornerCards().setCornerCard(CornerCard{CornerCard::Kind::done, int(app.songs().allMemos().size())});
         },
         [](AppModel &app) { app.cornerCards().setCornerCard(std::nullopt); }},
        flagShot(QStringLiteral("tidySheet"), 2.0, AppSheet::tidy),
        {QStringLiteral("songStars"), 1.5,
         [](AppModel &app) {
             clearPanel(app);
             app.navigation().showTab(AppTab::songs);
             openSong(app, songWithMostBestTakes(app));
         },
         {}},
        flagShot(QStringLiteral("feedbackSheet"), 2.0, AppSheet::feedback),
        settingsShot(QStringLiteral("settingsGeneral"), SettingsPage::general),
        settingsShot(QStringLiteral("settingsExport"), SettingsPage::exporting),
        {QStringLiteral("greetingDeleted"), 1.5,
         [](AppModel &app) {
             clearPanel(app);
             app.setScreen(Screen::greeting);
         },
         [](AppModel &app) { app.setScreen(Screen::songs); }},
    };
}

QList<Shot> session16Shots()
{
    return {
        {QStringLiteral("brandMenu"), 2.5,
         [](AppModel &app) {
             songsPageWithBiggest(app);
             hoverMoveToForShot(app);
         },
         [](AppModel &) {
             // No menu may be open, as when the hover found no window or row, so the current one
             // is asked for here rather than kept from the set-up.
             if (BrandMenuController *menu = BrandMenuController::current())
                 menu->close(false, QString());
         }},
        {QStringLiteral("removeSheet"), 2.0,
         [](AppModel &app) {
             songsPageWithBiggest(app);
             // The featured memo: the one with the most good bits and chapters.
             const std::optional<Memo> memo = richestMemo(app);
             // The set-up runs four times before one tear-down. A request already up is left as it
             // is, since a new one would carry a new id.
             if (!memo || app.songsPage().removeRequest())
                 return;
             app.songsPage().setRemoveRequest(RemoveRequest{QUuid::createUuid(), {memo->id}});
         },
         [](AppModel &app) { app.songsPage().setRemoveRequest(std::nullopt); }},
    };
}

QList<Shot> session17Shots()
{
    const auto back = [](AppModel &app) { app.backFromSongPage(); };
    return {
        {QStringLiteral("home"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             app.navigation().showTab(AppTab::home);
         },
         {}},
        {QStringLiteral("songs"), 2.5,
         [](AppModel &app) {
             clearPanel(app);
             app.navigation().showTab(AppTab::songs);
             app.backFromSongPage();
         },
         {}},
        {QStringLiteral("song"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             openSong(app, porchLightSongID(app));
         },
         back},
        {QStringLiteral("connectionsTab"), 2.5,
         [](AppModel &app) {
             clearPanel(app);
             // The key is removed, not set to false, so it reads as never stored; "connections19"
             // stores it as true.
             Defaults::shared().remove(QStringLiteral("connectionsBannerHidden"));
             addShotConnections(app);
             app.navigation().showTab(AppTab::connections);
         },
         connectionsPageAgain},
        buildingShot(QStringLiteral("building"), 0.56, false),
        buildingShot(QStringLiteral("buildingLeave"), 0.58, true),
        {QStringLiteral("selectMany"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             const std::optional<QUuid> song = porchLightSongID(app);
             if (!song)
                 return;
             app.openSong(*song, true);
             QList<Memo> memos = app.songs().memosOfSong(*song);
             // Oldest first, so the picks go by date and not by the model's order. Equal dates
             // keep that order, which makes the picks the same on each pass.
             std::stable_sort(memos.begin(), memos.end(), [](const Memo &a, const Memo &b) { return a.date < b.date; });
             QSet<QString> picked;
             // The first, third and fourth oldest, which leaves a gap between the ticks; a song
             // with three memos gives just 0 and 2.
             for (int i : {0, 2, 3})
                 if (i < memos.size())
                     picked.insert(memos[i].id);
             app.songs().setSelectedMemoIDs(picked);
             app.memoListArea().setTicking(true);
         },
         [](AppModel &app) {
             app.memoListArea().clearTicks();
             app.backFromSongPage();
         }},
        {QStringLiteral("dragShelf"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             openSong(app, porchLightSongID(app));
             app.windows().dragShelf().show(2, QCursor::pos());
         },
         [](AppModel &app) {
             app.windows().dragShelf().startLeaving();
             app.backFromSongPage();
         }},
        showMeShot(1, [](int) { return 0; }),
        showMeShot(2, [](int pages) { return std::min(pages, 2) - 1; }),
        showMeShot(3, [](int pages) { return pages - 1; }),
        {QStringLiteral("looseAndNothing"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             app.songsPage().goToSong(QUuid(QStringLiteral("00000000-0000-0000-0000-000000000004")));
         },
         back},
    };
}

QList<Shot> session18Shots()
{
    return {
        {QStringLiteral("wrappedYear"), 3.0,
         [](AppModel &app) {
             clearPanel(app);
             if (app.navigation().showingWrapped())
                 app.navigation().setShowingWrapped(false);
             // Both start values are set while the page is closed, before it opens 300 ms later.
             // They stay until the tear-down sets them back to card 0 and no year.
             wrappedStartCard() = 2;
             const QList<int> years = wrappedYears(app);
             wrappedStartYear() = years.isEmpty() ? std::nullopt : std::optional<int>(years.first());
             shotAfter(app, 300, [&app] { app.navigation().setShowingWrapped(true); });
         },
         [](AppModel &app) {
             if (app.navigation().showingWrapped())
                 app.navigation().setShowingWrapped(false);
             wrappedStartCard() = 0;
             wrappedStartYear() = std::nullopt;
         }},
        {QStringLiteral("helpTiles"), 2.5,
         [](AppModel &app) {
             clearPanel(app);
             app.navigation().showTab(AppTab::home);
             app.tour().openRecapOnWrapped = true;
             app.navigation().setShowingWhatHappened(true);
         },
         [](AppModel &app) {
             if (app.navigation().showingWhatHappened())
                 app.navigation().setShowingWhatHappened(false);
         }},
        {QStringLiteral("styleSearch"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             app.memoListArea().setActiveFilters({});
             app.navigation().showTab(AppTab::all);
             // The word can be given by the devStyleWord switch; when that is unset or empty,
             // "acoustic" is searched for.
             const QString word = Defaults::shared().switchValue(QStringLiteral("devStyleWord")).toString();
             app.memoListArea().setSearch(word.isEmpty() ? QStringLiteral("acoustic") : word);
         },
         [](AppModel &app) {
             app.memoListArea().setSearch(QString());
             app.navigation().showTab(AppTab::home);
         }},
    };
}

QList<Shot> session19Shots()
{
    return {
        {QStringLiteral("deletedWarning"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             app.navigation().showTab(AppTab::home);
             app.recentlyDeleted().setShowingDeletedWarning(true);
         },
         [](AppModel &app) { app.recentlyDeleted().setShowingDeletedWarning(false); }},
        {QStringLiteral("shelfDrop"), 1.5,
         [](AppModel &app) {
             clearPanel(app);
             openSong(app, biggestSongID(app));
             DragShelfState &shelf = app.windows().dragShelf();
             shelf.show(3, QCursor::pos());
             shelf.pointer.reset();
             // Sets the hover 500 ms on, which leaves a second of the 1.5 s settle for the lit
             // tile to show.
             hoverFirstShelfSong(app);
         },
         [](AppModel &app) {
             DragShelfState &shelf = app.windows().dragShelf();
             shelf.setHovered(std::nullopt);
             shelf.startLeaving();
         }},
        {QStringLiteral("connections19"), 2.0,
         [](AppModel &app) {
             clearPanel(app);
             Defaults::shared().setValue(QStringLiteral("connectionsBannerHidden"), true);
             // Put aside just on the first pass. runDevShots runs this set-up four times before
             // the tear-down, and from the second pass on the model can already hold the made-up
             // connections; saving again would lose the user's own.
             if (!savedConnections())
                 savedConnections() = app.relations().connectionsFile();
             seedFrameConnections(app);
             app.navigation().showTab(AppTab::connections);
             scrollConnectionsScene(app);
         },
         [](AppModel &app) {
             app.navigation().showTab(AppTab::home);
             if (savedConnections())
                 app.relations().setConnectionsFile(*savedConnections());
             // Emptied after the restore, so that a later run puts aside the connections of that
             // time and not these.
             savedConnections().reset();
         }},
    };
}

QList<Shot> laterShots()
{
    return session15Shots() + session16Shots() + session17Shots() + session18Shots() + session19Shots();
}

} // namespace DevShots
} // namespace vellory
