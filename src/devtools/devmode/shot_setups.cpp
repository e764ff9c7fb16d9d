/*
 * Stages the app for each screenshot and puts things back afterwards. A Shot pairs a name with a
 * set-up step and, where one is needed, a tear-down step; both act on the one shared AppModel, so
 * whatever a set-up leaves behind is still there for the next shot unless something clears it.
 * Set-ups first pick the memo or song with the most to show, and several return early when the
 * library has none. Work that has to wait for a player or a closing page goes through a delayed
 * step on the main thread, which runs after the set-up itself has returned.
 */
#include "devtools/devmode/shot_setups.h"

#include "analysis/connections/connection.h"
#include "analysis/connections/link_records.h"
#include "analysis/listening/lyrics_file.h"
#include "app/settings_window.h"
#include "devtools/devmode/shot_connections.h"
#include "devtools/devmode/shot_staging.h"
#include "model/app_model.h"
#include "model/listening/listening_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/relations/relations_model.h"
#include "model/songspage/songs_page_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/clock_sleep.h"
#include "model/connections/connections_model.h"
#include "model/connections/links_model.h"
#include "model/finish/finish_model.h"
#include "model/import/cloud_service.h"
#include "model/windows/windows_model.h"
#include "model/navigation/navigation_model.h"
#include "model/owned_player.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/takes/takes_model.h"
#include "model/tidy/tidy_model.h"
#include "model/import/import_model.h"
#include "platform/app_identity.h"
#include "playback/player.h"
#include "export/exporter.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "songs/songs_model.h"
#include "store/state_file.h"
#include "ui/building/what_happened_sheet.h"
#include "ui/import/import_sheet.h"
#include "ui/settings/settings_pages.h"
#include "model/tour/tour_state.h"
#include "ui/wrapped/wrapped_cards.h"
#include "model/playing/playing_model.h"

#include <QApplication>
#include <QWidget>

namespace vellory {
namespace {

using DevShots::Shot;

// A main-thread step that waits on the shared clock and then acts; nothing cancels it.
QCoro::Task<void> shotLater(AppModel &app, qint64 ms, std::function<void()> act)
{
    // The action was taken by value, so it lives in the coroutine's own frame through the wait.
    // The app is only a reference and has to outlive the sleep, as does anything else the action
    // captures by reference.
    co_await ClockSleep{Clock::shared(), ms, &app};
    act();
}

// Voice or normal on the real player; the in-memory one has no stems.
void shotPlayerMode(AppModel &app, StemMode mode)
{
    if (auto *owned = dynamic_cast<OwnedPlayer *>(&app.player()))
        owned->real().setMode(mode);
}

// Closes the detail, then raises one navigation flag. The setter comes in as a member pointer, so
// one helper can serve any flag whose setter has this signature.
void shotFlagOn(AppModel &app, void (NavigationModel::*set)(const bool &))
{
    app.setDetail(std::nullopt);
    (app.navigation().*set)(true);
}

// A memo that has no entry gives an empty list, so callers test for emptiness and need no separate
// check for a missing memo.
QList<HeardLine> shotHeardLines(AppModel &app, const QString &memoID) { return app.listener().lyrics().value(memoID); }

// Tells the loose ideas and the special pages from ordinary songs, so that songWithMostBestTakes
// can count them as having no picks.
bool shotIsLooseOrSpecial(const QUuid &id)
{
    return id == SongsModel::looseIdeasID() || SongsModel::specialPageIDs().contains(id);
}

std::optional<Memo> shotMemoByID(AppModel &app, const QString &id)
{
    // The memo is copied out, so the result stays good if the library changes later.
    const auto found = app.songs().memos().constFind(id);
    return found == app.songs().memos().constEnd() ? std::nullopt : std::optional<Memo>(*found);
}

// The player holds the memo already, or loads and plays it from `from` when the library
// folder is known. Gives whether it was already there.
bool shotPlayFrom(AppModel &app, const Memo &memo, double from)
{
    // Neither seeks nor starts the player: a memo that is already loaded keeps its place and its
    // state, and the true result tells the caller to leave it so.
    if (app.player().currentID() == memo.id)
        return true;
    if (app.folder()) {
        app.arrivals().logSongPlay(memo);
        if (app.player().load(memo, *app.folder()))
            app.player().play(from);
    }
    // False covers a fresh start, an unknown folder and a failed load alike, so a caller that goes
    // on to use the player must still check that it holds a memo.
    return false;
}

// The heard words of lyrics.json again, or none when it is missing or unreadable.
void putBackHeardLyrics(AppModel &app)
{
    // Undoes the sample lyrics bigPlayerSetUp may have put in. The signal follows the change, so
    // that whoever listens reads the restored words.
    app.listener().setHeardLinesForCheck(LyricsFile::load().memos);
    emit app.changed();
}

// connections.json and links.json again, as at a load.

std::optional<Connection> firstShownConnection(AppModel &app)
{
    const QList<Connection> shown = app.relations().connections().shownConnections();
    return shown.isEmpty() ? std::nullopt : std::optional<Connection>(shown.first());
}

// With no songs in the library this stops at the Songs tab with no song opened.
void openBiggestSongOnSongsPage(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    if (const std::optional<QUuid> id = biggestSongID(app))
        app.openSong(*id, true);
}

// Finds a memo in three tries: the one with the most heard lines, the same search again once
// sample lyrics are in, and last richestMemo, whatever its lines. memoWithMostHeardLines gives a
// memo even when every memo has zero lines, which is why the lines are tested as well as the memo.
void bigPlayerSetUp(AppModel &app)
{
    std::optional<Memo> memo = memoWithMostHeardLines(app);
    if (!memo || shotHeardLines(app, memo->id).isEmpty()) {
        fillSampleLyrics(app);
        memo = memoWithMostHeardLines(app);
    }
    if (!memo || shotHeardLines(app, memo->id).isEmpty())
        memo = richestMemo(app);
    if (!memo)
        return;
    const double t = bigPlayerStart(*memo, shotHeardLines(app, memo->id));
    // The delayed step runs only when the memo was not loaded before; it gives play time to begin
    // and then freezes the picture at t. A memo that was already in the player is left as it is.
    if (!shotPlayFrom(app, *memo, t)) {
        shotLater(app, 400, [&app, t] {
            PlayerSeam &player = app.player();
            // The toggle would start a player that stands still, so it is used only while one is
            // playing.
            if (player.playing())
                player.togglePlay();
            player.seek(t);
            // Loops from half a second before t to four seconds after it, with the start held at
            // zero: t = 12.6 gives 12.1 to 16.6, and t = 0.2 gives 0.0 to 4.2.
            player.setLoop(TimeRange{std::max(t - 0.5, 0.0), t + 4.0});
            // The sound is set for a memo by its ID, and after a failed load there may be none to
            // name.
            if (player.currentID()) {
                StudySound sound = player.sound();
                sound.speed = 0.75f;
                player.setSound(*player.currentID(), sound);
            }
        });
    }
    // Reached before the delayed step runs, so the big player is already up when the pause and the
    // seek come.
    app.setShowingBigPlayer(true);
}

// Takes the first memo in library order that has both stems and heard lines: without stems there
// is no voice to play alone, and without lines no words to show. When no memo has both, nothing on
// screen changes.
void voiceOnlySetUp(AppModel &app)
{
    std::optional<Memo> chosen;
    for (const Memo &memo : app.songs().allMemos())
        if (app.listening().hasStems(memo.id) && !shotHeardLines(app, memo.id).isEmpty()) {
            chosen = memo;
            break;
        }
    if (!chosen)
        return;
    // The detail is cleared after the jump to the memo, so that none is left open whatever the
    // jump did.
    showMemoInSong(*chosen, app);
    app.setDetail(std::nullopt);
    // Pauses only what was just started here; a memo that was already loaded keeps playing or
    // standing as before.
    if (!shotPlayFrom(app, *chosen, 5.0))
        pausePlayerSoon(app);
    shotPlayerMode(app, StemMode::voice);
}

// Shows the Connections page and, in a self-check build, links the first shown pair so that the
// toast with its undo appears. The link goes into the app's songs, so connectionFlashTearDown has
// to run afterwards to take it back.
void connectionFlashSetUp(AppModel &app)
{
    app.setDetail(std::nullopt);
    app.navigation().showTab(AppTab::songs);
    // The examples go in before the Connections tab opens, so the page comes up with something to
    // show. Passing through Songs first makes this a real change of tab even if Connections was
    // already up.
    addShotConnections(app);
    app.navigation().showTab(AppTab::connections);
    // A token already in the slot means an earlier link still waits for its undo; a second link
    // would lose the token for the first.
    if (!isSelfCheckBuild() || DevShots::flashToken())
        return;
    const std::optional<Connection> connection = firstShownConnection(app);
    if (!connection)
        return;
    // A random token holds the slot during the wait, so another set-up stops at the check above.
    // The delayed step then puts the toast's own undo token in its place, or empties the slot if
    // linking gave no toast action.
    DevShots::flashToken() = QUuid::createUuid();
    // The connection is captured by value, because the local one is gone by the time this runs.
    shotLater(app, 300, [&app, c = *connection] {
        app.relations().linkMemos({c.memoA, c.memoB}, c);
        const std::optional<ToastAction> action = app.connectionsUI().toastAction();
        DevShots::flashToken() = action ? action->token : std::nullopt;
    });
}

void connectionFlashTearDown(AppModel &app)
{
    // Reads and empties the slot in one go, so the same token is not used for a second undo. As
    // the name of the call says, the undo applies only while that link is still the latest change.
    if (const std::optional<QUuid> token = std::exchange(DevShots::flashToken(), std::nullopt))
        app.songs().undoIfLatest(*token);
    app.cornerCards().setToast(std::nullopt);
    app.connectionsUI().setToastAction(std::nullopt);
    // False leaves the link groups as the undo left them; only the connections are read again from
    // disk.
    readConnectionsAgain(app, false);
}

// Cards count from 0 and names from 1, so card 0 becomes "wrapped1". The number is captured by
// value, since the set-up runs long after this function has returned.
Shot wrappedCardShot(int card)
{
    return {QStringLiteral("wrapped%1").arg(card + 1), 3.0,
            [card](AppModel &app) {
                app.setDetail(std::nullopt);
                if (app.navigation().showingWrapped())
                    app.navigation().setShowingWrapped(false);
                // Set while the page is closed. The page is then opened after a short wait, so
                // that it comes up anew on this card and does not stay on the one a previous shot
                // left.
                wrappedStartCard() = card;
                shotLater(app, 300, [&app] { app.navigation().setShowingWrapped(true); });
            },
            [](AppModel &app) {
                app.navigation().setShowingWrapped(false);
                // Back to the first card, or the next ordinary opening would start on this shot's
                // card.
                wrappedStartCard() = 0;
            }};
}

} // namespace

// A file of the current version is taken whole. One of another version gives up its connections
// and keeps only notTheSame, and a file that can't be loaded gives an empty set. Whatever the app
// held in memory, shot examples included, is replaced.
void readConnectionsAgain(AppModel &app, bool links)
{
    ConnectionsFile file;
    if (const std::optional<ConnectionsFile> read = loadStateFile<ConnectionsFile>(QStringLiteral("connections.json"))) {
        if (read->version == ConnectionsFile::kVersion)
            file = *read;
        else
            file.notTheSame = read->notTheSame;
    }
    // Stamped in all three cases, so the app holds a file marked with the version this code reads.
    file.version = ConnectionsFile::kVersion;
    app.relations().setConnectionsFile(file);
    if (links)
        app.relations().linksModel().setLinks(loadStateFile<LinksFile>(QStringLiteral("links.json")).value_or(LinksFile{}));
}

std::optional<QUuid> biggestSongID(AppModel &app)
{
    const Song *best = nullptr;
    // Only a strictly larger count replaces the best so far, so the earlier song wins a tie:
    // counts of 3, 7 and 7 give the second song. A song without memos can still be chosen when no
    // song has any.
    for (const Song &song : app.songs().state().songs)
        if (!best || song.memoIDs.size() > best->memoIDs.size())
            best = &song;
    return best ? std::optional<QUuid>(best->id) : std::nullopt;
}

// The name must match exactly, letter case included; otherwise the biggest song is used, so there
// is no result only when the library has no songs.
std::optional<QUuid> porchLightSongID(AppModel &app)
{
    for (const Song &song : app.songs().state().songs)
        if (song.name == QLatin1String("Porch Light"))
            return song.id;
    return biggestSongID(app);
}

std::optional<QUuid> songWithMostBestTakes(AppModel &app)
{
    std::optional<QUuid> best;
    // Starting below zero lets the first song win even with no picks, so the result is empty only
    // when there are no songs. Picks of 0, 2 and 2 give the second song, as ties go to the earlier
    // one.
    qsizetype most = -1;
    for (const Song &song : app.songs().state().songs) {
        const qsizetype picks = shotIsLooseOrSpecial(song.id) ? 0 : app.relations().takesModel().bestTakePicksOfSong(song.id).size();
        if (picks > most) {
            most = picks;
            best = song.id;
        }
    }
    return best;
}

std::optional<Memo> memoWithMostHeardLines(AppModel &app)
{
    std::optional<Memo> best;
    // Starts at -1 so that a library in which nothing was heard still gives its first memo.
    // Callers that need words must look at the lines themselves.
    qsizetype most = -1;
    for (const Memo &memo : app.songs().allMemos()) {
        const qsizetype lines = shotHeardLines(app, memo.id).size();
        if (lines > most) {
            most = lines;
            best = memo;
        }
    }
    return best;
}

// With fewer than three lines, starts a third of the way in: 10 s into a 30 s memo, or about 3.3 s
// when the duration is unknown. Otherwise starts 0.2 s into the third line's first word, so a word
// at 12.4 s gives 12.6, inside the word and not on its edge. A third line without words gives 0.2.
double bigPlayerStart(const Memo &memo, const QList<HeardLine> &lines)
{
    if (lines.size() < 3)
        return memo.duration.value_or(10.0) / 3.0;
    return lines[2].words.isEmpty() ? 0.2 : lines[2].words.first().start + 0.2;
}

// Gives the first clearly heard, longer word in library order, so the search is sure to rest on
// something the listener wrote down; "love" stands in when no word qualifies.
QString lyricSearchWord(AppModel &app)
{
    for (const Memo &memo : app.songs().allMemos())
        for (const HeardLine &line : shotHeardLines(app, memo.id))
            for (const HeardWord &word : line.words) {
                // The length is taken before the punctuation goes, so "Rain," with its comma
                // counts as five characters, passes, and comes out as "rain".
                if (word.confidence < 0.6 || word.text.size() <= 4)
                    continue;
                QString text = word.text;
                // The emptiness test has to come first, since front() and back() may not be called
                // on an empty string. Only the ends are trimmed, so the apostrophe in "don't"
                // stays.
                while (!text.isEmpty() && text.front().isPunct())
                    text.remove(0, 1);
                while (!text.isEmpty() && text.back().isPunct())
                    text.chop(1);
                return text.toLower();
            }
    return QStringLiteral("love");
}

// Gives the page the sheet starts on: 1 when there are at least five messy memos and a full sample
// of three can be drawn from them, otherwise 0. Four messy memos give 0 without a sample being
// asked for.
int whatHappenedLastPage(AppModel &app)
{
    TidyModel &tidy = app.tidyModel();
    return tidy.messyMemos().size() >= 5 && tidy.messySample(3).size() == 3 ? 1 : 0;
}

namespace DevShots {

// The one slot shared by the flash's set-up, its delayed step and its tear-down. It is a
// function's static handed out by reference, so callers read and assign it in place and it lasts
// from shot to shot.
std::optional<QUuid> &flashToken()
{
    static std::optional<QUuid> token;
    return token;
}

void closeDetail(AppModel &app) { app.setDetail(std::nullopt); }

// Tear-down for both search shots, which set a search and open the All tab; a search left in would
// still be there for later shots.
void clearSearch(AppModel &app)
{
    app.memoListArea().setSearch(QString());
    app.navigation().showTab(AppTab::songs);
}

void openSettingsPage(AppModel &app, SettingsPage page)
{
    app.setDetail(std::nullopt);
    // Written before the window is asked for, so that a window made just now can find its page
    // there.
    Defaults::shared().setValue(QStringLiteral("settingsPage"), storedText(page));
    showSettingsWindow();
    // An open window goes to the page just written, from its top.
    if (auto *window = qobject_cast<SettingsWindow *>(settingsWindow()))
        window->content()->showStoredPage();
    // Counted up and not set to a fixed value, so that asking for the same page twice still makes
    // a change.
    app.navigation().setSettingsTopToken(app.navigation().settingsTopToken() + 1);
}

// Finds the window by its object name, in any letter case, and closes the first match only. Does
// nothing when no such window is open.
void closeSettingsWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName().contains(QStringLiteral("settings"), Qt::CaseInsensitive)) {
            window->close();
            return;
        }
}

// Captures the page by value, as the shot runs after this function has returned.
Shot settingsShot(const QString &name, SettingsPage page)
{
    return {name, 2.0, [page](AppModel &app) { DevShots::openSettingsPage(app, page); },
            [](AppModel &) { DevShots::closeSettingsWindow(); }};
}


QList<Shot> firstPageShots()
{
    return {
        {QStringLiteral("export"), 1.5,
         [](AppModel &app) {
             const std::optional<QUuid> id = biggestSongID(app);
             if (!id)
                 return;
             app.navigation().showTab(AppTab::songs);
             app.openSong(*id, true);
             closeDetail(app);
             app.playing().askExport(*id);
         },
         [](AppModel &app) { app.playing().songExporter().dismiss(); }}, // choosing or finished: idle
        {QStringLiteral("songDetail"), 1.5,
         [](AppModel &app) {
             const std::optional<QUuid> id = biggestSongID(app);
             if (!id)
                 return;
             app.navigation().showTab(AppTab::songs);
             app.openSong(*id, true);
             app.setDetail(Detail::song(*id));
         },
         closeDetail},
        {QStringLiteral("connections"), 1.5,
         [](AppModel &app) {
             app.navigation().showTab(AppTab::songs);
             closeDetail(app);
             app.navigation().showTab(AppTab::connections);
         },
         {}},
        {QStringLiteral("soundsLike"), 1.5,
         [](AppModel &app) {
             const std::optional<Connection> connection = firstShownConnection(app);
             if (!connection)
                 return;
             // The connection names its memo by ID only. If the library no longer has that memo,
             // the shot leaves the screen as it was.
             if (const std::optional<Memo> memoB = shotMemoByID(app, connection->memoB)) {
                 showMemoInSong(*memoB, app);
                 app.setDetail(Detail::memo(memoB->id));
             }
         },
         closeDetail},
        {QStringLiteral("importSheet"), 1.5,
         [](AppModel &app) {
             app.setDetail(std::nullopt);
             app.importModel().setShowingImport(true);
         },
         [](AppModel &app) { app.importModel().setShowingImport(false); }},
        {QStringLiteral("sounds"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             app.navigation().showTab(AppTab::heard);
         },
         [](AppModel &app) { app.navigation().showTab(AppTab::songs); }},
        {QStringLiteral("junk"), 1.5,
         [](AppModel &app) {
             app.navigation().showTab(AppTab::songs);
             closeDetail(app);
             app.songsPage().goToSong(SongsModel::nothingPageID());
         },
         {}},
        {QStringLiteral("bigPlayer"), 2.0, bigPlayerSetUp,
         [](AppModel &app) {
             // bigPlayerSetUp's delayed step leaves a loop on the player, which would hold later
             // playback to those few seconds.
             if (app.player().loop())
                 app.player().setLoop(std::nullopt);
             app.setShowingBigPlayer(false);
             putBackHeardLyrics(app);
         }},
        {QStringLiteral("dropOverlay"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             app.navigation().showTab(AppTab::songs);
             // The count goes in before the preview shows and comes out after it is hidden, so the
             // overlay is not up without a number.
             app.windows().dropOverlay().setCount(3);
             app.windows().dropOverlay().setPreview(true);
         },
         [](AppModel &app) {
             app.windows().dropOverlay().setPreview(false);
             app.windows().dropOverlay().setCount(std::nullopt);
         }},
        {QStringLiteral("whatHappened"), 1.5,
         [](AppModel &app) { shotFlagOn(app, &NavigationModel::setShowingWhatHappened); },
         [](AppModel &app) { app.navigation().setShowingWhatHappened(false); }},
    };
}

// Shots of what listening and sorting found. Those that depend on a certain kind of memo or song
// search for it at set-up time, so they follow the library as it is then.
QList<Shot> findingsShots()
{
    return {
        {QStringLiteral("voiceOnly"), 1.5, voiceOnlySetUp, [](AppModel &app) { shotPlayerMode(app, StemMode::normal); }},
        {QStringLiteral("heardInMemo"), 1.5,
         [](AppModel &app) {
             const std::optional<Memo> memo = memoWithMostHeardLines(app);
             if (!memo)
                 return;
             showMemoInSong(*memo, app);
             app.setDetail(Detail::memo(memo->id));
         },
         closeDetail},
        {QStringLiteral("lyricSearch"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             // The word comes from lyrics the listener already holds, and the search is in place
             // before the All tab opens.
             app.memoListArea().setSearch(lyricSearchWord(app));
             app.navigation().showTab(AppTab::all);
         },
         clearSearch},
        {QStringLiteral("bestTakes"), 1.5,
         [](AppModel &app) {
             const std::optional<QUuid> id = songWithMostBestTakes(app);
             if (!id)
                 return;
             app.navigation().showTab(AppTab::songs);
             closeDetail(app);
             app.openSong(*id, true);
         },
         {}},
        {QStringLiteral("songFinished"), 1.5,
         [](AppModel &app) {
             const std::optional<QUuid> id = songWithMostBestTakes(app);
             if (!id)
                 return;
             app.navigation().showTab(AppTab::songs);
             // previewFinished is a plain member, so assigning it tells nobody; the signal after
             // it is what lets the pages notice. The tear-down clears it and signals again for the
             // same reason.
             app.finish().previewFinished = {*id};
             emit app.changed();
             app.openSong(*id, true);
             app.setDetail(Detail::song(*id));
         },
         [](AppModel &app) {
             app.finish().previewFinished.clear();
             emit app.changed();
             closeDetail(app);
         }},
        {QStringLiteral("recentlyDeleted"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             // Shows a made-up 12 only when the count is zero; a real count is kept.
             if (app.recentlyDeleted().recentlyDeletedCount() == 0)
                 app.recentlyDeleted().setRecentlyDeletedCount(12);
             app.recentlyDeleted().setShowingRecentlyDeleted(true);
         },
         [](AppModel &app) { app.recentlyDeleted().setShowingRecentlyDeleted(false); }},
        {QStringLiteral("rescue"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             // Stops at the first memo marked as recently deleted. Without one, the shot only
             // closes the detail.
             for (const Memo &memo : app.songs().allMemos())
                 if (memo.recentlyDeleted) {
                     showMemoInSong(memo, app);
                     return;
                 }
         },
         {}},
    };
}

QList<Shot> sheetShots()
{
    return {
        settingsShot(QStringLiteral("settingsNames"), SettingsPage::names),
        settingsShot(QStringLiteral("settingsAbout"), SettingsPage::about),
        settingsShot(QStringLiteral("settingsTheme"), SettingsPage::look),
        {QStringLiteral("welcome"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             app.setScreen(Screen::welcome);
         },
         [](AppModel &app) { app.setScreen(Screen::songs); }},
        {QStringLiteral("describeSearch"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             app.memoListArea().setSearch(QStringLiteral("dark slow piano"));
             app.navigation().showTab(AppTab::all);
         },
         clearSearch},
        {QStringLiteral("wrapped"), 2.5, [](AppModel &app) {
             app.setDetail(std::nullopt);
             app.navigation().setShowingWrapped(true);
         },
         [](AppModel &app) { app.navigation().setShowingWrapped(false); }},
        {QStringLiteral("whatHappenedLast"), 2.5,
         [](AppModel &app) {
             closeDetail(app);
             // Cleared before the sheet opens, so that this shot goes by its start page and not by
             // a recap request left from elsewhere. The next shot raises the same flag instead.
             app.tour().openRecapOnWrapped = false;
             WhatHappenedSheet::startPage() = whatHappenedLastPage(app);
             app.navigation().setShowingWhatHappened(true);
         },
         [](AppModel &app) {
             app.navigation().setShowingWhatHappened(false);
             // The start page is shared by every opening of the sheet, so it goes back to 0 once
             // the sheet is hidden.
             WhatHappenedSheet::startPage() = 0;
         }},
        {QStringLiteral("whatHappenedWrapped"), 2.5,
         [](AppModel &app) {
             closeDetail(app);
             app.tour().openRecapOnWrapped = true;
             app.navigation().setShowingWhatHappened(true);
         },
         [](AppModel &app) {
             app.navigation().setShowingWhatHappened(false);
             app.tour().openRecapOnWrapped = false;
         }},
        {QStringLiteral("memoMenu"), 1.5, openBiggestSongOnSongsPage, {}},
        {QStringLiteral("messyBanner"), 1.5,
         [](AppModel &app) {
             // Overwrites any later time stored here, before the page opens, so that an earlier
             // dismissal does not keep the banner away.
             Defaults::shared().setValue(QStringLiteral("messyBannerHiddenUntil"), 0.0);
             openBiggestSongOnSongsPage(app);
         },
         {}},
    };
}

QList<Shot> cardShots()
{
    // Order matters here. connectionsGlow has no tear-down, so its examples stay in the app until
    // connectionsPage's tear-down reads both files again. connectionFlash's own tear-down reads
    // only the connections, so without connectionsPage an example link group would remain.
    QList<Shot> shots{
        {QStringLiteral("connectionsGlow"), 1.5,
         [](AppModel &app) {
             closeDetail(app);
             app.navigation().showTab(AppTab::songs);
             // Added before the song opens, so the song's page comes up with its connections
             // already there.
             addShotConnections(app);
             if (const std::optional<QUuid> id = biggestSongID(app))
                 app.openSong(*id, true);
         },
         {}},
        {QStringLiteral("connectionsPage"), 2.0,
         [](AppModel &app) {
             closeDetail(app);
             app.navigation().showTab(AppTab::songs);
             addShotConnections(app);
             app.navigation().showTab(AppTab::connections);
         },
         [](AppModel &app) { readConnectionsAgain(app, true); }},
        {QStringLiteral("connectionFlash"), 0.6, connectionFlashSetUp, connectionFlashTearDown},
    };
    // Cards 0 to 3 give the shots wrapped1 to wrapped4.
    for (int card = 0; card < 4; ++card)
        shots.append(wrappedCardShot(card));
    shots.append({QStringLiteral("importMissing"), 1.5,
                  [](AppModel &app) {
                      closeDetail(app);
                      // The sheet's starting state is set before it opens and cleared after it
                      // closes, so the next ordinary import does not begin on the missing-service
                      // page.
                      ImportSheet::setStartMissing(CloudService{CloudService::googleDrive});
                      app.importModel().setShowingImport(true);
                  },
                  [](AppModel &app) {
                      app.importModel().setShowingImport(false);
                      ImportSheet::setStartMissing(std::nullopt);
                  }});
    return shots;
}

} // namespace DevShots
} // namespace vellory
