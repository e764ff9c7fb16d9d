#pragma once
// The one root model of the app: the screen, tab and page shown, the side panel, the launch,
// load and refresh of the library, and the areas it owns and hands out (the app puts the real
// Listener and player behind their seams; tests hand in-memory ones). Main thread only;
// observed fields tell their signal only when the value really changed.
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/app_services.h"
#include "model/app_stores.h"
#include "model/arrivals/new_memos.h"
#include "model/connections/connections_ui.h"
#include "model/model_records.h"
#include "platform/name_order.h"
#include "model/page_key.h"
#include "model/parts/part_records.h"
#include "platform/observable.h"
#include "songs/songs_model.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>
#include <qcoro/qcorofwd.h>

namespace vellory {

class AppModelPrivate;
class Clock;
class Defaults;
class GoodBitsModel;
class SongsModel;
class TidyModel;
class StudyActions;
class DemoActions;
class FinishModel;
class ImportModel;
class WaveformOverviews;
class RecentlyDeletedModel;
class FirstRunModel;
class NavigationModel;
class ArrivalsModel;
class PlayingModel;
class SongsPageModel;
class RelationsModel;
class CornerCardsModel;
class MemoListModel;
class ListeningModel;
class SongHookModel;
class WindowsModel;
class NotesModel;
class PartsModel;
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
             std::unique_ptr<PlayerSeam> player, AppStores stores, QObject *parent = nullptr);
    ~AppModel() override;

    SongsModel &songs() const;
    ListenerSeam &listener() const;
    PlayerSeam &player() const;
    NewMemos &newMemos();
    Clock &clock() const;
    GoodBitsModel &goodBitsModel(); // good bits, probably nothing, search by description and style
    // ---- areas: each an object of its own, made with the model ----
    // Recently Deleted, the rescue and the warning (model/recentlydeleted/).
    RecentlyDeletedModel &recentlyDeleted() const;
    // First run, building and stopping a build (model/firstrun/).
    FirstRunModel &firstRun() const;
    // Tabs past the memo screen, the sheets of the app menus, what covers the windows and the
    // narrow window's panel (model/navigation/).
    NavigationModel &navigation() const;
    // Arrivals, settling them, new memos and automatic sorting (model/arrivals/).
    ArrivalsModel &arrivals() const;
    // Playing, sharing and hearing a song as one run (model/playing/).
    PlayingModel &playing() const;
    // The Songs page: song colours, the grid's orders and the song actions (model/songspage/).
    SongsPageModel &songsPage() const;
    // How memos relate: connections, links made by hand, best takes and moments (model/relations/).
    RelationsModel &relations() const;
    // The toast, the action toast, the corner cards and the connections nudge (model/cornercards/).
    CornerCardsModel &cornerCards() const;
    // The All page's search, chips and order, and tick selection under way (model/memolist/).
    MemoListModel &memoListArea() const;
    // Listening: the Listener's host, the checks while it listens and the finish (model/listening/).
    ListeningModel &listening() const;
    // A song's hook and the user's "Not that" (model/songhook/).
    SongHookModel &songHook() const;
    // The import sheet, import sources, dropped files and the import run (model/import/).
    ImportModel &importModel() const;
    // What the windows read and ask: sheets, what covers the pages, New song and Rename, files
    // dragged in (model/windows/).
    WindowsModel &windows() const;
    // The notes of memos and songs (model/notes/).
    NotesModel &notes() const;
    // Song parts of memos, sections by part and the user's own parts (model/parts/).
    PartsModel &songParts() const;
    // The guided tour (model/tour/).
    TourState &tour() const;
    // ---- tidy names and renames (app_model_tidy.cpp) ----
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
    // The Recordings folder the user picked from the import sheet: read beside the imports.
    QCoro::Task<void> addVoiceMemosFolder(QString folder);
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
    ConnectionsUI &connectionsUI();

    // ---- memo marks and the memo screen (app_model_study.cpp) -----------------------------------------
    // The marks store, the study state, the hints and the screen's actions; made with the model.
    StudyActions &study();
    // ---- demos (demo_actions.h): building, playing, editing and exporting demos ----
    DemoActions &demoActions();

    // ---- finishing songs (finish_model.h, app_model_finish.cpp) ----------------------------------
    FinishModel &finish();

    // ---- change signals (app_model_relay.cpp) --------------------------------------------------
    // Any observed field of the model, its songs model and selection, the connections page
    // state, the tidy model or an area a view shows whole changed.
    Q_SIGNAL void changed();
    // The player loaded, switched or unloaded a memo.
    Q_SIGNAL void loadedMemoChanged();

    Defaults &defaults() const;
    const AppServices &services() const;
    const AppStores &stores() const;
    DesktopSettings &desktop() const;
    SongNaming &naming() const;
    LockedIDs &lockedIDs() const;
    // The take numbers new names are filed with (takes.json, read on first use).
    TakesStore &takeNumbers() const;
    // The strays of the library, with strays.json of the data folder read on first use.
    MapState &mapState();

    // ---- overview levels (app_model.cpp) ----
    // Overview levels by memo id; a missing entry is not loaded yet (observers hear its own signal).
    WaveformOverviews &waveforms();
    // Asks for a memo's overview, waiting its turn in the one-at-a-time queue when `queued`.
    void loadWaveform(const Memo &memo, bool queued);
    // Reads the fresh overview files of every memo that has none in memory (off the main
    // thread, building none), so cards and rows draw theirs from their first frame.
    void loadCachedWaveforms();

private:
    void readStateFiles();
    QCoro::Task<std::pair<int, QMap<QString, int>>> countImportedRecordings();
    QCoro::Task<bool> waitUntilIdle();
    void logRefreshFailure(const QString &error);
    bool sortFileExists() const;
    QCoro::Task<void> checkDroppedConnections();
    // A fresh connections pass: a check, then the connections counted as settled.
    QCoro::Task<void> checkConnectionsThenSettle();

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
    void relayChanges();

    // Everything the model keeps (app_model_private.h); gone when the model goes.
    std::unique_ptr<AppModelPrivate> d;
};

} // namespace vellory
