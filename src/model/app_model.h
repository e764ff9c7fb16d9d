#pragma once
// The one model of the app: the screen and page shown, the side panel, messages and toasts,
// memo sorting and filtering, notes, song parts and colours, and the launch, load and
// refresh of the library. A façade over what it owns: the songs model, the Listener, the
// player and the areas (the app puts the real Listener and player behind their seams; tests
// hand in-memory ones). Main thread
// only; observed fields tell their signal only when the value really changed.
#include "library/memo.h"
#include "library/recently_deleted.h"
#include "model/app_enums.h"
#include "model/app_services.h"
#include "model/app_stores.h"
#include "model/connections/connections_ui.h"
#include "model/model_records.h"
#include "model/name_order.h"
#include "model/page_key.h"
#include "model/parts/part_records.h"
#include "model/arrivals/new_memos.h"
#include "platform/observable.h"
#include "songs/song_style.h"
#include "songs/songs_model.h"
#include "study/finish_line.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <qcoro/qcorofwd.h>

namespace vellory {

class AppModelPrivate;
class Clock;
class Defaults;
class GoodBitsModel;
class GoodBitsLinks;
class SongsModel;
class TidyModel;
class TidyLinks;
class StudyActions;
class DemoActions;
class FinishModel;
class ImportModel;
class ImportLinks;
class WaveformOverviews;
class RecentlyDeletedModel;
class RecentlyDeletedLinks;
class FirstRunModel;
class FirstRunLinks;
class NavigationModel;
class NavigationLinks;
class ArrivalsModel;
class ArrivalsLinks;
class PlayingModel;
class PlayingLinks;
class SongsPageModel;
class SongsPageLinks;
class RelationsModel;
class RelationsLinks;
class CornerCardsModel;
class CornerCardsLinks;
class MemoListModel;
class MemoListLinks;
class ListeningModel;
class ListeningLinks;
class SongHookModel;
class SongHookLinks;
class WindowsModel;
class WindowsLinks;
class NotesModel;
class NotesLinks;
class PartsModel;
class PartsLinks;
class TourState;
class DesktopSettings;
class LockedIDs;
class MapState;
class SongNaming;
class TakesStore;

class AppModel : public QObject
{
    Q_OBJECT

public:
    // Reads the state files and three defaults; starts nothing. `clock` and `defaults` must
    // outlive the model. The app hands the real Listener and player (OwnedListener,
    // OwnedPlayer), which the model wires to its areas; tests hand in-memory ones.
    AppModel(Clock &clock, Defaults &defaults, AppServices services, std::unique_ptr<ListenerSeam> listener,
             std::unique_ptr<PlayerSeam> player, AppStores stores = AppStores::process(), QObject *parent = nullptr);
    ~AppModel() override;

    SongsModel &songs() const { return *m_songs; }
    ListenerSeam &listener() const { return *m_listener; }
    PlayerSeam &player() const { return *m_player; }
    NewMemos &newMemos() { return m_newMemos; }
    Clock &clock() const { return m_clock; }
    GoodBitsModel &goodBitsModel(); // good bits, probably nothing, search by description and style
    // ---- areas: each an object of its own, made with the model ----
    // Recently Deleted, the rescue and the warning (model/recentlydeleted/).
    RecentlyDeletedModel &recentlyDeleted() const { return *m_recentlyDeleted; }
    // First run, building and stopping a build (model/firstrun/).
    FirstRunModel &firstRun() const { return *m_firstRun; }
    // Tabs past the memo screen, the sheets of the app menus, what covers the windows and the
    // narrow window's panel (model/navigation/).
    NavigationModel &navigation() const { return *m_navigation; }
    // Arrivals, settling them, new memos and automatic sorting (model/arrivals/).
    ArrivalsModel &arrivals() const { return *m_arrivals; }
    // Playing, sharing and hearing a song as one run (model/playing/).
    PlayingModel &playing() const { return *m_playing; }
    // The Songs page: song colours, the grid's orders and the song actions (model/songspage/).
    SongsPageModel &songsPage() const { return *m_songsPage; }
    // How memos relate: connections, links made by hand, best takes and moments (model/relations/).
    RelationsModel &relations() const { return *m_relations; }
    // The toast, the action toast, the corner cards and the connections nudge (model/cornercards/).
    CornerCardsModel &cornerCards() const { return *m_cornerCards; }
    // The All page's search, chips and order, and tick selection under way (model/memolist/).
    MemoListModel &memoListArea() const { return *m_memoListArea; }
    // Listening: the Listener's host, the checks while it listens and the finish (model/listening/).
    ListeningModel &listening() const { return *m_listening; }
    // A song's hook and the user's "Not that" (model/songhook/).
    SongHookModel &songHook() const { return *m_songHook; }
    // The import sheet, import sources, dropped files and the import run (model/import/).
    ImportModel &importModel() const { return *m_import; }
    // What the windows read and ask: sheets, what covers the pages, New song and Rename, files
    // dragged in (model/windows/).
    WindowsModel &windows() const { return *m_windows; }
    // The notes of memos and songs (model/notes/).
    NotesModel &notes() const { return *m_notes; }
    // Song parts of memos, sections by part and the user's own parts (model/parts/).
    PartsModel &songParts() const { return *m_parts; }
    // The guided tour (model/tour/).
    TourState &tour() const { return *m_tour; }
    // ---- tidy names and renames (tidy_model_app.cpp) ----
    TidyModel &tidyModel();

    // ---- observed fields (one line each: member, getter, setter, <name>Changed signal) ----
    VELLORY_OBSERVED_CUSTOM(Screen, screen, setScreen, Screen::starting)
    VELLORY_OBSERVED(int, count, setCount, 0)
    VELLORY_OBSERVED(QString, fileTypeNote, setFileTypeNote)
    VELLORY_OBSERVED(bool, isLoadingSongs, setIsLoadingSongs, false)
    VELLORY_OBSERVED(std::optional<QString>, message, setMessage)
    VELLORY_OBSERVED(AppTab, tab, storeTab, AppTab::home)
    VELLORY_OBSERVED(bool, showingSongPage, setShowingSongPage, false)
    VELLORY_OBSERVED(std::optional<QUuid>, openDemoID, setOpenDemoID)
    VELLORY_OBSERVED(std::optional<QString>, laterMessage, setLaterMessage)
    VELLORY_OBSERVED(std::optional<Detail>, detail, setDetail)
    VELLORY_OBSERVED(int, voiceMemoCount, setVoiceMemoCount, 0)
    // Titles of the memos Voice Memos lists whose recording is not in the folder (last read).
    VELLORY_OBSERVED(QStringList, withoutRecording, setWithoutRecording)
    VELLORY_OBSERVED(ProgressFile, progress, setProgress)
    VELLORY_OBSERVED(bool, showingBigPlayer, setShowingBigPlayer, false)
    VELLORY_OBSERVED(std::optional<QDateTime>, lastChecked, setLastChecked)
    VELLORY_OBSERVED(std::optional<QString>, folder, setFolder)
    VELLORY_OBSERVED_CUSTOM(bool, importOnly, setImportOnly, false)
    VELLORY_OBSERVED(int, namingRevision, setNamingRevision, 0)

public:
    // ---- plain fields ---------------------------------------------------------------------
    const QList<Screen> &screenHistory() const;
    const TidiedFile &tidied() const;
    bool weekCardDue() const;
    const QSet<QString> &pendingAutoNames() const;
    void setPendingAutoNames(const QSet<QString> &ids);
    int buildGeneration() const;
    void raiseBuildGeneration();
    int scanTotal() const;
    bool refreshing() const;
    bool libraryWatched() const;
    // The library was read once in this run; before it a refresh runs the load instead.
    bool libraryLoaded() const;
    // Library reads that gave a result (load and refresh).
    int libraryReads() const;
    const QStringList &lastUnsettled() const;
    bool hasVoiceMemosFolder() const { return m_folder.has_value() && !m_importOnly; }

    // ---- lookups ---------------------------------------------------------------------------

    // ---- navigation ------------------------------------------------------------------------
    // What the main area shows; two equal keys are the same page.
    using PageKey = vellory::PageKey;
    PageKey currentPage() const;
    void setTab(AppTab tab);
    void backFromSongPage();
    void openSong(const QUuid &songID, bool focus);
    void openDemo(const QUuid &demoID);

    // ---- launch, load, refresh ---------------------------------------------------------------
    QCoro::Task<void> launch();
    QCoro::Task<void> useChosenFolder(QString folder);
    QCoro::Task<void> scanFolder(bool fromSavedBookmark);
    QCoro::Task<void> openImportedOnly(bool atLaunch);
    void greetingNotNow();
    void greetingChooseDifferentFolder();
    QCoro::Task<void> startOver();
    QCoro::Task<void> loadLibraryAndSongs();
    QCoro::Task<QStringList> refreshLibrary(bool waitForIdle, bool dropped, bool imported);
    QCoro::Task<void> sortIfWaiting();
    void sortAgainFromScratch();

    // The shared Connections page state, which also holds the app-wide action toast.
    ConnectionsUI &connectionsUI() { return m_connectionsUI; }

    // ---- memo marks and the memo screen (study_app.cpp) -----------------------------------------
    // The marks store, the study state, the hints and the screen's actions; made with the model.
    StudyActions &study();
    // ---- demos (demo_actions.h): building, playing, editing and exporting demos ----
    DemoActions &demoActions();

    // ---- finishing songs (finish_model.h, finish_model_app.cpp) ----------------------------------
    FinishModel &finish();

    // ---- change signals (app_model_relay.cpp) --------------------------------------------------
    // Any observed field of the model, its songs model and selection, the connections page
    // state, the exporter or the tidy model changed.
    Q_SIGNAL void changed();
    // The player loaded, switched or unloaded a memo.
    Q_SIGNAL void loadedMemoChanged();

    Defaults &defaults() const { return m_defaults; }
    const AppServices &services() const { return m_services; }
    const AppStores &stores() const { return m_stores; }
    DesktopSettings &desktop() const { return m_stores.desktop(); }
    SongNaming &naming() const { return m_stores.naming(); }
    LockedIDs &lockedIDs() const { return m_stores.lockedIDs(); }
    // The take numbers new names are filed with (takes.json, read on first use).
    TakesStore &takeNumbers() const { return *m_takeNumbers; }
    // The strays of the library, with strays.json of the data folder read on first use.
    MapState &mapState();

    // ---- overview levels (app_model.cpp) ----
    // Overview levels by memo id; a missing entry is not loaded yet (observers hear its own signal).
    WaveformOverviews &waveforms();
    // Asks for a memo's overview, waiting its turn in the one-at-a-time queue when `queued`.
    void loadWaveform(const Memo &memo, bool queued);

private:
    std::unique_ptr<WaveformOverviews> m_waveformOverviews;
    void readStateFiles();
    QCoro::Task<std::pair<int, QMap<QString, int>>> countImportedRecordings();
    QCoro::Task<bool> waitUntilIdle();
    void logRefreshFailure(const QString &error);
    bool sortFileExists() const;
    QCoro::Task<void> checkDroppedConnections();

    // The areas' links answer from the model's state (app_model_areas.cpp).
    friend class AppRecentlyDeletedLinks;
    friend class AppFirstRunLinks;
    friend class AppArrivalsLinks;
    friend class AppSongsPageLinks;
    friend class AppRelationsLinks;
    friend class AppCornerCardsLinks;
    friend class AppMemoListLinks;
    friend class AppImportLinks;
    friend class AppWindowsLinks;
    friend class AppGoodBitsLinks;
    friend class AppTidyLinks;
    void makeAreas();

    Clock &m_clock;
    Defaults &m_defaults;
    AppServices m_services;
    AppStores m_stores;
    // The model's own plain state (app_model_private.h); made first, gone last.
    std::unique_ptr<AppModelPrivate> d;
    std::unique_ptr<SongsModel> m_songs;
    std::unique_ptr<ListenerSeam> m_listener;
    std::unique_ptr<PlayerSeam> m_player;
    std::unique_ptr<GoodBitsLinks> m_goodBitsLinks; // made with the component, gone after it
    std::unique_ptr<GoodBitsModel> m_goodBits;
    std::unique_ptr<TidyLinks> m_tidyLinks; // made with the component, gone after it
    std::unique_ptr<TidyModel> m_tidy; // tidy names and renames
    NewMemos m_newMemos;
    ConnectionsUI m_connectionsUI;
    std::shared_ptr<StudyActions> m_study; // memo marks and the memo screen
    std::unique_ptr<FinishModel> m_finish;  // finishing songs

    void relayChanges();
    std::shared_ptr<DemoActions> m_demos; // demos; first to go, before the marks it reads
    // The areas, each after its links (it goes first).
    std::unique_ptr<PartsLinks> m_partsLinks;
    std::unique_ptr<PartsModel> m_parts;
    std::unique_ptr<NotesLinks> m_notesLinks;
    std::unique_ptr<NotesModel> m_notes;
    // Goes before the player its hearing session plays on, after Recently Deleted, which rescues
    // memos through its exporter.
    std::unique_ptr<PlayingLinks> m_playingLinks;
    std::unique_ptr<PlayingModel> m_playing;
    std::unique_ptr<RecentlyDeletedLinks> m_recentlyDeletedLinks;
    std::unique_ptr<RecentlyDeletedModel> m_recentlyDeleted;
    std::unique_ptr<FirstRunLinks> m_firstRunLinks;
    std::unique_ptr<FirstRunModel> m_firstRun;
    std::unique_ptr<NavigationLinks> m_navigationLinks;
    std::unique_ptr<NavigationModel> m_navigation;
    std::unique_ptr<ArrivalsLinks> m_arrivalsLinks;
    std::unique_ptr<ArrivalsModel> m_arrivals;
    std::unique_ptr<SongsPageLinks> m_songsPageLinks;
    std::unique_ptr<SongsPageModel> m_songsPage;
    std::unique_ptr<RelationsLinks> m_relationsLinks;
    std::unique_ptr<RelationsModel> m_relations;
    std::unique_ptr<CornerCardsLinks> m_cornerCardsLinks;
    std::unique_ptr<CornerCardsModel> m_cornerCards;
    std::unique_ptr<MemoListLinks> m_memoListLinks;
    std::unique_ptr<MemoListModel> m_memoListArea;
    std::unique_ptr<ListeningLinks> m_listeningLinks;
    std::unique_ptr<ListeningModel> m_listening;
    std::unique_ptr<SongHookLinks> m_songHookLinks;
    std::unique_ptr<SongHookModel> m_songHook;
    std::unique_ptr<ImportLinks> m_importLinks;
    std::unique_ptr<ImportModel> m_import;
    std::unique_ptr<WindowsLinks> m_windowsLinks;
    std::unique_ptr<WindowsModel> m_windows;
    std::unique_ptr<TourState> m_tour;
    std::unique_ptr<TakesStore> m_takeNumbers;
    std::unique_ptr<MapState> m_mapState;
};

} // namespace vellory
