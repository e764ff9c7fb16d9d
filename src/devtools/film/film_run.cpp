/*
 * Builds the four film scenes and plays the chosen ones in turn. A run waits until the library has
 * been listened to and is quiet, switches to the light appearance and a 1280 by 800 window, and
 * holds back banners through stored defaults. Each scene is a list of timed steps that move the
 * scripted pointer and call the app's models directly, with a set-up and a tear-down around them.
 * The scenes share the app's real models and the one director, so they run strictly one after
 * another, and each tear-down has to leave the app ready for the next.
 */
#include "devtools/film/film_run.h"

#include "devtools/devmode/shot_connections.h"
#include "devtools/devmode/shot_setups.h"
#include "devtools/film/film_live.h"
#include "devtools/film/film_recorder.h"
#include "devtools/snapshots.h"
#include "model/app_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/owned_listener.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/clock_sleep.h"
#include "model/connections/connections_model.h"
#include "model/connections/connections_ui.h"
#include "model/connections/links_model.h"
#include "model/navigation/navigation_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/dev_gates.h"
#include "platform/harness_note.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/design/environment/film_director.h"
#include "ui/design/tokens/appearance.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QDir>
#include <cmath>
#include <memory>

namespace vellory {
namespace {

QCoro::Task<> filmRunPause(qint64 ms) { co_await ClockSleep{Clock::shared(), ms, nullptr}; }

// The id is upper-cased because QUuid writes lower-case hex; the mark is plain text, so the
// "card:" prefix stays as it is.
QString filmCardMark(const QUuid &song) { return QStringLiteral("card:") + song.toString(QUuid::WithoutBraces).toUpper(); }

void filmClosePanel(AppModel &app) { app.setDetail(std::nullopt); }

// Steps ask again each time they run instead of keeping a connection, since the shown list can
// change while the film plays. An empty list gives nothing and the step does no more than its
// click.
std::optional<Connection> filmFirstConnection(AppModel &app)
{
    const QList<Connection> shown = app.relations().connections().shownConnections();
    if (shown.isEmpty())
        return std::nullopt;
    return shown.first();
}

// Returns a copy, so the result stays valid if the memos change afterwards.
std::optional<Memo> filmMemoByID(AppModel &app, const QString &id)
{
    const auto &memos = app.songs().memos();
    const auto it = memos.constFind(id);
    if (it == memos.constEnd())
        return std::nullopt;
    return *it;
}

// togglePlay would start a player that is paused, so the state is checked first.
void filmPauseIfPlaying(AppModel &app)
{
    if (app.player().playing())
        app.player().togglePlay();
}

FilmScene sortScene()
{
    FilmScene scene{QStringLiteral("sort"), QStringLiteral("film_1_sort"), 9.5, 4.4};
    scene.setUp = [](AppModel &app) {
        FilmDirector::shared().pointerShows = false;
        filmClosePanel(app);
        showListenPreview(app, 0.2);
        app.firstRun().setSortingPreview(true);
        app.firstRun().setBuildDone(false);
        app.firstRun().setLeavingBuild(false);
        // Puts the start 150 s in the past, so the page shows a sort that has been going for two
        // and a half minutes.
        app.firstRun().setSortingStarted(Clock::shared().now().addSecs(-150));
        app.setScreen(Screen::sorting);
    };
    // 67 steps a tenth of a second apart, from 0.4 to 7.0, so the last one comes before the finish
    // at 7.25. Each lambda holds its own fraction by value, because the loop is long over when it
    // runs.
    for (int i = 0; i <= 66; ++i) {
        const double fraction = 0.2 + 0.8 * filmEase(i / 66.0);
        scene.steps.append({0.4 + i / 10.0, [fraction](AppModel &app, FilmDirector &) { showListenPreview(app, fraction); }});
    }
    // The count is set to full before the build is marked done, so the page does not finish on a
    // partial count.
    scene.steps.append({7.25, [](AppModel &app, FilmDirector &) {
                            showListenPreview(app, 1.0);
                            app.firstRun().setBuildDone(true);
                        }});
    // Leaves the sorting page first, then replaces the made-up progress with an empty one. The
    // signal is sent by hand so that views read the cleared progress.
    scene.tearDown = [](AppModel &app) {
        app.firstRun().goInside(QStringLiteral("preview"));
        if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener()))
            owned->real().setProgressForChecks({});
        emit app.changed();
        app.navigation().showTab(AppTab::home);
    };
    return scene;
}

// Both arguments may be empty: the steps that need them then skip their move or action, and the
// scene still plays its full length.
FilmScene songsScene(const std::optional<QUuid> &song, const std::optional<Memo> &memo)
{
    FilmScene scene{QStringLiteral("songs"), QStringLiteral("film_2_songs"), 10, 3.6};
    scene.setUp = [](AppModel &app) {
        filmClosePanel(app);
        app.backFromSongPage();
        app.navigation().showTab(AppTab::home);
    };
    // Each pointer move ends before its click: the one at 0.5 takes 0.8 s and arrives at 1.3, and
    // the click comes at 1.4. The model call beside the click is what changes the page, so a
    // changed time must keep that gap.
    scene.steps = {
        {0.5, [](AppModel &, FilmDirector &d) { d.moveToMark(QStringLiteral("tab:Songs"), 0.8); }},
        {1.4,
         [](AppModel &app, FilmDirector &d) {
             d.click();
             app.navigation().showTab(AppTab::songs);
         }},
        {2.1,
         [song](AppModel &, FilmDirector &d) {
             if (song)
                 d.moveToMark(filmCardMark(*song), 0.9, QPointF(0, -20));
         }},
        {2.9, [song](AppModel &, FilmDirector &d) { d.setHoverSong(song); }},
        {4.1,
         [song](AppModel &app, FilmDirector &d) {
             // The hover is dropped before the song page opens, so the card is not left lifted
             // behind it.
             d.click();
             d.setHoverSong(std::nullopt);
             if (song)
                 app.openSong(*song, true);
         }},
        {5.2,
         [memo](AppModel &, FilmDirector &d) {
             if (memo)
                 d.moveToMark(QStringLiteral("play:") + memo->id, 1.0);
         }},
        {6.4,
         [memo](AppModel &app, FilmDirector &d) {
             d.click();
             if (memo)
                 app.playing().play(*memo);
         }},
        {7.2, [](AppModel &, FilmDirector &d) { d.moveTo(QPointF(900, 470), 1.2); }},
    };
    // Playback is stopped and unloaded before leaving the song page, so no sound runs into the
    // next scene.
    scene.tearDown = [](AppModel &app) {
        filmPauseIfPlaying(app);
        app.player().unload();
        app.backFromSongPage();
        app.navigation().showTab(AppTab::home);
    };
    return scene;
}

// The connections and links are copied while the scene is being built, before the set-up adds its
// sample connections. The tear-down puts these copies back, so building the scene after the set-up
// would keep the samples.
FilmScene connectionsScene(AppModel &app)
{
    FilmScene scene{QStringLiteral("connections"), QStringLiteral("film_3_connections"), 10, 2.6};
    const ConnectionsFile connectionsCopy = app.relations().connectionsFile();
    const LinksFile linksCopy = app.relations().links();
    // The link's own undo token: the tear-down takes back that change and no other, so a
    // link left waiting on a merge question undoes nothing of the user's.
    auto linkToken = std::make_shared<std::optional<QUuid>>();
    // Shared because the set-up, the link step and the tear-down are separate functions, and
    // copying the scene copies them too. They all have to see the same token.
    scene.setUp = [linkToken](AppModel &app) {
        // Drops the token of an earlier play, so the tear-down cannot undo with a stale one.
        linkToken->reset();
        filmClosePanel(app);
        addShotConnections(app);
        app.navigation().showTab(AppTab::home);
    };
    // Captured by value in the steps below, as these helpers are gone once the scene has been
    // returned.
    const auto playMemo = [](AppModel &app, bool second) {
        if (const std::optional<Connection> c = filmFirstConnection(app))
            if (const std::optional<Memo> memo = filmMemoByID(app, second ? c->memoB : c->memoA))
                app.playing().play(*memo);
    };
    const auto moveToMini = [](AppModel &app, FilmDirector &d, bool second, double seconds) {
        if (const std::optional<Connection> c = filmFirstConnection(app))
            d.moveToMark(QStringLiteral("mini:") + (second ? c->memoB : c->memoA), seconds);
    };
    scene.steps = {
        {0.5, [](AppModel &, FilmDirector &d) { d.moveToMark(QStringLiteral("tab:Connections"), 0.8); }},
        {1.4,
         [](AppModel &app, FilmDirector &d) {
             d.click();
             app.navigation().showTab(AppTab::connections);
         }},
        {2.4, [moveToMini](AppModel &app, FilmDirector &d) { moveToMini(app, d, false, 0.8); }},
        {3.3,
         [playMemo](AppModel &app, FilmDirector &d) {
             d.click();
             playMemo(app, false);
         }},
        {4.6, [moveToMini](AppModel &app, FilmDirector &d) { moveToMini(app, d, true, 0.6); }},
        {5.3,
         [playMemo](AppModel &app, FilmDirector &d) {
             d.click();
             playMemo(app, true);
         }},
        {6.6,
         [](AppModel &app, FilmDirector &d) {
             if (const std::optional<Connection> c = filmFirstConnection(app))
                 d.moveToMark(QStringLiteral("add:") + c->id, 0.7);
         }},
        {7.4,
         [linkToken](AppModel &app, FilmDirector &d) {
             d.click();
             const std::optional<Connection> c = filmFirstConnection(app);
             if (!c)
                 return;
             filmPauseIfPlaying(app);
             // The toast is compared before and after because linking does not have to leave a new
             // one. Only a changed toast belongs to this link; with the old one still there the
             // token stays empty and the tear-down undoes nothing.
             const std::optional<ToastAction> before = app.connectionsUI().toastAction();
             app.relations().linkMemos({c->memoA, c->memoB}, *c);
             const std::optional<ToastAction> after = app.connectionsUI().toastAction();
             if (after && after != before)
                 *linkToken = after->token;
         }},
        {8.2, [](AppModel &, FilmDirector &d) { d.moveTo(QPointF(880, 560), 1.0); }},
    };
    // The undo goes first and the copies after it, so the copies have the last word. Each is put
    // back both in the model and in its state file; with only the model restored, the next start
    // would read the film's data from disk.
    scene.tearDown = [linkToken, connectionsCopy, linksCopy](AppModel &app) {
        app.player().unload();
        if (*linkToken)
            app.songs().undoIfLatest(**linkToken);
        app.relations().setConnectionsFile(connectionsCopy);
        saveStateFile(connectionsCopy, QStringLiteral("connections.json"));
        app.relations().linksModel().setLinks(linksCopy);
        saveStateFile(linksCopy, QStringLiteral("links.json"));
        // The toast still refers to the link just taken back, so it goes along with the corner
        // cards before the next scene.
        app.connectionsUI().setToastAction(std::nullopt);
        app.cornerCards().setToast(std::nullopt);
        app.cornerCards().setCornerCard(std::nullopt);
        app.cornerCards().clearWaitingCornerCard();
        app.navigation().showTab(AppTab::home);
    };
    return scene;
}

FilmScene wrappedScene()
{
    FilmScene scene{QStringLiteral("wrapped"), QStringLiteral("film_4_wrapped"), 9.5, 1.9};
    scene.setUp = [](AppModel &app) {
        FilmDirector::shared().pointerShows = false;
        filmClosePanel(app);
        app.navigation().showTab(AppTab::home);
        // The film pages through all time from the first card, whatever a shot left set.
        wrappedStartCard() = 0;
        wrappedStartYear() = std::nullopt;
    };
    scene.steps.append({0.3, [](AppModel &app, FilmDirector &) { app.navigation().setShowingWrapped(true); }});
    // Each step adds one to the director's current step, so running one twice would skip a card.
    for (double at : {2.6, 4.7, 6.8})
        scene.steps.append({at, [](AppModel &, FilmDirector &d) { d.setWrappedStep(d.wrappedStep() + 1); }});
    scene.tearDown = [](AppModel &app) { app.navigation().setShowingWrapped(false); };
    return scene;
}

} // namespace

// The value is stored first because applyAppAppearance takes no argument. Without an application
// object it is only stored.
void applyStoredAppearance(const QString &text)
{
    Defaults::shared().setValue(QStringLiteral("appearance"), text);
    if (qApp)
        applyAppAppearance();
}

// "sort,,songs,sort" gives the two names sort and songs. Spaces are kept, so the names must be
// separated by commas alone.
QSet<QString> filmSceneNames(const QString &text)
{
    QSet<QString> names;
    for (const QString &piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        names.insert(piece);
    return names;
}

// Shows a made-up listen: 43 memos at 0.5 give 21 done of 43, rounded down. A listener that is
// busy keeps its real progress and the call does nothing. The fraction is held between 0 and 1, so
// done never passes the total.
void showListenPreview(AppModel &app, double fraction)
{
    ListenerSeam &listener = app.listener();
    if (!listener.isIdle())
        return;
    const QList<Memo> wall = app.firstRun().wallMemos();
    const int n = int(wall.size());
    const int d = int(std::floor(n * std::clamp(fraction, 0.0, 1.0)));
    ListenProgress progress;
    progress.phase = ListenProgress::Phase::Heavy;
    progress.done = d;
    progress.total = n;
    if (auto *owned = dynamic_cast<OwnedListener *>(&listener))
        owned->real().setProgressForChecks(progress);
    emit app.changed();
}

// Picks the song and its memo once, before any scene plays. The best take is preferred, then the
// song's first memo; with neither, the songs scene gets nothing to play.
QList<FilmScene> filmScenes(AppModel &app)
{
    const std::optional<QUuid> song = porchLightSongID(app);
    std::optional<Memo> memo;
    if (song) {
        memo = app.songsPage().bestTake(*song);
        if (!memo) {
            const QList<Memo> memos = app.songs().memosOfSong(*song);
            if (!memos.isEmpty())
                memo = memos.first();
        }
    }
    return {sortScene(), songsScene(song, memo), connectionsScene(app), wrappedScene()};
}

// Checks the app twice a second and answers each first-run question that would hold it up, until
// the listen has finished or the time is out. The time is checked only at the top of a pass, so an
// awaited question or the 2 s settle can run past it.
QCoro::Task<bool> waitForFirstListen(AppModel &app, double timeoutSeconds)
{
    Clock &clock = Clock::shared();
    const qint64 startMs = clock.elapsedMs();
    const auto quiet = [&app] { return app.listener().isIdle(); };
    for (;;) {
        if (clock.elapsedMs() - startMs >= qint64(timeoutSeconds * 1000))
            co_return false;
        if (app.screen() == Screen::greeting)
            co_await app.recentlyDeleted().askAboutRecentlyDeleted();
        if (app.recentlyDeleted().showingRecentlyDeleted())
            app.recentlyDeleted().answerRecentlyDeleted(true);
        // The looks-empty sheet's way in: take the Recently Deleted memos and load.
        if (app.recentlyDeleted().showingLooksEmpty())
            app.recentlyDeleted().digForGold();
        if (app.screen() == Screen::sorting && app.firstRun().buildDone())
            app.firstRun().goInside(QStringLiteral("test"));
        // All of these must hold together: the listener can be idle on the songs screen before the
        // connections are ready or any memo has been loaded.
        if (app.screen() == Screen::songs && quiet() && app.relations().connectionsReady() &&
            Defaults::shared().boolValue(QStringLiteral("firstListenFinished")) && !app.songs().memos().isEmpty()) {
            co_await filmRunPause(2000);
            // A listen or a connections check that began during the settle breaks it.
            if (quiet() && app.relations().connections().connectionChecks() < 1)
                co_return true;
        }
        co_await filmRunPause(500);
    }
}

// Changes stored defaults for the length of the run and puts the appearance, the banner time and
// the nudge flag back after the last scene. A wait that times out returns before any of them is
// touched, and without the final note.
QCoro::Task<void> filmRun(AppModel &app, QSet<QString> names, FilmRunParts parts)
{
    bool listened = false;
    if (parts.waitForListen)
        listened = co_await parts.waitForListen(app);
    else
        listened = co_await waitForFirstListen(app, 1500);
    if (!listened)
        co_return;
    co_await filmRunPause(2000);
    Defaults &defaults = Defaults::shared();
    // A missing key counts as "light", so the value written back at the end is always a usable
    // one.
    const QString keptAppearance = defaults.contains(QStringLiteral("appearance"))
                                       ? defaults.stringValue(QStringLiteral("appearance"))
                                       : QStringLiteral("light");
    applyStoredAppearance(QStringLiteral("light"));
    const auto resize = parts.resize ? parts.resize : std::function<void(double, double)>(resizeMainWindow);
    resize(1280, 800);
    // Made here, before any recording, because an encoder opens its file inside this folder.
    QDir().mkpath(filmFolder());
    const double keptBannerHidden = defaults.doubleValue(QStringLiteral("messyBannerHiddenUntil"));
    const bool keptNudged = defaults.boolValue(QStringLiteral("connectionsNudged"));
    // Hides the banner for 1209600 s from now, which is 14 days, far longer than a run.
    defaults.setValue(QStringLiteral("messyBannerHiddenUntil"), double(QDateTime::currentSecsSinceEpoch() + 1209600));
    for (const char *key : {"connectionsNudged", "connectionsBannerHidden", "soundsIntroSeen"})
        defaults.setValue(QString::fromLatin1(key), true);

    // The name "all" picks every scene whatever else is listed. A name that matches no scene is
    // passed over, and the run still ends with its final note.
    const bool all = names.contains(QStringLiteral("all"));
    for (const FilmScene &scene : filmScenes(app)) {
        if (!all && !names.contains(scene.name))
            continue;
        // Plain statements: a co_await inside a conditional expression is miscompiled here.
        QString result;
        // The live player is used for this scene and the frame recorder for the others. In both
        // cases a function given in the parts takes the place of the built-in one.
        const bool live = scene.name == QLatin1String("wrapped");
        if (live && parts.playLive)
            result = co_await parts.playLive(scene, app);
        else if (live)
            result = co_await playFilmSceneLive(scene, app);
        else if (parts.record)
            result = co_await parts.record(scene, app);
        else
            result = co_await recordFilmScene(scene, app);
        // The result may be a summary or a failure text; a scene that failed does not stop the
        // ones after it.
        harnessNote(QStringLiteral("Film ") + scene.name + QStringLiteral(": ") + result);
    }

    applyStoredAppearance(keptAppearance);
    harnessNote(QStringLiteral("Dev film done"));
    defaults.setValue(QStringLiteral("messyBannerHiddenUntil"), keptBannerHidden);
    defaults.setValue(QStringLiteral("connectionsNudged"), keptNudged);
    // Quits only in a self-check build that also has the flag set; the second's pause lets the
    // event loop run once more before that.
    if (isSelfCheckBuild() && defaults.boolValue(QStringLiteral("devShotsQuit"))) {
        co_await filmRunPause(1000);
        if (parts.quit)
            parts.quit();
        else
            QCoreApplication::quit();
    }
}

// Starts one run per process at most. The flag is set only after the other checks pass, so a call
// with no app or with the gate off does not use up the one start.
void startFilmRun(AppModel *app)
{
    static bool started = false;
    if (!app || started || !devFilmIsOn())
        return;
    started = true;
    const QSet<QString> names = filmSceneNames(Defaults::shared().stringValue(QStringLiteral("devFilm")));
    // The app and names go in as parameters, not captures: parameters live in the coroutine's
    // frame, while the lambda itself is gone at the end of this statement. The returned task is
    // dropped and the run goes on by itself, so the app must outlive it.
    [](AppModel *model, QSet<QString> chosen) -> QCoro::Task<void> { co_await filmRun(*model, chosen); }(app, names);
}

} // namespace vellory
