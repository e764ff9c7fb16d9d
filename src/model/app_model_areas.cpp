// The areas the model owns, and their links: what each area reads of the rest of the app,
// answered from the model's state.
#include "analysis/listening/styles.h"
#include "analysis/stems/chapter_scores_store.h"
#include "model/app_model.h"
#include "model/app_model_private.h"
#include "model/cornercards/corner_cards_model.h"
#include "model/memolist/memo_list_model.h"
#include "model/listening/listening_model.h"
#include "model/songhook/song_hook_model.h"
#include "model/eval_run_hook.h"
#include "model/app_model_areas.h"
#include "model/app_model_wrapped.h"
#include "model/finish/finish_model.h"
#include "model/firstrun/first_run_model.h"
#include "model/import/import_model.h"
#include "model/map_state.h"
#include "model/navigation/navigation_model.h"
#include "model/notes/notes_model.h"
#include "model/parts/parts_model.h"
#include "model/your_parts.h"
#include "model/arrivals/arrivals_model.h"
#include "model/connections/connections_model.h"
#include "model/takes/take_numbers.h"
#include "model/playing/playing_model.h"
#include "model/recentlydeleted/recently_deleted_model.h"
#include "model/relations/relations_model.h"
#include "model/windows/windows_model.h"
#include "analysis/connections/link_rules.h"
#include "analysis/listening/listener.h"
#include "model/connections/links_model.h"
#include "model/owned_listener.h"
#include "model/owned_player.h"
#include "model/study/demo_actions.h"
#include "model/takes/goodbits_model.h"
#include "platform/defaults.h"
#include "platform/stem_availability.h"
#include "store/state_file.h"
#include "study/memo_study.h"
#include <QDir>
#include <QFileInfo>
#include "model/songspage/songs_page_model.h"
#include "songs/song_naming.h"
#include "model/takes/takes_model.h"
#include "model/study/export_actions.h"
#include "model/study/study_actions.h"
#include "model/takes/takes_model.h"
#include "playback/waveform_overview.h"
#include "model/tidy/tidy_model.h"
#include "songs/safe_file_name.h"
#include "songs/songs_model.h"
#include "study/memo_marks.h"
#include "study/pick_to_finish.h"

#include <QDateTime>
#include <QPointer>
#include <qcoro/qcorotask.h>
#include <utility>

namespace vellory {

// What Recently Deleted reads and asks of the app. Like the other links below, it keeps a
// reference to the model and looks the area up at each call, so it can be made before the areas it
// names. A method that goes to an area must not be called until makeAreas has made that area.
class AppRecentlyDeletedLinks final : public RecentlyDeletedLinks
{
public:
    explicit AppRecentlyDeletedLinks(AppModel &app) : m_app(app) {}

    int scanTotal() const override { return m_app.scanTotal(); }
    int memoCount() const override { return m_app.count(); }
    void setMemoCount(int count) override { m_app.setCount(count); }
    bool importOnly() const override { return m_app.importOnly(); }
    std::optional<QString> folder() const override { return m_app.folder(); }
    Screen screen() const override { return m_app.screen(); }
    bool sortWaiting() const override { return m_app.arrivals().sortWaiting(); }
    QCoro::Task<void> loadLibraryAndSongs() override { return m_app.loadLibraryAndSongs(); }
    // Waits for the idle moment (first flag) and counts the refresh as neither dropped nor
    // imported files.
    QCoro::Task<QStringList> refreshLibrary() override { return m_app.refreshLibrary(true, false, false); }
    // Three steps that belong together: the model's own flag is set, the arrivals area is told
    // which folder to watch, and the corner cards begin to watch use. Starting one alone would
    // leave the flag and the watching out of step.
    void watchLibrary(const QString &folder) override
    {
        m_app.d->m_libraryWatched = true;
        m_app.arrivals().watchLibrary(folder);
        m_app.cornerCards().startWatchingUse();
    }
    // Does nothing while the sheet is down, so ids and matches gathered for a sheet that is not up
    // stay as they are. When it is up, its contents are emptied before the showing flag drops, so
    // whoever hears that flag change already finds them empty.
    void dropNewMemosSheet() override
    {
        if (!m_app.arrivals().showingNewMemos())
            return;
        m_app.arrivals().setNewMemoIDs({});
        m_app.arrivals().setNewMemoMatches({});
        m_app.arrivals().setNewMemosPreview(false);
        m_app.arrivals().setShowingNewMemos(false);
    }
    bool applicationActive() const override { return m_app.firstRun().applicationActive(); }
    // True when anything lies over the pages. The two full covers and a library load answer at
    // once; sheets, the export sheet, the resort question, an open menu and the intro are gathered
    // after that. A new kind of cover must be added here, or the area will take the pages for free
    // while it is up.
    bool pagesCovered() const override
    {
        if (m_app.navigation().showingWhatHappened() || m_app.navigation().showingWrapped() || m_app.isLoadingSongs())
            return true;
        // Our sheets are attached to the main window; the export sheet and the resort question too.
        bool sheet = m_app.navigation().sheetAttached() || m_app.playing().exportOpen() || m_app.arrivals().confirmingResort();
        // The or stops asking the windows area once one sheet was found, so the loop runs on but
        // does no more lookups.
        for (AppSheet which : kAllAppSheets)
            sheet = sheet || m_app.windows().sheetShowing(which);
        return sheet || m_app.navigation().menuOpen() || m_app.navigation().introUp();
    }
    void showToast(const QString &text, double seconds) override { m_app.cornerCards().showToast(text, seconds); }
    bool exportAsM4A() override { return exportFormatIsM4A(m_app); }
    bool exportEmbedsDetails() override { return exportEmbedsDetailsSetting(m_app); }
    // The namespace is spelled out because this method has the same name as the free function and
    // would otherwise hide it.
    void wireExporter() override { vellory::wireExporter(m_app); }
    // Builds the export of one memo being rescued, named as a song export would name it. The song
    // decides the folder: a memo in a song goes to a folder with that song's name, a memo in no
    // song goes to "Loose ideas". Both names pass through safeFileName, since titles and song
    // names are free text and end up in a path.
    ExportItem rescueItem(const Memo &memo, bool embed) override
    {
        // Song and position come from one lookup, so the position given to tidyName below belongs
        // to the same song as the folder name.
        const auto [position, song] = m_app.songsPage().songAndPosition(memo.id);
        ExportItem item;
        item.source = memo.url;
        item.folderName = safeFileName(song ? m_app.songs().songName(*song) : QStringLiteral("Loose ideas"));
        // The name a song export gives the memo.
        item.baseName = safeFileName(m_app.tidyModel().tidyName(memo, song, position, true));
        item.date = memo.date;
        item.metadata = exportDetails(m_app, memo, song, embed);
        return item;
    }

private:
    AppModel &m_app;
};

// What the first run reads and asks of the app. Much of it is clearing: a build from scratch has
// to empty state that lives in several areas, and the methods here group those resets so that the
// first run need not know who holds what.
class AppFirstRunLinks final : public FirstRunLinks
{
public:
    explicit AppFirstRunLinks(AppModel &app) : m_app(app) {}

    ListenerSeam &listener() override { return m_app.listener(); }
    PlayerSeam &player() override { return m_app.player(); }
    Screen screen() const override { return m_app.screen(); }
    void setScreen(Screen screen) override { m_app.setScreen(screen); }
    void setSortWaiting(bool waiting) override { m_app.arrivals().setSortWaiting(waiting); }
    // Uses storeTab, the bare setter of the observed field, not the navigation method setTab. The
    // song page has a flag of its own, so it must be lowered too, or a song page could stay in
    // front of Home.
    void showHomeTab() override
    {
        m_app.storeTab(AppTab::home);
        m_app.setShowingSongPage(false);
    }
    void showWhatHappened() override { m_app.navigation().setShowingWhatHappened(true); }
    bool isLoadingSongs() const override { return m_app.isLoadingSongs(); }
    int finishingHolds() const override { return m_app.listening().finishingHolds(); }
    std::optional<QString> takePendingBatchToast() override
    {
        return m_app.arrivals().takePendingBatchToast();
    }
    void showToast(const QString &text, double seconds) override { m_app.cornerCards().showToast(text, seconds); }
    void owePickToFinish() override { m_app.finish().firstListenFinished(); }
    void showCornerCard(const CornerCard &card) override { m_app.cornerCards().showCornerCard(card); }
    std::optional<AnalysisResult> analysis(const Memo &memo) override { return m_app.listening().analysis(memo); }
    QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
    bool stemsAvailable() const override { return m_app.d->m_services.stemsAvailable(); }
    QList<Memo> heavyListenOrder(const QList<Memo> &memos) const override
    {
        return m_app.listening().heavyListenOrder(memos);
    }
    SongColour songColour(const QUuid &songID) override { return m_app.songsPage().songColour(songID); }
    // Counts the entries of the song's map of picks, one for each key; a song with no picks gives
    // 0.
    int bestTakePicksOfSong(const QUuid &songID) override
    {
        return int(m_app.relations().takesModel().bestTakePicksOfSong(songID).size());
    }
    void raiseBuildGeneration() override { m_app.raiseBuildGeneration(); }
    // The styles store can be null, so it is tested first; the chapter scores are forgotten either
    // way.
    void forgetStylesAndChapters() override
    {
        if (Styles *styles = m_app.listening().styles())
            styles->forgetAll();
        m_app.stores().chapterScores().forgetAll();
    }
    // Empties everything a sort left behind: connections, arrivals, names waiting to be given and
    // the toast not yet shown. Lowering the ready flag matters as much as the empty file, because
    // the windows' count of connections answers 0 until it is raised again. forgetArrivals below
    // is the narrower form, for given memos only.
    void forgetSortedState() override
    {
        m_app.relations().setConnectionsFile(ConnectionsFile{});
        m_app.relations().setConnectionsReady(false);
        m_app.arrivals().setArrivals({});
        m_app.setPendingAutoNames({});
        m_app.arrivals().dropPendingBatchToast();
    }
    QCoro::Task<void> startOver() override { return m_app.startOver(); }
    // Clears what could lie over the building screen. The memo study is closed only when the memo
    // screen was up, with the flag lowered first; the side panel and the ticks are dropped in any
    // case.
    void clearForBuildingScreen() override
    {
        if (m_app.showingBigPlayer()) {
            m_app.setShowingBigPlayer(false);
            m_app.d->m_services.closeMemoStudy();
        }
        m_app.setDetail(std::nullopt);
        m_app.memoListArea().clearTicks();
    }
    ImportModel &importModel() override { return m_app.importModel(); }
    void watchSources() override { m_app.arrivals().watchSources(); }
    // Takes the given memos out of both sets and leaves the rest: arrivals {a, b, c} without {b,
    // d} become {a, c}, and an id that was not there does no harm. The waiting toast was made for
    // the batch as a whole, so it is dropped and not reworked.
    void forgetArrivals(const QSet<QString> &memoIDs) override
    {
        m_app.arrivals().setArrivals(m_app.arrivals().arrivals() - memoIDs);
        m_app.setPendingAutoNames(m_app.pendingAutoNames() - memoIDs);
        m_app.arrivals().dropPendingBatchToast();
    }
    QCoro::Task<QStringList> refreshLibrary() override { return m_app.refreshLibrary(true, false, false); }
    void startListening() override { m_app.listening().startListening(); }
    void refreshJunkReasons() override { m_app.listening().refreshJunkReasons(); }

private:
    AppModel &m_app;
};

// What the navigation area reads and asks of the app: the side panel, the page in front and the
// memo screen. The panel counts as open exactly when the model's detail holds a value, so closing
// it means emptying that field.
class AppNavigationLinks final : public NavigationLinks
{
public:
    explicit AppNavigationLinks(AppModel &app) : m_app(app) {}

    bool panelOpen() const override { return m_app.detail().has_value(); }
    void closePanel() override { m_app.setDetail(std::nullopt); }
    PageKey currentPage() const override { return m_app.currentPage(); }
    void setTab(AppTab tab) override { m_app.setTab(tab); }
    bool memoScreenUp() const override { return m_app.showingBigPlayer(); }
    // Makes no test of its own whether the screen is up; memoScreenUp above answers that. The flag
    // goes down before the study closes, the same order as in the other links that take this
    // screen down.
    void takeDownMemoScreen() override
    {
        m_app.setShowingBigPlayer(false);
        m_app.services().closeMemoStudy();
    }

private:
    AppModel &m_app;
};

// What the arrivals area reads and asks of the app. Settling new memos touches listening, tidy
// names, takes, connections and first run, so this is one of the widest links; nothing is kept
// here, each answer is read from its owner at the call.
class AppArrivalsLinks final : public ArrivalsLinks
{
public:
    explicit AppArrivalsLinks(AppModel &app) : m_app(app) {}

    // Runs the settle hook of the services when one was given. The result says whether it ran:
    // false means no hook is set and nothing has been settled by this call.
    bool runSettleSeam() override
    {
        if (!m_app.d->m_services.settleArrivals)
            return false;
        m_app.d->m_services.settleArrivals();
        return true;
    }
    bool listenerIdle() const override { return m_app.listener().isIdle(); }
    // Asks whether the Listener has an entry for the memo, not whether the entry holds labels. A
    // memo that was heard and got an empty list counts as kept.
    bool labelsKept(const QString &memoID) const override { return m_app.listener().keptLabels().contains(memoID); }
    bool isDamaged(const QString &memoID) const override { return m_app.songs().isDamaged(memoID); }
    TidyModel &tidyModel() override { return m_app.tidyModel(); }
    TakesStore &takesStore() override { return m_app.takeNumbers(); }
    const QHash<QString, QString> &junkReasons() const override { return m_app.goodBitsModel().junkReasons(); }
    void showActionToast(const QString &text, std::optional<QUuid> token, std::optional<QUuid> songID) override
    {
        m_app.cornerCards().showActionToast(text, token, songID);
    }
    bool connectionsReady() const override { return m_app.relations().connectionsReady(); }
    QList<Connection> connectionsOfMemo(const QString &memoID) override
    {
        return m_app.relations().connections().connectionsOfMemo(memoID);
    }
    void touchSong(const QUuid &songID) override { m_app.d->m_services.touchSong(songID); }
    bool isNewArrival(const QString &memoID) const override { return m_app.newMemos().hasArrival(memoID); }
    QSet<QString> unseenNewMemoIDs() const override { return m_app.newMemos().unseenIDs(); }
    void startBuilding() override { m_app.firstRun().startBuilding(); }
    void backFromSongPage() override { m_app.backFromSongPage(); }
    // Both halves are needed: the songs screen can be up while songs are still loading, and that
    // does not count as idle.
    bool songsScreenIdle() const override { return m_app.screen() == Screen::songs && !m_app.isLoadingSongs(); }
    std::optional<QString> libraryFolder() const override { return m_app.folder(); }
    // Only the waiting is the caller's choice; a refresh asked for by arrivals is marked as
    // neither dropped nor imported.
    QCoro::Task<QStringList> refreshLibrary(bool waitForIdle) override
    {
        return m_app.refreshLibrary(waitForIdle, false, false);
    }
    QStringList lastUnsettled() const override { return m_app.lastUnsettled(); }
    int libraryReads() const override { return m_app.libraryReads(); }
    QList<WatchedSource> watchedSources() override { return m_app.importModel().watchedSources(); }
    void setLastChecked(const QDateTime &when) override { m_app.setLastChecked(when); }
    void markArrived(const QStringList &memoIDs, const QDateTime &when) override
    {
        m_app.newMemos().markArrived(memoIDs, when);
    }
    void holdImportForFirstRun(const QStringList &memoIDs) override { m_app.firstRun().holdImport(memoIDs); }
    // The setter replaces the whole set, so the new ids are joined with those already waiting.
    // With {a, b} waiting, adding {b, c} gives {a, b, c}; passing the new ids alone would lose a.
    void addPendingAutoNames(const QSet<QString> &memoIDs) override
    {
        m_app.setPendingAutoNames(m_app.pendingAutoNames() | memoIDs);
    }
    void showToast(const QString &text, double seconds) override { m_app.cornerCards().showToast(text, seconds); }

private:
    AppModel &m_app;
};

// What playing reads and asks of the app: the player, a song's picks and parts, the waveform, and
// the marks left when a memo or song is played.
class AppPlayingLinks final : public PlayingLinks
{
public:
    explicit AppPlayingLinks(AppModel &app) : m_app(app) {}

    PlayerSeam &player() override { return m_app.player(); }
    // The demo player is there only beside the real player. Behind the in-memory player of tests
    // this is null, and the demo actions are not touched at all, so the caller must test the
    // result.
    DemoPlayer *demoPlayer() override
    {
        return dynamic_cast<OwnedPlayer *>(&m_app.player()) ? &m_app.demoActions().player() : nullptr;
    }
    std::optional<QString> folder() const override { return m_app.folder(); }
    QSet<QString> starredMemoIDs() override { return m_app.relations().takesModel().starredMemoIDs(); }
    QMap<QString, QString> bestTakePicks(const QUuid &songID) override
    {
        return m_app.relations().takesModel().bestTakePicksOfSong(songID);
    }
    QList<Chapter> chapters(const Memo &memo) const override { return m_app.listening().chapters(memo); }
    QStringList parts(const Memo &memo) const override { return m_app.songParts().parts(memo); }
    // Looks in memory first and reads the memo's waveform file only when it is not loaded. What is
    // read goes to the caller alone and is not added to the loaded ones, so asking again before a
    // load reads the file again.
    std::optional<std::vector<float>> overview(const QString &memoID) override
    {
        // Bound by reference and searched with constFind, so the lookup neither copies the hash
        // nor adds an empty entry for a missing id.
        const QHash<QString, Waveform> &loaded = m_app.waveforms().waveforms();
        if (const auto found = loaded.constFind(memoID); found != loaded.constEnd())
            return *found;
        return readWaveformFile(memoID);
    }
    QList<Snippet> snippetsForSong(const QUuid &songID) override { return m_app.study().snippetsForSong(songID); }
    // Returns early when the memo screen is not up, so the study is closed only together with its
    // screen.
    void closeMemoScreen() override
    {
        if (!m_app.showingBigPlayer())
            return;
        m_app.setShowingBigPlayer(false);
        m_app.study().closeMemoStudy();
    }
    void touchPickUp(const QUuid &songID) override { m_app.finish().pickUpStore().touch(songID, QDateTime::currentDateTime()); }
    void logSongPlay(const Memo &memo) override { m_app.arrivals().logSongPlay(memo); }
    // True tells the caller that the memo was still unseen when this call came and is now marked;
    // false means there was nothing to mark. The test must come before markSeen, or the answer
    // would be lost.
    bool markSeenIfNew(const QString &memoID) override
    {
        if (!m_app.newMemos().isUnseen(memoID))
            return false;
        m_app.newMemos().markSeen({memoID});
        return true;
    }
    // An export needs the songs screen and at least one memo; an empty library has nothing to
    // write.
    bool exportPossible() const override
    {
        return m_app.screen() == Screen::songs && !m_app.songs().memos().isEmpty();
    }
    bool closePanelIfNarrow(std::function<void()> then) override
    {
        return m_app.navigation().closePanelIfNarrow(std::move(then));
    }
    void showToast(const QString &text) override { m_app.cornerCards().showToast(text); }

private:
    AppModel &m_app;
};

// The one thing the notes area asks of the app is that names be looked at again after a change.
class AppNotesLinks final : public NotesLinks
{
public:
    explicit AppNotesLinks(AppModel &app) : m_app(app) {}
    // A plain counter that goes up by one. Observed fields signal only when the value differs, so
    // each raise is heard, and areas that remember the last number can tell that names may have
    // changed.
    void raiseNamingRevision() override { m_app.setNamingRevision(m_app.namingRevision() + 1); }

private:
    AppModel &m_app;
};

// What the parts area reads and asks of the app. A changed part can change the names built from
// it, hence the same naming counter as in the notes links.
class AppPartsLinks final : public PartsLinks
{
public:
    explicit AppPartsLinks(AppModel &app) : m_app(app) {}
    const QSet<QString> &arrivals() const override { return m_app.arrivals().arrivals(); }
    void raiseNamingRevision() override { m_app.setNamingRevision(m_app.namingRevision() + 1); }
    void showActionToast(const QString &text, const QUuid &token) override
    {
        m_app.cornerCards().showActionToast(text, token);
    }
    YourParts &yourParts() override { return m_app.stores().yourParts(); }

private:
    AppModel &m_app;
};

// What the Songs page reads and asks of the app. Song actions reach far: removing or moving memos
// also concerns good bits, demos, strays, connections, notes and progress, and each of those is
// asked through its own method here.
class AppSongsPageLinks final : public SongsPageLinks
{
public:
    explicit AppSongsPageLinks(AppModel &app) : m_app(app) {}

    AppTab tab() const override { return m_app.tab(); }
    // Both ways to change the tab are offered and are not the same: storeTab only sets the
    // observed field, setTab goes through the model's navigation method.
    void storeTab(AppTab tab) override { m_app.storeTab(tab); }
    void setTab(AppTab tab) override { m_app.setTab(tab); }
    bool showingSongPage() const override { return m_app.showingSongPage(); }
    void setShowingSongPage(bool showing) override { m_app.setShowingSongPage(showing); }
    void backFromSongPage() override { m_app.backFromSongPage(); }
    void openSong(const QUuid &songID, bool focus) override { m_app.openSong(songID, focus); }
    // Compares whole page keys, so it is true only when this very song's page is what the main
    // area shows; another song's page, or any tab, gives false.
    bool songPageInFront(const QUuid &songID) const override { return m_app.currentPage() == PageKey::song(songID); }
    bool songSettingsBlocked() const override
    {
        return m_app.windows().pageCovered() || m_app.navigation().menuOpen() || m_app.navigation().introUp();
    }
    // Clears the way to a song's page: the memo screen, the side panel, then the ticks. Any of
    // them left over would belong to the page being left.
    void leaveForSong() override
    {
        m_app.navigation().closeMemoScreen();
        m_app.setDetail(std::nullopt);
        m_app.memoListArea().clearTicks();
    }
    // Hands out the tab that New song was started from, once: the value is cleared as it is taken,
    // so a second call gives nothing. It is copied first because clearing would otherwise empty
    // what is being returned.
    std::optional<AppTab> takeNewSongCameFrom() override
    {
        const std::optional<AppTab> from = m_app.windows().newSongCameFrom();
        m_app.windows().setNewSongCameFrom(std::nullopt);
        return from;
    }
    void clearDetail() override { m_app.setDetail(std::nullopt); }
    void raiseNamingRevision() override { m_app.setNamingRevision(m_app.namingRevision() + 1); }
    void showActionToast(const QString &text, const QUuid &token) override { m_app.cornerCards().showActionToast(text, token); }
    void tellBigChange(const QString &text, const std::optional<QUuid> &token) override
    {
        m_app.tidyModel().tellBigChange(text, token);
    }
    void withBigChangeCard(const QString &text, const std::function<void()> &change) override
    {
        m_app.tidyModel().withBigChangeCard(text, change);
    }
    QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
    QSet<QString> starredMemoIDs() override { return m_app.relations().takesModel().starredMemoIDs(); }
    QMap<QString, QString> bestTakePicks(const QUuid &songID) override
    {
        return m_app.relations().takesModel().bestTakePicksOfSong(songID);
    }
    bool isFinished(const QUuid &songID) const override { return m_app.finish().isFinished(songID); }
    FinishLine::Progress finishProgress(const QUuid &songID) override { return m_app.finish().finishProgress(songID); }
    QList<std::pair<QUuid, FinishLine::Progress>> closestToDone() override { return m_app.finish().closestToDone(); }
    Screen screen() const override { return m_app.screen(); }
    PageKey currentPage() const override { return m_app.currentPage(); }
    bool ticking() const override { return m_app.memoListArea().ticking(); }
    void setTicking(bool ticking) override { m_app.memoListArea().setTicking(ticking); }
    void dropFromGoodBits(const QStringList &memoIDs) override { m_app.goodBitsModel().removeMemos(memoIDs); }
    // Gives back a function from the demo actions, or an empty one when they had none to give. The
    // caller must test it before calling, since calling an empty std::function throws.
    std::function<void()> dropFromDemos(const QSet<QString> &memoIDs) override
    {
        return m_app.demoActions().dropDemoBlocks(memoIDs).value_or(std::function<void()>());
    }
    void refreshJunkReasons() override { m_app.listening().refreshJunkReasons(); }
    void refreshMap() override { m_app.mapState().refresh(m_app); }
    const ConnectionsFile &connectionsFile() const override { return m_app.relations().connectionsFile(); }
    void setConnectionsFile(const ConnectionsFile &file) override { m_app.relations().setConnectionsFile(file); }
    NotesModel &notes() override { return m_app.notes(); }
    const ProgressFile &progressFile() const override { return m_app.progress(); }
    void setProgressFile(const ProgressFile &progress) override { m_app.setProgress(progress); }
    // Judges a song by the progress passed in and not by the model's current one, so a file can be
    // asked about before or after it is stored. isFinished above answers from the finish area
    // itself.
    bool isFinishedWith(const ProgressFile &progress, const QUuid &songID) const override
    {
        return m_app.finish().isFinishedWith(progress, songID);
    }

private:
    AppModel &m_app;
};

// What the relations area reads and asks of the app. It also owns the two smaller links that the
// connections and the takes ask through, and hands them out by reference, so it must outlive
// whatever was built on them.
class AppRelationsLinks final : public RelationsLinks
{
public:
    explicit AppRelationsLinks(AppModel &app) : m_app(app) {}

    ConnectionsLinks &connectionsLinks() override { return m_connections; }
    TakesLinks &takesLinks() override { return m_takes; }
    // Made on request, and the caller becomes the owner.
    std::unique_ptr<LinksModel> makeLinksModel() override { return std::make_unique<LinksModel>(m_app); }
    void keepLeavingCard(const QString &memoID, const Connection &connection, int index,
                         const QString &message) override
    {
        m_app.d->m_connectionsUI.addLeavingCard(memoID, connection, std::nullopt, index, message);
    }
    QList<Chapter> chapters(const Memo &memo) const override { return m_app.listening().chapters(memo); }
    QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
    std::vector<GoodBit> goodBits(const Memo &memo) override { return m_app.goodBitsModel().goodBits(memo); }
    // Closes the open "why" only if it is the one at this start. With 12.5 open, a call with 12.5
    // closes it and a call with 30 leaves it; with none open nothing matches. The comparison is
    // exact, so the caller must pass the same stored number and not one worked out again.
    void closeWhyAt(double start) override
    {
        MemoStudy &memoStudy = m_app.study().study();
        if (memoStudy.whyOpen() == std::optional<double>(start))
            memoStudy.setWhyOpen(std::nullopt);
    }
    ListenerSeam &listener() override { return m_app.listener(); }
    void showActionToast(const QString &text, const QUuid &token) override { m_app.cornerCards().showActionToast(text, token); }
    // The play log is asked first and wins when it has a match; only its song is used, not the
    // second half of the pair. Without one, the hint is whatever the memo's name suggests.
    std::optional<QUuid> arrivalSongHint(const Memo &memo) override
    {
        if (const auto byLog = m_app.arrivals().matchByPlayLog(memo))
            return byLog->first;
        return m_app.arrivals().nameHintSong(memo);
    }

private:
    // The in-memory Listener of tests holds no kept melody, chords or features: those answer empty.
    class Connections final : public ConnectionsLinks
    {
    public:
        explicit Connections(AppModel &app) : m_app(app) {}

        const ConnectionsFile &file() const override { return m_app.relations().connectionsFile(); }
        void storeFile(const ConnectionsFile &file) override { m_app.relations().setConnectionsFile(file); }
        int revision() const override { return m_app.relations().connectionsRevision(); }
        bool listenerIdle() const override { return m_app.d->m_listener->isIdle(); }
        // Keeps two cases apart: no value when the Listener has no entry for the memo, and an
        // empty list when it has an entry without labels. Folding them together would make a memo
        // not yet labelled look like one with nothing to label.
        std::optional<QStringList> keptLabels(const QString &id) const override
        {
            const auto it = m_app.d->m_listener->keptLabels().constFind(id);
            return it == m_app.d->m_listener->keptLabels().cend() ? std::nullopt : std::optional(*it);
        }
        QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
        // Reads analysisWithUnsure, while the other links that answer for an analysis read the
        // plain one. Swapping the two would change what connections are judged on.
        std::optional<AnalysisResult> analysis(const Memo &memo) const override
        {
            return m_app.listening().analysisWithUnsure(memo);
        }
        bool hasStems(const QString &id) const override { return m_app.listening().hasStems(id); }
        QMap<QString, MemoFeatures> features() const override
        {
            // The local takes the method's name, and hides it from its own initialiser on, so the
            // call needs this-> to compile. The same holds in the two methods below.
            const OwnedListener *owned = this->owned();
            return owned ? owned->real().keptFeatures().memos : QMap<QString, MemoFeatures>();
        }
        MelodyFile melody() const override
        {
            const OwnedListener *owned = this->owned();
            return owned ? owned->real().keptMelody() : MelodyFile();
        }
        ChordFile chords() const override
        {
            const OwnedListener *owned = this->owned();
            return owned ? owned->real().keptChords() : ChordFile();
        }
        QMap<QString, QList<HeardLine>> lyrics() const override { return m_app.d->m_listener->lyrics(); }
        QMap<QString, QList<Chapter>> chapters() const override { return m_app.d->m_listener->keptChapters(); }
        bool stemsAvailable() const override { return m_app.d->m_services.stemsAvailable(); }
        // The namespace is needed because the method hides the free function of the same name. The
        // pairs are worked out anew from the groups of linked memos at each call.
        QSet<MemoPair> linkedPairs() const override { return vellory::linkedPairs(m_app.relations().links().groups); }
        // Read from the defaults at each call and not kept, so it follows a change made while the
        // app runs. The key must match the one used where the value is stored.
        bool firstListenFinished() const override
        {
            return m_app.d->m_defaults.boolValue(QStringLiteral("firstListenFinished"));
        }
        // A folder named eval beside the sort file: for a sort file at /data/sort.json this gives
        // /data/eval. Only the path is put together; nothing is created here.
        QString evalFolder() const override
        {
            return QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval"));
        }

    private:
        // Null when the model was given any Listener other than the real one, which is what makes
        // the three methods above answer empty.
        const OwnedListener *owned() const { return dynamic_cast<const OwnedListener *>(m_app.d->m_listener.get()); }

        AppModel &m_app;
    };

    // Parts from the model's own lookups; the kept best-take file from the real Listener (an
    // empty file behind the in-memory one of tests).
    class Takes final : public TakesLinks
    {
    public:
        explicit Takes(AppModel &app) : m_app(app) {}

        QStringList parts(const Memo &memo) const override { return m_app.songParts().parts(memo); }
        int namingRevision() const override { return m_app.namingRevision(); }
        // The address of an object the connections model holds, so it is not null; the pointer
        // form is what the interface asks for.
        const PairScores *pairScores() const override { return &m_app.relations().connections().likeness(); }
        // Returns a reference, so the empty answer has to outlive the call; that is why it is a
        // static and not a local or a temporary.
        const BestTakeFile &bestTakes() const override
        {
            static const BestTakeFile none;
            Listener *listener = real();
            return listener ? listener->keptBestTakes() : none;
        }
        // Stays 0 without the real Listener, so a reader that compares revisions sees no change
        // there, which fits the file that is always empty in that case.
        int takesRevision() const override
        {
            Listener *listener = real();
            return listener ? listener->takesRevision() : 0;
        }
        // Passed on only to the real Listener; behind the in-memory one the stars are dropped
        // without a word.
        void setBestTakeStars(const std::optional<QStringList> &starred, const std::optional<QStringList> &removed) override
        {
            if (Listener *listener = real())
                listener->setBestTakeStars(starred, removed);
        }
        bool stemsAvailable() const override { return StemAvailability::isAvailable(); }

    private:
        // Hands out a Listener that can be changed although the method is const: the const covers
        // this object and its reference, not the model it refers to.
        Listener *real() const
        {
            auto *owned = dynamic_cast<OwnedListener *>(m_app.d->m_listener.get());
            return owned ? &owned->real() : nullptr;
        }

        AppModel &m_app;
    };

    // Must stay above the two members below. Members are made in the order they are declared, and
    // both nested links are given this reference as they are made.
    AppModel &m_app;
    Connections m_connections{m_app};
    Takes m_takes{m_app};
};

// What the corner cards read and ask of the app, mostly to judge whether a card may appear now:
// whether the app is active, which screen and tab are up and what covers the page.
class AppCornerCardsLinks final : public CornerCardsLinks
{
public:
    explicit AppCornerCardsLinks(AppModel &app) : m_app(app) {}

    bool applicationActive() const override { return m_app.firstRun().applicationActive(); }
    Screen screen() const override { return m_app.screen(); }
    AppTab tab() const override { return m_app.tab(); }
    bool pageCovered() const override { return m_app.windows().pageCovered(); }
    bool introUp() const override { return m_app.navigation().introUp(); }
    void showWhatHappened() override { m_app.navigation().setShowingWhatHappened(true); }
    bool listenerIdle() const override { return m_app.listener().isIdle(); }
    int shownConnectionsCount() override { return int(m_app.relations().connections().shownConnections().size()); }
    // The action toast is kept in the shared connections state and not in the corner cards, so it
    // is read and set there; a copy kept elsewhere could disagree with it.
    std::optional<ToastAction> toastAction() const override { return m_app.connectionsUI().toastAction(); }
    void setToastAction(const std::optional<ToastAction> &action) override
    {
        m_app.connectionsUI().setToastAction(action);
    }

private:
    AppModel &m_app;
};

// What the All page reads and asks of the app: the search by style or text, and the facts behind
// its chips. Unlike most of the links it keeps something, a row of labels and parts for each memo,
// because the chips ask for them for many memos at a time.
class AppMemoListLinks final : public MemoListLinks
{
public:
    explicit AppMemoListLinks(AppModel &app) : m_app(app) {}

    // A search hook of the services answers alone when it is set, even when its answer is no
    // value. Otherwise the results the good bits model has ready are used: those that sound like
    // it first, then those that mention it. No value means there is no style answer, which is not
    // the same as an empty list.
    std::optional<QList<Memo>> styleAnswer(const QString &search) override
    {
        if (m_app.d->m_services.styleResults)
            return m_app.d->m_services.styleResults(search);
        if (std::optional<GoodBitsModel::StyleResults> style = m_app.goodBitsModel().styleResults())
            return style->soundsLike + style->mentions;
        return std::nullopt;
    }
    // Keeps the library's order. An empty text lets every memo through without asking the hook or
    // the query. The text is parsed once before the loop, since the query is the same for every
    // memo.
    QList<Memo> matchingSearch(const QString &text) override
    {
        const DescribeQuery query = DescribeQuery::parse(text);
        const GoodBitsModel &described = m_app.goodBitsModel();
        QList<Memo> kept;
        for (const Memo &memo : m_app.songs().allMemos()) {
            if (!text.isEmpty()) {
                const bool fits = m_app.d->m_services.matchesSearch ? m_app.d->m_services.matchesSearch(memo, text)
                                                                 : described.matches(memo, query, text);
                if (!fits)
                    continue;
            }
            kept.append(memo);
        }
        return kept;
    }
    // Copies one field out of the kept row at once, as the row may be dropped or moved by the next
    // lookup.
    QStringList labels(const Memo &memo) const override { return chipFacts(memo).labels; }
    QStringList parts(const Memo &memo) const override { return chipFacts(memo).parts; }
    std::optional<AnalysisResult> analysis(const Memo &memo) override { return m_app.listening().analysis(memo); }

private:
    // A memo's labels and parts as the chips read them, worked out once per row and kept while
    // the maps they come from and the memo's title stay the same. The copies held here share
    // the maps' data: any change to one of them detaches it, and the rows are worked out again.
    struct ChipFacts
    {
        // The title the row was worked out from, kept to notice a rename.
        QString title;
        QStringList labels;
        QStringList parts;
    };
    // Finds or works out the row of one memo. First it checks that the four sources are unchanged,
    // then that the row exists and has the current title. If labels or parts come to depend on
    // anything else, that must join these checks, or old rows will go on being shown.
    const ChipFacts &chipFacts(const Memo &memo) const
    {
        const ListenerSeam &listener = m_app.listener();
        const PartOverrides &overrides = m_app.songParts().partOverrides();
        // Compares the data behind the maps, not their contents, so the check costs the same for
        // ten memos or ten thousand. It holds only because copies are kept here: with the data
        // shared, a write to the source must detach it to new data. A new map with equal contents
        // also counts as changed, which costs one more round of work but gives no wrong row.
        if (!m_labelsRead.isSharedWith(listener.keptLabels()) || !m_stemsRead.isSharedWith(listener.keptStems())
            || !m_stylesRead.isSharedWith(listener.styles()) || !m_overridesRead.isSharedWith(overrides)) {
            // All rows go, since the check cannot tell which memo a change concerned. The four
            // copies are then taken anew together, so the next call compares with what the new
            // rows are made from.
            m_rows.clear();
            m_labelsRead = listener.keptLabels();
            m_stemsRead = listener.keptStems();
            m_stylesRead = listener.styles();
            m_overridesRead = overrides;
        }
        auto row = m_rows.find(memo.id);
        // Inserting under an id already there replaces its row, so a renamed memo does not leave
        // its old row behind. For a memo kept as "Idea 1" and now called "Chorus", the titles
        // differ and labels and parts are worked out again.
        if (row == m_rows.end() || row->title != memo.title)
            row = m_rows.insert(memo.id, ChipFacts{memo.title, m_app.listening().labels(memo), m_app.songParts().parts(memo)});
        // A reference into the hash, good only until the next insert or clear; do not hold on to
        // it across another lookup.
        return *row;
    }

    AppModel &m_app;
    // Mutable because labels and parts are const in the interface and still fill the rows. Nothing
    // guards them, which relies on the model being used from the main thread only.
    mutable QHash<QString, ChipFacts> m_rows;
    mutable QMap<QString, QStringList> m_labelsRead;
    mutable QMap<QString, StemRecord> m_stemsRead;
    mutable QMap<QString, StyleSound> m_stylesRead;
    mutable PartOverrides m_overridesRead;
};

// What listening reads and asks of the app. Most of it is what follows when the Listener has
// results: connections are checked, memos named, arrivals settled, milestones looked at and the
// first run told.
class AppListeningLinks final : public ListeningLinks
{
public:
    explicit AppListeningLinks(AppModel &app) : m_app(app) {}

    ListenerSeam &listener() override { return m_app.listener(); }
    std::optional<QString> folder() const override { return m_app.folder(); }
    QCoro::Task<void> checkConnections() override { return m_app.relations().connections().checkConnections(); }
    void markConnectionsSettled() override { m_app.relations().connections().markConnectionsSettled(); }
    QCoro::Task<void> logConnectionSpread() override { return m_app.relations().connections().logConnectionSpread(); }
    void setConnectionsReady(bool ready) override { m_app.relations().setConnectionsReady(ready); }
    // Goes to the good bits model itself. The links of the other areas refresh the junk reasons
    // through the listening area, which reaches the model by way of this method's interface.
    void refreshGoodBitsJunkReasons() override { m_app.goodBitsModel().refreshJunkReasons(); }
    void nameWaitingMemos() override { m_app.tidyModel().nameWaitingMemos(); }
    void reportMessyNames() override { m_app.tidyModel().reportMessyNames(); }
    void settleArrivals() override { m_app.arrivals().settleArrivalsStep(); }
    void firstListenFinished() override { m_app.firstRun().firstListenFinished(); }
    void checkMilestones() override { m_app.finish().checkMilestones(); }
    void logLibrarySummary() override { m_app.finish().logLibrarySummary(); }
    // Keeps only the song of the offer and drops the second half of the pair; no offer gives no
    // value.
    std::optional<QUuid> offeredSong(const QString &memoID) override
    {
        const auto offer = m_app.relations().looksLikeSong(memoID);
        return offer ? std::optional<QUuid>(offer->first) : std::nullopt;
    }
    QStringList parts(const Memo &memo) const override { return m_app.songParts().parts(memo); }
    const PartOverrides &partOverrides() const override { return m_app.songParts().partOverrides(); }
    void startEvalRun() override { startEvalRunHook(m_app); }
    void goInside(const QString &why) override { m_app.firstRun().goInside(why); }

private:
    AppModel &m_app;
};

// What the song hook area reads of the app: the Listener and whether stems can be had.
class AppSongHookLinks final : public SongHookLinks
{
public:
    explicit AppSongHookLinks(AppModel &app) : m_app(app) {}

    ListenerSeam &listener() override { return m_app.listener(); }
    // A hook that was not set counts as no stems; the first test also keeps an empty one from
    // being called.
    bool stemsAvailable() const override
    {
        const AppServices &services = m_app.services();
        return services.stemsAvailable && services.stemsAvailable();
    }

private:
    AppModel &m_app;
};

// What the finish area reads and asks of the app. Its answers draw on nearly every other area, so
// it is offered several revision numbers, with which it can tell that a source changed without
// comparing the source itself.
class AppFinishLinks final : public FinishLinks
{
public:
    explicit AppFinishLinks(AppModel &app) : m_app(app) {}

    const ProgressFile &progress() const override { return m_app.progress(); }
    void setProgress(const ProgressFile &progress) override { m_app.setProgress(progress); }
    int namingRevision() const override { return m_app.namingRevision(); }
    void raiseNamingRevision() override { m_app.setNamingRevision(m_app.namingRevision() + 1); }
    QStringList parts(const Memo &memo) const override { return m_app.songParts().parts(memo); }
    const PartOverrides &partOverrides() const override { return m_app.songParts().partOverrides(); }
    void setPartOverrides(const PartOverrides &overrides) override { m_app.songParts().setPartOverrides(overrides); }
    std::optional<AnalysisResult> analysis(const Memo &memo) override { return m_app.listening().analysis(memo); }
    QStringList labels(const Memo &memo) const override { return m_app.listening().labels(memo); }
    bool isDamaged(const QString &memoID) const override { return m_app.songs().isDamaged(memoID); }
    bool hasStems(const QString &memoID) override { return m_app.listening().hasStems(memoID); }
    const QMap<QString, QList<HeardLine>> &heardLyrics() const override { return m_app.listener().lyrics(); }
    // Counts changes of the lyrics only; without the real Listener it stays 0, which reads as no
    // change.
    int lyricsRevision() const override
    {
        const Listener *listener = real();
        return listener ? listener->revision(Listener::Kind::lyrics) : 0;
    }
    int takesResultsRevision() const override
    {
        const Listener *listener = real();
        return listener ? listener->revision(Listener::Kind::takes) : 0;
    }
    // A different counter from the one above: this is the Listener's takesRevision, the other its
    // revision for results of the takes kind. Each must be compared with its own earlier number.
    int bestTakesRevision() const override
    {
        const Listener *listener = real();
        return listener ? listener->takesRevision() : 0;
    }
    bool stemsAvailable() const override
    {
        const auto &available = m_app.services().stemsAvailable;
        return available && available();
    }
    // Only the picked values, in the order of their keys, since a QMap is sorted: {"a": "m2", "b":
    // "m7"} gives m2, m7. The keys are lost, so use this only where it does not matter what each
    // pick was for.
    QStringList bestTakePicks(const QUuid &songID) override
    {
        return m_app.relations().takesModel().bestTakePicksOfSong(songID).values();
    }
    int bestTakePickCount() override { return m_app.relations().takesModel().bestTakePickCount(); }
    QString guessPartFromTakes(const Memo &memo, const QUuid &songID) const override
    {
        return m_app.relations().takesModel().guessPartFromTakes(memo, songID);
    }
    const PairScores &pairScores() const override { return m_app.relations().connections().likeness(); }
    int pairScoresRevision() const override { return m_app.relations().connections().pairScoresRevision(); }
    qint64 marksRevision() const override { return m_app.study().marks().revision(); }
    QList<Snippet> snippetsForSong(const QUuid &songID) const override { return m_app.study().snippetsForSong(songID); }
    QString writtenLyrics(const QUuid &songID) const override { return m_app.notes().songNotes(songID).lyrics; }
    std::optional<QString> songHook(const QUuid &songID) const override { return m_app.songHook().songHook(songID); }
    int recentlyDeletedCount() const override { return m_app.recentlyDeleted().recentlyDeletedCount(); }
    WrappedStats allTimeWrapped() override { return wrappedStats(m_app, std::nullopt); }
    void showToast(const QString &text, double seconds) override { m_app.cornerCards().showToast(text, seconds); }
    void showActionToast(const QString &text, const QUuid &token) override
    {
        m_app.cornerCards().showActionToast(text, token);
    }
    Screen screen() const override { return m_app.screen(); }
    AppTab tab() const override { return m_app.tab(); }
    bool showingSongPage() const override { return m_app.showingSongPage(); }
    void openSong(const QUuid &songID, bool focus) override { m_app.openSong(songID, focus); }
    const std::optional<Detail> &detail() const override { return m_app.detail(); }
    // Takes a detail and not an optional one, so through this link the finish area can open or
    // change the side panel but not close it.
    void setDetail(const Detail &detail) override { m_app.setDetail(detail); }
    bool weekCardDue() const override { return m_app.weekCardDue(); }
    bool showingWrapped() const override { return m_app.navigation().showingWrapped(); }
    bool showingWhatHappened() const override { return m_app.navigation().showingWhatHappened(); }
    bool showingTidy() const override { return m_app.navigation().showingTidy(); }
    bool showingImport() const override { return m_app.importModel().showingImport(); }
    bool showingBigPlayer() const override { return m_app.showingBigPlayer(); }
    bool firstListen() const override { return m_app.firstRun().firstListen(); }
    bool loadingSongs() const override { return m_app.isLoadingSongs(); }
    void findDemoTakes(const QUuid &songID) override { m_app.demoActions().findDemoTakes(songID); }

private:
    // The real Listener's counters; none behind the in-memory one of tests.
    const Listener *real() const
    {
        const auto *owned = dynamic_cast<const OwnedListener *>(&m_app.listener());
        return owned ? &owned->real() : nullptr;
    }

    AppModel &m_app;
};

// What an import reads and asks of the app. Besides finding files, an import carries notes, stars
// and skips over to the memos, so each has a way to be read and one to be set.
class AppImportLinks final : public ImportLinks
{
public:
    explicit AppImportLinks(AppModel &app) : m_app(app) {}

    // No value means that no hook is set and the import must read its sources itself; an empty
    // list means that the hook ran and found nothing new. The two must not be treated alike.
    std::optional<QList<Memo>> importRunSeam(const QList<Memo> &library, const QSet<QString> &known) override
    {
        if (!m_app.d->m_services.readImportSources)
            return std::nullopt;
        return m_app.d->m_services.readImportSources(library, known);
    }
    std::optional<QList<WatchedSource>> sourcesSeam() override
    {
        if (!m_app.d->m_services.sources)
            return std::nullopt;
        return m_app.d->m_services.sources();
    }
    QString memoNotes(const QString &memoID) const override { return m_app.notes().memoNotes(memoID); }
    void setMemoNotes(const QString &text, const QString &memoID) override { m_app.notes().setMemoNotes(text, memoID); }
    // Starred first, removed second; setBestTakeStars below reads the pair in the same order, so
    // the two must change together. Without the real Listener the pair is empty. The lists are
    // copied, so what was read can be put back after the kept file has changed.
    BestTakeStars bestTakeStars() override
    {
        auto *owned = dynamic_cast<OwnedListener *>(m_app.d->m_listener.get());
        if (!owned)
            return {};
        const BestTakeFile &file = owned->real().keptBestTakes();
        return {file.starred, file.removed};
    }
    void setBestTakeStars(const BestTakeStars &stars) override
    {
        if (auto *owned = dynamic_cast<OwnedListener *>(m_app.d->m_listener.get()))
            owned->real().setBestTakeStars(stars.first, stars.second);
    }
    ImportSkips importSkips() const override { return m_app.arrivals().importSkips(); }
    void setImportSkips(const ImportSkips &skips) override { m_app.arrivals().setImportSkips(skips); }
    void showToast(const QString &text, double seconds) override { m_app.cornerCards().showToast(text, seconds); }
    void showActionToast(const QString &text, const QUuid &token) override
    {
        m_app.cornerCards().showActionToast(text, token);
    }
    int connectionsRound() const override { return m_app.listening().connectionsRound(); }
    bool listenerIdle() const override { return m_app.listener().isIdle(); }
    // The one refresh among these links where the caller sets all three flags, as only an import
    // knows whether its files were dropped in or imported.
    QCoro::Task<QStringList> refreshLibrary(bool waitForIdle, bool dropped, bool imported) override
    {
        return m_app.refreshLibrary(waitForIdle, dropped, imported);
    }
    QList<Connection> shownConnections() override { return m_app.relations().connections().shownConnections(); }
    void refreshStrays() override { m_app.mapState().refresh(m_app); }
    void addPendingAutoNames(const QSet<QString> &memoIDs) override
    {
        m_app.setPendingAutoNames(m_app.pendingAutoNames() | memoIDs);
    }
    void forgetGoodBits(const QStringList &memoIDs) override { m_app.goodBitsModel().removeMemos(memoIDs); }
    void refreshJunkReasons() override { m_app.listening().refreshJunkReasons(); }
    void watchSources() override { m_app.arrivals().watchSources(); }
    bool hasLibraryFolder() const override { return m_app.folder().has_value(); }
    // False because this is asked for while the app runs and not at launch.
    QCoro::Task<void> openImportedOnly() override { return m_app.openImportedOnly(false); }
    bool onSongsScreen() const override { return m_app.screen() == Screen::songs; }

private:
    AppModel &m_app;
};

// What the windows read and ask of the app beyond the areas they are handed directly: the page in
// front, the side panel, the remove question and the way to a new song.
class AppWindowsLinks final : public WindowsLinks
{
public:
    explicit AppWindowsLinks(AppModel &app) : m_app(app) {}

    Screen screen() const override { return m_app.screen(); }
    AppTab tab() const override { return m_app.tab(); }
    bool showingSongPage() const override { return m_app.showingSongPage(); }
    bool showingBigPlayer() const override { return m_app.showingBigPlayer(); }
    PageKey currentPage() const override { return m_app.currentPage(); }
    bool removeAsked() const override { return m_app.songsPage().removeRequest().has_value(); }
    void dropRemoveQuestion() override { m_app.songsPage().setRemoveRequest(std::nullopt); }
    bool exportOpen() const override { return m_app.playing().exportOpen(); }
    bool panelOpen() const override { return m_app.detail().has_value(); }
    void closePanel() override { m_app.setDetail(std::nullopt); }
    // Answers 0 until the connections are ready, so no count is shown from a pass that has not
    // come to its end.
    qint64 shownConnections() const override
    {
        // The ones that still hold, not every one kept: a take filed into its song by hand
        // leaves its connection in the file.
        return m_app.relations().connectionsReady() ? m_app.relations().connections().shownConnections().size() : 0;
    }
    bool isDamaged(const QString &memoID) const override { return m_app.songs().isDamaged(memoID); }
    // Sets the tab field alone; the song page has its own flag and its own method below.
    void showSongsTab() override { m_app.storeTab(AppTab::songs); }
    void setShowingSongPage(bool showing) override { m_app.setShowingSongPage(showing); }
    void openSong(const QUuid &songID, bool focus) override { m_app.openSong(songID, focus); }
    void nameNewSong(const QUuid &songID) override { m_app.songsPage().setNewSongToName(songID); }

private:
    AppModel &m_app;
};

// Makes each links object just before the area that takes it by reference, then the area itself.
// The order also follows what the areas need of each other, so do not sort these lines. Songs,
// services, stores and the seams must be in place before this runs. No constructor should ask its
// links about an area made further down.
void AppModel::makeAreas()
{
    d->m_partsLinks = std::make_unique<AppPartsLinks>(*this);
    d->m_parts = std::make_unique<PartsModel>(*d->m_songs, *d->m_partsLinks);
    d->m_notesLinks = std::make_unique<AppNotesLinks>(*this);
    d->m_notes = std::make_unique<NotesModel>(d->m_clock, *d->m_songs, *d->m_notesLinks);
    d->m_playingLinks = std::make_unique<AppPlayingLinks>(*this);
    d->m_playing = std::make_unique<PlayingModel>(d->m_clock, d->m_defaults, *d->m_songs, d->m_services.convertToM4A,
                                                  *d->m_playingLinks);
    d->m_recentlyDeletedLinks = std::make_unique<AppRecentlyDeletedLinks>(*this);
    // Takes the song exporter from the playing area, so playing must have been made above.
    d->m_recentlyDeleted = std::make_unique<RecentlyDeletedModel>(d->m_clock, d->m_defaults, *d->m_songs, d->m_playing->songExporter(),
                                                               *d->m_recentlyDeletedLinks);
    d->m_firstRunLinks = std::make_unique<AppFirstRunLinks>(*this);
    d->m_firstRun = std::make_unique<FirstRunModel>(d->m_clock, d->m_defaults, *d->m_songs, *d->m_firstRunLinks,
                                                    d->m_stores.giveWay());
    d->m_navigationLinks = std::make_unique<AppNavigationLinks>(*this);
    d->m_navigation = std::make_unique<NavigationModel>(d->m_clock, *d->m_navigationLinks);
    d->m_arrivalsLinks = std::make_unique<AppArrivalsLinks>(*this);
    d->m_arrivals = std::make_unique<ArrivalsModel>(d->m_clock, d->m_defaults, *d->m_songs, d->m_services.folderSignature,
                                                 *d->m_arrivalsLinks);
    d->m_songsPageLinks = std::make_unique<AppSongsPageLinks>(*this);
    // Also needs the song naming, which must therefore be ready before the areas are made.
    d->m_songsPage = std::make_unique<SongsPageModel>(d->m_clock, d->m_defaults, *d->m_songs, naming(),
                                                   *d->m_songsPageLinks);
    d->m_relationsLinks = std::make_unique<AppRelationsLinks>(*this);
    d->m_relations = std::make_unique<RelationsModel>(*d->m_songs, *d->m_relationsLinks);
    d->m_cornerCardsLinks = std::make_unique<AppCornerCardsLinks>(*this);
    d->m_cornerCards = std::make_unique<CornerCardsModel>(d->m_clock, d->m_defaults, *d->m_songs, *d->m_cornerCardsLinks);
    d->m_memoListLinks = std::make_unique<AppMemoListLinks>(*this);
    d->m_memoListArea = std::make_unique<MemoListModel>(d->m_defaults, *d->m_songs, *d->m_memoListLinks);
    d->m_listeningLinks = std::make_unique<AppListeningLinks>(*this);
    d->m_listening = std::make_unique<ListeningModel>(d->m_clock, d->m_defaults, *d->m_songs, d->m_services, *d->m_listeningLinks);
    d->m_songHookLinks = std::make_unique<AppSongHookLinks>(*this);
    d->m_songHook = std::make_unique<SongHookModel>(*d->m_songs, *d->m_songHookLinks);
    // Only the links are made here; this method builds no area on them.
    d->m_finishLinks = std::make_unique<AppFinishLinks>(*this);
    d->m_importLinks = std::make_unique<AppImportLinks>(*this);
    d->m_import = std::make_unique<ImportModel>(d->m_clock, d->m_defaults, *d->m_songs, *d->m_importLinks);
    d->m_windowsLinks = std::make_unique<AppWindowsLinks>(*this);
    // Comes last because it is handed references to seven finished areas; moved up, it would
    // dereference a pointer that is still null. It shares the giveWay store with the first run
    // above, so both see the same one.
    d->m_windows = std::make_unique<WindowsModel>(
        d->m_clock, d->m_defaults, *d->m_songs, d->m_stores.giveWay(),
        WindowsAreas{*d->m_navigation, *d->m_import, *d->m_firstRun, *d->m_arrivals, *d->m_recentlyDeleted, *d->m_playing, *d->m_memoListArea},
        *d->m_windowsLinks);
}

// These plain functions give callers the few answers of the areas they need from the model alone,
// without the headers of relations and listening.
QList<Connection> shownConnectionsOf(AppModel &app) { return app.relations().connections().shownConnections(); }
const ConnectionsFile &connectionsFileOf(AppModel &app) { return app.relations().connectionsFile(); }
// Replaces the whole file, so to change one entry read the current file, change the copy and pass
// that back.
void setConnectionsFileOf(AppModel &app, const ConnectionsFile &file) { app.relations().setConnectionsFile(file); }
std::optional<AnalysisResult> analysisOf(AppModel &app, const Memo &memo) { return app.listening().analysis(memo); }
QStringList labelsOf(AppModel &app, const Memo &memo) { return app.listening().labels(memo); }

} // namespace vellory
