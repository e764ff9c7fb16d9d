#pragma once
// The one model of the app: the screen and page shown, the side panel, messages and toasts,
// memo sorting and filtering, notes, song parts and colours, the kept connections answers,
// and the launch, load and refresh of the library. A façade over what it owns: the songs
// model, the Listener, the player (the last two behind seams until they land). Main thread
// only; observed fields tell their signal only when the value really changed.
#include "analysis/features/judged_analysis.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "model/app_enums.h"
#include "model/app_services.h"
#include "model/model_records.h"
#include "songs/song_style.h"
#include "store/notes_file.h"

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

class Clock;
class Defaults;
class GoodBitsModel;
class SongsModel;

// Names in the order file browsers use: case set aside, digits by value, the user's
// locale (English when the process runs in the plain C locale).
bool nameComesFirst(const QString &a, const QString &b);

// One row of the label and part counts.
struct LabelCount
{
    QString label;
    int count = 0;
    bool isPart = false;
    bool operator==(const LabelCount &) const = default;
};

// One section of a memo list.
struct MemoSection
{
    QString id;
    std::optional<QString> title;
    QList<Memo> memos;
};

using PartOverrides = QMap<QString, QString>;     // memo id -> chosen part
using PreviewColours = QMap<QUuid, SongColour>;   // song id -> colour shown in a preview

class AppModel : public QObject
{
    Q_OBJECT

public:
    // Reads the state files and three defaults; starts nothing. `clock` and `defaults` must
    // outlive the model.
    explicit AppModel(Clock &clock, Defaults &defaults, AppServices services = AppServices::standard(),
                      std::unique_ptr<ListenerSeam> listener = nullptr, std::unique_ptr<PlayerSeam> player = nullptr,
                      QObject *parent = nullptr);
    ~AppModel() override;

    SongsModel &songs() const { return *m_songs; }
    ListenerSeam &listener() const { return *m_listener; }
    PlayerSeam &player() const { return *m_player; }
    Clock &clock() const { return m_clock; }
    GoodBitsModel &goodBitsModel(); // good bits, probably nothing, search by description and style

    // ---- observed fields -----------------------------------------------------------------
#define VELLORY_FIELD(Type, name, Setter)                                                                        \
    const Type &name() const { return m_##name; }                                                               \
    void Setter(const Type &value);
    VELLORY_FIELD(Screen, screen, setScreen)
    VELLORY_FIELD(int, count, setCount)
    VELLORY_FIELD(QString, fileTypeNote, setFileTypeNote)
    VELLORY_FIELD(bool, isLoadingSongs, setIsLoadingSongs)
    VELLORY_FIELD(std::optional<QString>, message, setMessage)
    VELLORY_FIELD(AppTab, tab, storeTab)
    VELLORY_FIELD(bool, showingSongPage, setShowingSongPage)
    VELLORY_FIELD(std::optional<QUuid>, openDemoID, setOpenDemoID)
    VELLORY_FIELD(bool, firstRunLoading, setFirstRunLoading)
    VELLORY_FIELD(SongSort, songSort, setSongSort)
    VELLORY_FIELD(bool, ticking, setTicking)
    VELLORY_FIELD(QString, search, setSearch)
    VELLORY_FIELD(QSet<QString>, activeFilters, setActiveFilters)
    VELLORY_FIELD(MemoSort, memoSort, setMemoSort)
    VELLORY_FIELD(bool, memoSortFlipped, setMemoSortFlipped)
    VELLORY_FIELD(std::optional<QString>, laterMessage, setLaterMessage)
    VELLORY_FIELD(bool, sortWaiting, setSortWaiting)
    VELLORY_FIELD(std::optional<Detail>, detail, setDetail)
    VELLORY_FIELD(bool, showingLooksEmpty, setShowingLooksEmpty)
    VELLORY_FIELD(int, voiceMemoCount, setVoiceMemoCount)
    VELLORY_FIELD(int, recentlyDeletedCount, setRecentlyDeletedCount)
    VELLORY_FIELD(bool, connectionsReady, setConnectionsReady)
    VELLORY_FIELD(ProgressFile, progress, setProgress)
    VELLORY_FIELD(RescueFile, rescued, setRescued)
    VELLORY_FIELD(std::optional<QString>, toast, setToast)
    VELLORY_FIELD(SongStyles, songStyles, setSongStyles)
    VELLORY_FIELD(NotesFile, notes, setNotes)
    VELLORY_FIELD(QSet<QString>, arrivals, setArrivals)
    VELLORY_FIELD(std::optional<QDateTime>, lastChecked, setLastChecked)
    VELLORY_FIELD(std::optional<QString>, folder, setFolder)
    VELLORY_FIELD(bool, importOnly, setImportOnly)
    VELLORY_FIELD(int, namingRevision, setNamingRevision)
    VELLORY_FIELD(PartOverrides, partOverrides, setPartOverrides)
    VELLORY_FIELD(PreviewColours, previewColours, setPreviewColours)
    VELLORY_FIELD(bool, showingBigPlayer, setShowingBigPlayer)
    VELLORY_FIELD(bool, narrowWindow, setNarrowWindow)
    VELLORY_FIELD(bool, wantsSongFocus, setWantsSongFocus)
    VELLORY_FIELD(int, focusSongToken, setFocusSongToken)
#undef VELLORY_FIELD

    // Has no equality: every store notifies and raises connectionsRevision.
    const ConnectionsFile &connectionsFile() const { return m_connectionsFile; }
    void setConnectionsFile(const ConnectionsFile &file);

    // ---- plain fields ---------------------------------------------------------------------
    const QList<Screen> &screenHistory() const { return m_screenHistory; }
    int connectionsRevision() const { return m_connectionsRevision; }
    const QStringList &toastHistory() const { return m_toastHistory; }
    const AutoColourFile &autoColours() const { return m_autoColours; }
    const TidiedFile &tidied() const { return m_tidied; }
    bool weekCardDue() const { return m_weekCardDue; }
    const QSet<QString> &pendingAutoNames() const { return m_pendingAutoNames; }
    void setPendingAutoNames(const QSet<QString> &ids);
    int buildGeneration() const { return m_buildGeneration; }
    void raiseBuildGeneration() { ++m_buildGeneration; }
    int scanTotal() const { return m_scanTotal; }
    bool refreshing() const { return m_refreshing; }
    bool libraryWatched() const { return m_libraryWatched; }
    // The library was read once in this run; before it a refresh runs the load instead.
    bool libraryLoaded() const { return m_libraryLoaded; }
    const QStringList &lastUnsettled() const { return m_lastUnsettled; }
    const QSet<QString> &stemsSeen() const { return m_stemsSeen; }
    bool hasVoiceMemosFolder() const { return m_folder.has_value() && !m_importOnly; }

    // ---- lookups ---------------------------------------------------------------------------
    std::optional<AnalysisResult> analysis(const Memo &memo);
    std::optional<AnalysisResult> analysisWithUnsure(const Memo &memo);
    const QMap<QString, JudgedAnalysis> &judgedAnalyses();
    QStringList labels(const Memo &memo) const;
    QStringList shownLabels(const Memo &memo) const;
    QStringList labelTally(const QList<Memo> &memos) const;
    QList<LabelCount> labelCounts() const;
    QList<Chapter> chapters(const Memo &memo) const;
    bool hasStems(const QString &memoID);
    // Before the connections are ready, nothing; then memo-to-song connections.
    QHash<QString, QUuid> connectedMemos() const;
    std::optional<std::pair<QUuid, QString>> looksLikeSong(const QString &memoID) const;
    void carrySongIDs(const QList<Song> &oldSongs);
    void moveMemo(const QString &memoID, const QUuid &songID);
    // Old song id to the current song that inherits it, as the carry rules match them.
    QHash<QUuid, QUuid> matchOldSongs(const QList<Song> &oldSongs, bool skipSameName) const;

    // ---- parts and notes -------------------------------------------------------------------
    QStringList parts(const Memo &memo) const;
    QList<MemoSection> memosByPart(const QList<Memo> &memos, const QSet<QString> &starred = {}) const;
    void setPart(const QString &typed, const QSet<QString> &memoIDs);
    QStringList customParts(const std::optional<QUuid> &songID) const;
    void partsFollowRename(const Memo &before, const QString &newName);
    QString memoNotes(const QString &memoID) const;
    void setMemoNotes(const QString &text, const QString &memoID);
    SongNotes songNotes(const QUuid &songID) const;
    void setSongVibe(const QString &text, const QUuid &songID);
    void setSongLyrics(const QString &text, const QUuid &songID);
    void setSongNotes(const QString &text, const QUuid &songID);
    bool hasSong(const QString &idText) const;
    void scheduleNotesWrite();
    // Writes a held notes save now: at quit, and when the main window closes (a window whose
    // identifier holds "main").
    void flushNotes(bool quitting, const QString &closingWindow = {});

    // ---- colours ---------------------------------------------------------------------------
    std::optional<SongColour> pickedColour(const QUuid &songID) const;
    void setPickedColour(const std::optional<SongColour> &colour, const QUuid &songID);
    QHash<QString, SongColour> pickedColoursByMemo() const;
    void carrySongExtras(const QList<Song> &oldSongs);
    bool isFinished(const QUuid &songID) const;

    // ---- navigation ------------------------------------------------------------------------
    // What the main area shows; two equal keys are the same page.
    struct PageKey
    {
        AppTab tab;
        bool songPage;
        std::optional<QUuid> song;
        std::optional<QUuid> demo;
        bool operator==(const PageKey &) const = default;
    };
    PageKey currentPage() const;
    void setTab(AppTab tab);
    void showTab(AppTab tab);
    void backFromSongPage();
    void openSong(const QUuid &songID, bool focus);
    void openDemo(const QUuid &demoID);
    void closeMemoScreen();
    void leaveMemoScreen(bool keepCut);
    bool closePanelIfNarrow(std::function<void()> then);
    bool memoScreenCut() const { return m_memoScreenCut; }

    // ---- memo list ---------------------------------------------------------------------------
    QList<Memo> memoList();
    void clearTicks();
    const std::optional<QString> &tickAnchor() const { return m_tickAnchor; }
    void setTickAnchor(const std::optional<QString> &id) { m_tickAnchor = id; }
    // The 1-based place of a memo in its song (or in Loose ideas) and the song.
    std::pair<int, std::optional<QUuid>> songAndPosition(const QString &memoID) const;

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
    // The toast, cleared after `seconds` when it still shows the same text.
    void showToast(const QString &text, double seconds = 3);

Q_SIGNALS:
    void screenChanged();
    void countChanged();
    void fileTypeNoteChanged();
    void isLoadingSongsChanged();
    void messageChanged();
    void tabChanged();
    void showingSongPageChanged();
    void openDemoIDChanged();
    void firstRunLoadingChanged();
    void songSortChanged();
    void tickingChanged();
    void searchChanged();
    void activeFiltersChanged();
    void memoSortChanged();
    void memoSortFlippedChanged();
    void laterMessageChanged();
    void sortWaitingChanged();
    void detailChanged();
    void showingLooksEmptyChanged();
    void voiceMemoCountChanged();
    void recentlyDeletedCountChanged();
    void connectionsReadyChanged();
    void progressChanged();
    void rescuedChanged();
    void toastChanged();
    void songStylesChanged();
    void notesChanged();
    void arrivalsChanged();
    void lastCheckedChanged();
    void folderChanged();
    void importOnlyChanged();
    void namingRevisionChanged();
    void partOverridesChanged();
    void previewColoursChanged();
    void showingBigPlayerChanged();
    void wantsSongFocusChanged();
    void focusSongTokenChanged();
    void narrowWindowChanged();
    void connectionsFileChanged();

private:
    void readStateFiles();
    void savePartOverrides() const;
    void writeNotesNow() const;
    std::optional<std::pair<QString, SongNotes>> adoptedSongNotes(const QUuid &songID) const;
    void changeSongNotes(const QUuid &songID, const std::function<void(SongNotes &)> &change);
    std::optional<QString> adoptedStyleKey(const QUuid &songID) const;
    QSet<QString> songKeys() const;
    std::optional<AnalysisResult> analysisLookup(const Memo &memo, bool confident);
    QCoro::Task<std::pair<int, QMap<QString, int>>> countImportedRecordings();
    QCoro::Task<bool> waitUntilIdle();
    QCoro::Task<void> cutMemoScreen(int token);
    QCoro::Task<void> runAfterPanelCloses(std::function<void()> action);
    void logRefreshFailure(const QString &error);
    void startNotesFlushWatch();
    bool sortFileExists() const;

    Clock &m_clock;
    Defaults &m_defaults;
    AppServices m_services;
    std::unique_ptr<SongsModel> m_songs;
    std::unique_ptr<ListenerSeam> m_listener;
    std::unique_ptr<PlayerSeam> m_player;
    std::unique_ptr<GoodBitsModel> m_goodBits;

    Screen m_screen = Screen::starting;
    QList<Screen> m_screenHistory{Screen::starting};
    int m_count = 0;
    QString m_fileTypeNote;
    bool m_isLoadingSongs = false;
    std::optional<QString> m_message;
    AppTab m_tab = AppTab::home;
    bool m_showingSongPage = false;
    std::optional<QUuid> m_openDemoID;
    bool m_firstRunLoading = false;
    SongSort m_songSort = SongSort::recent;
    bool m_ticking = false;
    QString m_search;
    QSet<QString> m_activeFilters;
    MemoSort m_memoSort = MemoSort::date;
    bool m_memoSortFlipped = false;
    std::optional<QString> m_laterMessage;
    bool m_sortWaiting = false;
    std::optional<Detail> m_detail;
    bool m_showingLooksEmpty = false;
    int m_voiceMemoCount = 0;
    int m_recentlyDeletedCount = 0;
    bool m_connectionsReady = false;
    ProgressFile m_progress;
    RescueFile m_rescued;
    std::optional<QString> m_toast;
    SongStyles m_songStyles;
    NotesFile m_notes;
    QSet<QString> m_arrivals;
    std::optional<QDateTime> m_lastChecked;
    std::optional<QString> m_folder;
    bool m_importOnly = false;
    int m_namingRevision = 0;
    QMap<QString, QString> m_partOverrides;
    QMap<QUuid, SongColour> m_previewColours;
    bool m_showingBigPlayer = false;
    bool m_narrowWindow = false;
    bool m_wantsSongFocus = false;
    int m_focusSongToken = 0;
    bool m_memoScreenCut = false;
    int m_memoScreenCutAsked = 0;
    std::optional<QString> m_tickAnchor;
    ConnectionsFile m_connectionsFile;

    int m_connectionsRevision = 0;
    QStringList m_toastHistory;
    AutoColourFile m_autoColours;
    TidiedFile m_tidied;
    bool m_weekCardDue = true;
    QSet<QString> m_pendingAutoNames;
    int m_buildGeneration = 0;
    int m_scanTotal = 0;
    bool m_refreshing = false;
    bool m_libraryWatched = false;
    bool m_libraryLoaded = false;
    QStringList m_lastUnsettled;
    std::optional<qint64> m_lastRefreshFailureLogMs;
    std::optional<std::pair<QList<qint64>, QMap<QString, JudgedAnalysis>>> m_judgedCache;
    QSet<QString> m_stemsSeen;
    QHash<QString, bool> m_stemsLengthChecked;
    quint64 m_notesSaveTask = 0;
    bool m_notesSaveHeld = false;
    bool m_notesFlushWatched = false;
    quint64 m_toastClear = 0;
};

} // namespace vellory
