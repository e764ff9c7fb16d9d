/*
 * Builds the press kit's clips as scripted scenes and records them. clips() picks songs, a memo
 * and an idea from the library, stores them by value in timed steps and returns the list;
 * makeClips() hands the entries one at a time to recordClip(), the upright films before the wide
 * one. Beside each click a step calls the model directly, so the action doesn't depend on where
 * the pointer landed. Clips that change the library share an object between their lambdas: the
 * steps note in it what to undo, and the tear-down reads it.
 */
#include "selfcheck/presskit/kit_clips.h"

#include "analysis/connections/connection.h"
#include "devtools/devmode/shot_setups.h"
#include "devtools/film/film_run.h"
#include "devtools/presskit/kit_model.h"
#include "model/app_model.h"
#include "model/relations/relations_model.h"
#include "model/parts/parts_model.h"
#include "model/app_model_wrapped.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/finish/finish_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_listener.h"
#include "model/playing/playing_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/study/study_actions.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/undo_floor.h"
#include "selfcheck/presskit/kit_staging.h"
#include "songs/songs_model.h"
#include "study/help_finish.h"
#include "ui/design/environment/film_director.h"
#include "ui/wrapped/wrapped_cards.h"
#include "ui/wrapped/wrapped_page.h"
#include "ui/wrapped/wrapped_pictures.h"

#include <QDir>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace vellory::Session27Kit {
namespace {

using Step = FilmScene::Step;

// A glide to a mark's centre moved down by `down` points; nothing when the mark is unknown.
void glideToMark(FilmDirector &d, const QString &mark, double seconds, double down = 0)
{
    d.moveToMark(mark, seconds, QPointF(0, down));
}

// Reduces the songs model's map to memo id and song id, dropping the second half of each pair.
// Taken before and after an action, two such maps are equal when no memo changed song, which is
// how the clips tell whether there is anything to undo.
QHash<QString, QUuid> memoSongs(AppModel &app)
{
    QHash<QString, QUuid> songs;
    const auto &byMemo = app.songs().songByMemo();
    for (auto it = byMemo.cbegin(); it != byMemo.cend(); ++it)
        songs.insert(it.key(), it.value().first);
    return songs;
}

void showHomeAfterClip(AppModel &app)
{
    app.cornerCards().setToast(std::nullopt);
    app.backFromSongPage();
    app.navigation().showTab(AppTab::home);
}

// The clip's undo: the steps newer than its floor, only when the clip moved memos.
struct ClipUndo
{
    // Set right before the clip's own change, so undo steps that were already there lie below the
    // floor and stay.
    std::optional<UndoFloor> floor;
    bool moved = false;
    void takeBack(AppModel &app)
    {
        if (moved && floor)
            floor->undoToFloor(app.songs());
        // Clearing both makes a second call do nothing until a step sets them again.
        moved = false;
        floor.reset();
    }
};

// Changes a copy, so the scene in the caller's list stays as it was. The steps it came with are
// kept, and one more at 8.9 s goes inside and shows the Songs tab, with 3.1 of the 12 seconds left
// to see it.
Clip firstSortClip(const FilmScene &sort)
{
    Clip clip{QStringLiteral("01_first_sort"), sort, std::nullopt};
    clip.scene.name = QStringLiteral("sort");
    clip.scene.file = QStringLiteral("01");
    clip.scene.seconds = 12;
    clip.scene.posterAt = 4;
    clip.scene.crop.reset();
    clip.scene.steps.append({8.9, [](AppModel &app, FilmDirector &) {
                                 app.firstRun().goInside(QStringLiteral("preview"));
                                 // The listener may be of another kind; the cast then gives null
                                 // and the progress reset is skipped.
                                 if (auto *owned = dynamic_cast<OwnedListener *>(&app.listener()))
                                     owned->real().setProgressForChecks({});
                                 app.listener().setActivity({});
                                 emit app.changed();
                                 app.navigation().showTab(AppTab::songs);
                             }});
    return clip;
}

// Song and memo are captured by value because the steps run after this function has returned.
// Without them the film keeps its 11 seconds: the guarded glides and calls are skipped, while the
// clicks and the last move remain.
Clip songClip(const std::optional<QUuid> &song, const std::optional<Memo> &memo)
{
    FilmScene scene{QStringLiteral("song"), QStringLiteral("02"), 11, 5};
    scene.setUp = [](AppModel &app) {
        app.setDetail(std::nullopt);
        app.backFromSongPage();
        app.navigation().showTab(AppTab::songs);
    };
    scene.steps = {
        {0.5,
         [song](AppModel &, FilmDirector &d) {
             // The mark spells the song's id in upper case without braces, while QUuid writes
             // lower case. The glide from 0.5 s lasts 0.9 s and ends at 1.4, well before the click
             // at 2.3.
             if (song)
                 glideToMark(d, QStringLiteral("card:") + song->toString(QUuid::WithoutBraces).toUpper(), 0.9, -20);
         }},
        {1.3, [song](AppModel &, FilmDirector &d) { d.setHoverSong(song); }},
        {2.3,
         [song](AppModel &app, FilmDirector &d) {
             d.click();
             // The hover was set by hand at 1.3 s, so it is taken off by hand before the song page
             // opens.
             d.setHoverSong(std::nullopt);
             if (song)
                 app.openSong(*song, true);
         }},
        {4.4,
         [memo](AppModel &, FilmDirector &d) {
             // From 4.4 s the glide takes 1 s and ends at 5.4, 0.2 s before the click. A change to
             // either time must keep that gap, or the click comes before the pointer has arrived.
             if (memo)
                 glideToMark(d, QStringLiteral("play:") + memo->id, 1.0);
         }},
        {5.6,
         [memo](AppModel &app, FilmDirector &d) {
             d.click();
             if (memo)
                 app.playing().play(*memo);
         }},
        {6.6, [](AppModel &, FilmDirector &d) { d.moveTo(QPointF(760, 700), 1.2); }},
    };
    scene.tearDown = [](AppModel &app) {
        // A toggle would start a paused player, hence the test.
        if (app.player().playing())
            app.player().togglePlay();
        app.player().unload();
        app.backFromSongPage();
        app.navigation().showTab(AppTab::home);
    };
    return {QStringLiteral("02_inside_a_song"), scene, std::nullopt};
}

} // namespace

// The time limit is strict: a step at 7.9 s stays and one at 8.0 s goes. The added glide lasts 1 s
// and ends at 9.2, inside the clip's 10 seconds. The scene passed in is not changed.
Clip connectionsClipFrom(const FilmScene &connections)
{
    Clip clip{QStringLiteral("03_connections"), connections, std::nullopt};
    clip.scene.name = QStringLiteral("connections");
    clip.scene.file = QStringLiteral("03");
    clip.scene.seconds = 10;
    clip.scene.posterAt = 3;
    clip.scene.crop.reset();
    QList<Step> kept;
    for (const Step &step : std::as_const(connections.steps))
        if (step.at < 8)
            kept.append(step);
    kept.append({8.2, [](AppModel &, FilmDirector &d) { d.moveTo(QPointF(700, 760), 1); }});
    clip.scene.steps = kept;
    return clip;
}

namespace {

Clip helpClip(const std::optional<QUuid> &song, const std::optional<HelpFinish::Idea> &idea)
{
    // Shared because the step at 4.5 s and the tear-down are separate lambdas, and copying a scene
    // copies its lambdas too. Each copy points to the same ClipUndo, so what the step records is
    // what the tear-down undoes.
    auto undo = std::make_shared<ClipUndo>();
    FilmScene scene{QStringLiteral("help"), QStringLiteral("04"), 14.5, 4};
    scene.setUp = [song](AppModel &app) {
        app.setDetail(std::nullopt);
        app.navigation().showTab(AppTab::songs);
        if (song)
            app.openSong(*song, true);
    };
    scene.steps = {
        {0.6, [](AppModel &, FilmDirector &d) { glideToMark(d, QStringLiteral("helpfinish:button"), 0.9); }},
        {1.7,
         [song](AppModel &app, FilmDirector &d) {
             d.click();
             if (song)
                 app.finish().openHelpFinish(*song);
         }},
        {3.2,
         [idea](AppModel &, FilmDirector &d) {
             // An idea without a part has the word "more" in its mark: for memo id 17 that is
             // "helpfinish:add:more:17".
             if (idea)
                 glideToMark(d, QStringLiteral("helpfinish:add:") + idea->part.value_or(QStringLiteral("more")) +
                                    QStringLiteral(":") + idea->memoID,
                             0.9);
         }},
        {4.5,
         [song, idea, undo](AppModel &app, FilmDirector &d) {
             d.click();
             if (!song || !idea)
                 return;
             // The floor is taken before the idea is applied; taken later, the clip's own change
             // would lie below it and stay in the library. An early return above leaves it unset,
             // so nothing is undone.
             undo->floor.emplace(app.songs());
             const QHash<QString, QUuid> before = memoSongs(app);
             app.finish().applyHelpFinishIdea(*idea, *song);
             undo->moved = memoSongs(app) != before;
         }},
        {5.6, [](AppModel &, FilmDirector &d) { glideToMark(d, QStringLiteral("helpfinish:close"), 0.7); }},
        {6.5,
         [](AppModel &app, FilmDirector &d) {
             d.click();
             app.setDetail(std::nullopt);
         }},
        {7.3, [](AppModel &, FilmDirector &d) { glideToMark(d, QStringLiteral("hear:button"), 0.9); }},
        {8.4,
         [song](AppModel &app, FilmDirector &d) {
             d.click();
             if (song)
                 app.playing().hearAsSong(*song);
         }},
        {9.4, [](AppModel &, FilmDirector &d) { d.moveTo(QPointF(780, 640), 1.2); }},
    };
    // Hearing stops and the player is unloaded before the undo changes the library back. Going
    // home comes last, so a toast raised by the undo is cleared as well.
    scene.tearDown = [undo](AppModel &app) {
        app.playing().stopHearing();
        app.player().unload();
        app.setDetail(std::nullopt);
        undo->takeBack(app);
        showHomeAfterClip(app);
    };
    return {QStringLiteral("04_help_me_finish"), scene, std::nullopt};
}

// What the new-memo clip works from and what it must put back. clips() fills the memo, connection,
// offer, kept marks and hadArrival when the list is built; the set-up adds keptConnections, and
// the move step fills the undo.
struct NewMemoStaging
{
    std::optional<Memo> memo;
    std::optional<Connection> connection;
    std::optional<std::pair<QUuid, QString>> offer;
    NewMemosFile keptMarks;
    std::optional<ConnectionsFile> keptConnections;
    // True when the memo had an arrival mark before the clip, in which case that mark is not the
    // clip's to remove.
    bool hadArrival = false;
    ClipUndo undo;
};

// Missing pieces drop out separately: without a memo there are no marks to glide to and no move,
// without a connection the connections file is left alone, and without an offer the move and the
// song page are skipped.
Clip newMemoClip(std::shared_ptr<NewMemoStaging> staged)
{
    FilmScene scene{QStringLiteral("new"), QStringLiteral("05"), 10, 3};
    scene.setUp = [staged](AppModel &app) {
        app.setDetail(std::nullopt);
        app.backFromSongPage();
        if (staged->connection) {
            // Read when the clip starts, not when the list is built, so the tear-down restores the
            // file as it stood just before this clip. The made-up entry goes into a copy.
            staged->keptConnections = app.relations().connectionsFile();
            ConnectionsFile shown = *staged->keptConnections;
            shown.connections.prepend(*staged->connection);
            app.relations().setConnectionsFile(shown);
        }
        if (staged->memo)
            app.newMemos().markArrived({staged->memo->id}, Clock::shared().now());
        app.navigation().showTab(AppTab::all);
    };
    const auto memoMark = [staged](const QString &prefix) {
        return staged->memo ? std::optional<QString>(prefix + staged->memo->id) : std::nullopt;
    };
    scene.steps = {
        {0.2,
         [staged](AppModel &app, FilmDirector &) {
             if (staged->memo)
                 app.study().showSong(staged->memo->id);
         }},
        {1.4,
         [memoMark](AppModel &, FilmDirector &d) {
             if (const auto mark = memoMark(QStringLiteral("new:")))
                 glideToMark(d, *mark, 0.9, 4);
         }},
        {3.0,
         [memoMark](AppModel &, FilmDirector &d) {
             if (const auto mark = memoMark(QStringLiteral("couldbe:")))
                 glideToMark(d, *mark, 0.8, 6);
         }},
        {4.6,
         [memoMark](AppModel &, FilmDirector &d) {
             if (const auto mark = memoMark(QStringLiteral("couldbe:add:")))
                 glideToMark(d, *mark, 0.6);
         }},
        {5.6,
         [staged](AppModel &app, FilmDirector &d) {
             d.click();
             if (!staged->memo || !staged->offer)
                 return;
             staged->undo.floor.emplace(app.songs());
             const QHash<QString, QUuid> before = memoSongs(app);
             app.songs().moveMemos({staged->memo->id}, staged->offer->first);
             staged->undo.moved = memoSongs(app) != before;
         }},
        {7.2,
         [staged](AppModel &app, FilmDirector &d) {
             if (staged->offer)
                 app.openSong(staged->offer->first, true);
             d.moveTo(QPointF(760, 820), 1);
         }},
    };
    scene.tearDown = [staged](AppModel &app) {
        // The undo runs first, so the new-memo file read further down is the one that stands after
        // it.
        staged->undo.takeBack(app);
        if (staged->keptConnections)
            app.relations().setConnectionsFile(*staged->keptConnections);
        // Marks of memos that arrived while the kit ran stay; only the clip's own goes.
        const std::optional<QString> kitMemo =
            staged->memo && !staged->hadArrival ? std::optional<QString>(staged->memo->id) : std::nullopt;
        app.newMemos().store(newMemosPutBack(staged->keptMarks, app.newMemos().file(), kitMemo));
        showHomeAfterClip(app);
    };
    return {QStringLiteral("05_new_memo"), scene, std::nullopt};
}

Clip wrappedClip(const QImage &card)
{
    FilmScene scene{QStringLiteral("wrapped"), QStringLiteral("06"), 9.4, 2};
    scene.setUp = [](AppModel &app) {
        FilmDirector::shared().pointerShows = false;
        app.setDetail(std::nullopt);
        app.navigation().showTab(AppTab::home);
        wrappedStartCard() = 0;
        wrappedStartYear() = std::nullopt;
    };
    scene.steps.append({0.3, [](AppModel &app, FilmDirector &) { app.navigation().setShowingWrapped(true); }});
    // One lambda serves all three times because it reads the current step when it runs and adds
    // one. The steps are 2.2 s apart, and the last leaves 2.4 of the 9.4 seconds.
    for (double at : {2.6, 4.8, 7.0})
        scene.steps.append({at, [](AppModel &, FilmDirector &d) { d.setWrappedStep(d.wrappedStep() + 1); }});
    scene.tearDown = [](AppModel &app) { app.navigation().setShowingWrapped(false); };
    return {QStringLiteral("06_wrapped"), scene, Tail{card, 2.6}};
}

// The image is null both when no PNG was made and when its bytes can't be decoded, so the caller
// needs just one test.
QImage wrappedClipCard(AppModel &app, int index)
{
    const std::optional<QByteArray> png = wrappedCardPNG(wrappedStats(app, std::nullopt), index);
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

std::optional<FilmScene> filmSceneNamed(const QList<FilmScene> &scenes, const QString &name)
{
    for (const FilmScene &scene : scenes)
        if (scene.name == name)
            return scene;
    return std::nullopt;
}

} // namespace

std::optional<HelpFinish::Idea> firstPartIdea(AppModel &app, const QUuid &song)
{
    for (const HelpFinishIdeas::Section &section : app.finish().helpFinishIdeas(song).parts)
        if (!section.ideas.isEmpty())
            return section.ideas.first();
    return std::nullopt;
}

std::optional<Memo> newestFreeLooseMemo(AppModel &app)
{
    QList<Memo> loose = app.songs().memosOfSong(SongsModel::looseIdeasID());
    // The stable sort keeps memos of equal date in the model's order. Of memos dated 5, 4 and 3
    // with an override on the first, the one dated 4 is returned.
    std::stable_sort(loose.begin(), loose.end(), [](const Memo &a, const Memo &b) { return a.date > b.date; });
    const PartOverrides &overrides = app.songParts().partOverrides();
    for (const Memo &memo : std::as_const(loose))
        if (!overrides.contains(memo.id))
            return memo;
    return std::nullopt;
}

// Nothing here is measured: score, reason and interval are fixed, whatever the two memos hold. The
// text in `when` and the number in `monthsApart` must agree. clips() reads `songB` back to make
// the offer.
std::optional<Connection> newMemoConnection(AppModel &app, const std::optional<Memo> &memo,
                                            const std::optional<QUuid> &song)
{
    if (!memo || !song)
        return std::nullopt;
    const QList<Memo> memos = app.songs().memosOfSong(*song);
    if (memos.isEmpty())
        return std::nullopt;
    Connection c;
    c.id = QStringLiteral("kit|new");
    c.kind = Connection::memoToSong;
    c.memoA = memo->id;
    c.memoB = memos.first().id;
    c.songB = *song;
    c.score = 1.0;
    c.reasons = {QStringLiteral("Same chords")};
    c.when = QStringLiteral("Recorded 2 months apart");
    c.monthsApart = 2;
    return c;
}

// Starting from the kept file brings back marks that went away during the clip. With 1 kept, 1, 2
// and 3 there now and 2 as the kit's memo, the result holds 1 and 3. An empty `kitMemo` equals no
// id, so nothing is held back.
NewMemosFile newMemosPutBack(const NewMemosFile &kept, const NewMemosFile &now, const std::optional<QString> &kitMemo)
{
    NewMemosFile out = kept;
    for (auto it = now.arrived.cbegin(); it != now.arrived.cend(); ++it)
        if (!kept.arrived.contains(it.key()) && it.key() != kitMemo)
            out.arrived.insert(it.key(), it.value());
    // An id among the kept arrivals takes its unseen state from the kept file alone. The last test
    // prevents a double entry.
    for (const QString &id : now.unseen)
        if (!kept.arrived.contains(id) && id != kitMemo && !out.unseen.contains(id))
            out.unseen.append(id);
    return out;
}

// Clips 02, 04 and 05 are listed even without their song or memo, since their steps guard
// themselves. The sort and connections clips need a recorder scene and the year in review needs a
// card image; without these they are left out. The order of the appends also decides which clip is
// filmed wide.
QList<Clip> clips(AppModel &app)
{
    const QList<FilmScene> scenes = filmScenes(app);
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
    QList<Clip> list;
    if (const std::optional<FilmScene> sort = filmSceneNamed(scenes, QStringLiteral("sort")))
        list.append(firstSortClip(*sort));
    list.append(songClip(song, memo));
    if (const std::optional<FilmScene> connections = filmSceneNamed(scenes, QStringLiteral("connections")))
        list.append(connectionsClipFrom(*connections));
    const std::optional<QUuid> helpSong = helpFinishSongID(app);
    const std::optional<HelpFinish::Idea> idea = helpSong ? firstPartIdea(app, *helpSong) : std::nullopt;
    list.append(helpClip(helpSong, idea));

    auto staged = std::make_shared<NewMemoStaging>();
    // Read before the clip's set-up marks an arrival, since hadArrival and the later put-back both
    // rest on the earlier state.
    staged->keptMarks = app.newMemos().file();
    staged->memo = newestFreeLooseMemo(app);
    staged->hadArrival = staged->memo && staged->keptMarks.arrived.contains(staged->memo->id);
    staged->connection = newMemoConnection(app, staged->memo, song);
    if (staged->connection && staged->connection->songB)
        staged->offer = std::pair(*staged->connection->songB, app.songs().songName(*staged->connection->songB));
    harnessNote(QStringLiteral("Kit clips: help ") + (helpSong ? app.songs().songName(*helpSong) : QStringLiteral("none")) +
                QStringLiteral(" with ") + (idea ? QStringLiteral("an idea") : QStringLiteral("no idea")) +
                QStringLiteral("; new memo ") + (staged->memo ? staged->memo->title : QStringLiteral("none")) +
                QStringLiteral(" offered ") + (staged->offer ? staged->offer->second : QStringLiteral("nothing")));
    list.append(newMemoClip(staged));

    QImage card = wrappedClipCard(app, 3);
    // Card 0 stands in when card 3 can't be made; if both fail, the clip is dropped.
    if (card.isNull())
        card = wrappedClipCard(app, 0);
    if (!card.isNull())
        list.append(wrappedClip(card));
    return list;
}

// The list is built anew for the wide film, so its picks and kept marks match the library after
// the upright films. The devKitOnly filter applies to the upright films; the wide one ignores it.
QCoro::Task<> makeClips(AppModel &app, QWidget *window, bool upright, bool wide)
{
    const QDir folder(clipsFolder());
    const QVariant only = Defaults::shared().switchValue(QStringLiteral("devKitOnly"));
    // An unset switch becomes nullopt and one set to nothing an empty string, so the filter can
    // tell them apart.
    const ClipFilter filter = clipFilter(only.isValid() ? std::optional<QString>(only.toString()) : std::nullopt);
    if (upright) {
        co_await placeWindow(window, 980, 1200);
        const QList<Clip> list = clips(app);
        for (const Clip &clip : list) {
            if (!clipPasses(filter, clip.file))
                continue;
            const QString report = co_await recordClip(clip, uprightFilm(), app, folder.filePath(clip.file + QStringLiteral(".mp4")));
            harnessNote(QStringLiteral("Kit clip ") + clip.file + QStringLiteral(": ") + report);
        }
    }
    if (wide) {
        const QList<Clip> list = clips(app);
        if (list.isEmpty())
            co_return;
        // Without a sort scene this is "02_inside_a_song".
        const Clip clip = list.first();
        co_await placeWindow(window, 1280, 720);
        const QString report =
            co_await recordClip(clip, wideFilm(), app, folder.filePath(clip.file + QStringLiteral("_wide.mp4")));
        harnessNote(QStringLiteral("Kit clip ") + clip.file + QStringLiteral("_wide: ") + report);
    }
}

} // namespace vellory::Session27Kit
