#pragma once
// What the app model keeps: its services, its plain state, the parts it owns and the areas
// with their links. Out of its header so that a change here rebuilds only the model's own
// files. Main thread only. The members go in the reverse of their order here.
#include "model/app_model.h"
#include "model/connections/connections_ui.h"
#include "model/arrivals/new_memos.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vellory {

class GoodBitsLinks;
class TidyLinks;
class ImportLinks;
class RecentlyDeletedLinks;
class FirstRunLinks;
class NavigationLinks;
class ArrivalsLinks;
class PlayingLinks;
class SongsPageLinks;
class RelationsLinks;
class CornerCardsLinks;
class MemoListLinks;
class ListeningLinks;
class SongHookLinks;
class WindowsLinks;
class NotesLinks;
class PartsLinks;
class FinishLinks;

class AppModelPrivate
{
public:
    AppModelPrivate(Clock &clock, Defaults &defaults, AppServices services, AppStores stores,
                    std::unique_ptr<ListenerSeam> listener, std::unique_ptr<PlayerSeam> player);
    ~AppModelPrivate();

    std::unique_ptr<WaveformOverviews> m_waveformOverviews;
    Clock &m_clock;
    Defaults &m_defaults;
    AppServices m_services;
    AppStores m_stores;
    // The plain state; made before the parts below, gone after them.
    QList<Screen> m_screenHistory{Screen::starting};
    TidiedFile m_tidied;
    bool m_weekCardDue = true;
    QSet<QString> m_pendingAutoNames;
    int m_buildGeneration = 0;
    int m_scanTotal = 0;
    bool m_refreshing = false;
    bool m_libraryWatched = false;
    bool m_libraryLoaded = false;
    bool m_loadBegunByImport = false; // the next load brings in a first run an import or a drop began
    bool m_firstRunLeftUnwired = false; // the self-check's old way: that first run's end reaches nobody
    QStringList m_lastUnsettled;
    std::optional<qint64> m_lastRefreshFailureLogMs;
    int m_libraryReads = 0;
    std::optional<QString> m_listUnread; // why the last read couldn't read the Voice Memos list
    bool m_listUnreadTold = false;       // the user was told since the list last read
    // sort.json was there but couldn't be read for a cause not its own (no descriptor free):
    // read again with the list, and taken in as soon as it reads.
    bool m_sortUnread = false;
    bool m_listRetryDue = false;         // a read is due to try the list again
    // The parts the model owns, each area after its links (it goes first).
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
    std::unique_ptr<FinishLinks> m_finishLinks; // made with the areas, gone after the component
    std::unique_ptr<FinishModel> m_finish;  // finishing songs; made on first use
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
