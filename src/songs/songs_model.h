#pragma once
// The one model of the songs, a facade over its parts: every memo of the library by id, the
// sort into songs and "Loose ideas" (SortState, changed through SortEdits), display names
// and the names typed by hand (DisplayNames), the selection (SongSelection), the memos taken
// out or hidden, and the one undo history of the app (UndoHistory). It holds the operations
// that change several parts at once, raises the revision and tells observers. Main thread
// only; sort.json is written at once after every change of the sort.
#include "library/memo.h"
#include "library/recently_deleted.h"
#include "songs/display_names.h"
#include "songs/export_item.h"
#include "songs/song_listing.h"
#include "songs/song_pages.h"
#include "songs/song_selection.h"
#include "songs/sort_edits.h"
#include "songs/sort_state.h"
#include "songs/undo_history.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <utility>

namespace vellory {

class Clock;
class SongNaming;
class SongRenames;

class SongsModel : public QObject, public SongListing
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    using Action = UndoStep::Action;
    using Change = std::function<void(SortState &)>;
    using Snapshot = UndoStep;

    // What an import may change, kept so that cancelling it can take it back.
    struct Kept
    {
        SortState state;
        QHash<QString, QString> names;
        QSet<QString> handNamed;
    };

    struct BatchResult
    {
        int newSongs = 0;
        QHash<QString, QUuid> placed; // memo id -> song it went to
        std::optional<QUuid> token;   // nothing when the batch filed nothing
        bool operator==(const BatchResult &) const = default;
    };

    struct SidebarItem
    {
        QUuid id;
        QString name;
        int count = 0;
        bool operator==(const SidebarItem &) const = default;
    };

    // How far a library read can be trusted to say which memos are gone. A read that
    // failed, or that found nothing while the Recordings folder could not be reached,
    // says nothing about them: the sort is kept as it was.
    enum class LibraryRead { complete, failed, folderUnreachable };

    // Fixed page ids (see SongPages).
    static const QUuid &looseIdeasID() { return SongPages::looseIdeasID(); }
    static const QUuid &sortedAwayID() { return SongPages::sortedAwayID(); }
    static const QUuid &spareSpecialID() { return SongPages::spareSpecialID(); }
    static const QUuid &nothingPageID() { return SongPages::nothingPageID(); }
    static const QSet<QUuid> &specialPageIDs() { return SongPages::specialPageIDs(); }
    static QString looseIdeasName() { return SongPages::looseIdeasName(); }

    // Where sort.json lives; its folder is the data folder. Creates nothing.
    static QString sortFileURL();

    // Reads names.json and handnames.json; everything else starts empty. `clock` times the
    // name cascade and outlives the model; `naming` (each song's own style) and `renames`
    // (songs' former names) give their store when asked, so a store is still made on first
    // use and a store made anew is the one used.
    SongsModel(Clock &clock, SongNaming &(*naming)(), SongRenames &(*renames)(), QObject *parent = nullptr);
    ~SongsModel() override;

    // ---- observed state ----------------------------------------------------------------
    const QHash<QString, Memo> &memos() const { return m_memos; }
    const SortState &state() const { return m_state; }
    const QList<Snapshot> &undoStack() const { return m_history.steps(); }
    const QHash<QString, QString> &names() const { return m_displayNames.names(); }
    const QSet<QString> &handNamed() const { return m_displayNames.handNamed(); }
    qint64 revision() const { return m_revision; }
    const QSet<QString> &removedIDs() const { return m_removedIDs; }
    const QSet<QString> &hiddenIDs() const { return m_hiddenIDs; }

    // Each tells observers only when the value differs.
    void setState(const SortState &state);
    void setNames(const QHash<QString, QString> &names);
    void setHandNamed(const QSet<QString> &ids);
    void setRemovedIDs(const QSet<QString> &ids);
    void setHiddenIDs(const QSet<QString> &ids);

    // ---- the memos that count ----------------------------------------------------------
    // Whether a memo's recording was found damaged (it cannot be played): such a memo is
    // listed where it was put, counted nowhere and grouped into no new song; once it plays
    // again it counts again where it is. Listening answers it; unset, none is damaged.
    // The one rule of every count of memos the user reads (the sidebar's song and Loose ideas
    // counts, Home, the year in review, the done moment and its sheet): a damaged recording
    // holds no sound to hear, play or export, so a count that took it in would promise the
    // user a memo that is not there to be heard. An id without a memo still counts.
    void setDamageTest(std::function<bool(const QString &memoID)> test) { m_damageTest = std::move(test); }
    bool isDamaged(const QString &memoID) const { return m_damageTest && m_damageTest(memoID); }
    // The memos of `memos` that count: the damaged ones left out, the order kept.
    QList<Memo> counted(QList<Memo> memos) const;
    // The memos of the Voice Memos library that count: imports, removed and damaged ones left out.
    qsizetype countedVoiceMemos() const;
    // Listening found which memos are damaged: when that changed the revision rises, as every
    // count may have changed. The sort is never changed for it.
    void takeInDamage();

    // ---- selection ---------------------------------------------------------------------
    // The selection is its own object, to move to the app model; these forward to it, and
    // its signals come out as the model's.
    SongSelection &selection() { return m_selection; }
    const SongSelection &selection() const { return m_selection; }
    const std::optional<QUuid> &selectedSongID() const { return m_selection.selectedSongID(); }
    const QSet<QString> &selectedMemoIDs() const { return m_selection.selectedMemoIDs(); }
    const std::optional<QUuid> &renamingSongID() const { return m_selection.renamingSongID(); }
    const std::optional<QString> &renamingMemoID() const { return m_selection.renamingMemoID(); }
    void setSelectedSongID(const std::optional<QUuid> &id) { m_selection.setSelectedSongID(id); }
    void setSelectedMemoIDs(const QSet<QString> &ids) { m_selection.setSelectedMemoIDs(ids); }
    void setRenamingSongID(const std::optional<QUuid> &id) { m_selection.setRenamingSongID(id); }
    void setRenamingMemoID(const std::optional<QString> &id) { m_selection.setRenamingMemoID(id); }
    // Drops a selected song the song list no longer shows.
    void clearStaleSelection();

    // ---- unobserved state --------------------------------------------------------------
    const QHash<QUuid, QString> &leadRenamed() const { return m_leadRenamed; }
    // Read through isOutOfReach.
    void setOutOfReach(const QSet<QString> &prefixes) { m_outOfReach = prefixes; }
    bool voiceMemosUnread() const { return m_voiceMemosUnread; }
    void setVoiceMemosUnread(bool unread) { m_voiceMemosUnread = unread; }
    bool nameCascadeRunning() const { return m_cascade.has_value(); }

    // ---- state and saving --------------------------------------------------------------
    // Writes sort.json itself (the data folder made as needed, atomically); a failure is
    // logged "Could not save the sort: …" and not retried.
    void saveSort(const SortState &state);
    // Titles follow display names (else the original titles). No exceptions also stops a
    // running name cascade.
    void refreshTitles(const QSet<QString> &except = {});
    // The memo cannot be seen now (Voice Memos unread, or its import folder unreachable):
    // its places in songs and Loose ideas stay.
    bool isOutOfReach(const QString &memoID) const;
    // The memos held are the library's whole: the last read said which are gone. False after a
    // read that couldn't (the Voice Memos list unread), until one that can: what is worked out
    // from the memos held then would leave out the ones out of sight.
    bool memosAreWhole() const { return m_heldMemosAreWhole; }
    Kept makeKept() const;
    void restore(const Kept &kept);
    // Takes back what an import added since `kept`, keeping the user's other changes.
    void takeBack(const QSet<QString> &ids, const Kept &kept);
    void forgetAll();

    // ---- taking in the library ---------------------------------------------------------
    // At launch: fits the saved sort to the memos (or takes the ready sort, or sorts from
    // scratch) and gives the ids no list knew (none without a saved sort).
    QStringList takeInLibrary(const QList<Memo> &memos, const std::optional<SortState> &readySort = std::nullopt,
                              LibraryRead read = LibraryRead::complete);
    // After every later read: files new memos to Loose ideas, drops vanished ones; gives the
    // new ids.
    QStringList takeInRefresh(const QList<Memo> &memos, LibraryRead read = LibraryRead::complete);
    // The update of a sort made before naming-rules version 2.
    void applyNamingRules(SortState &state);
    static bool sameApartFromTitle(const Memo &a, const Memo &b);
    void fileMatches(const QHash<QString, QUuid> &matches);
    void remapNotThis(const QHash<QUuid, QUuid> &map);

    // Songs still carrying a version-2 automatic name get the version-3 one; gives each
    // renamed song's former name.
    QHash<QUuid, QString> renameSongsToNewRules(QList<Song> &songs, const QHash<QString, Memo> &memos);
    QHash<QUuid, QString> renameSongsToNewRules(QList<Song> &songs, const QHash<QString, QString> &titles);

    // ---- editing routines --------------------------------------------------------------
    // First memo listed under an id wins.
    static void mergeMemos(const QList<Memo> &memos, QHash<QString, Memo> &into);
    QSet<QString> goneForGood(const QSet<QString> &ids) const;
    QHash<QString, QUuid> placementsStillOpen(const QHash<QString, QUuid> &placements) const;

    // ---- queries -----------------------------------------------------------------------
    const QList<Memo> allMemos() const override;               // newest first
    // How many memos allMemos() holds, without listing or sorting them.
    qsizetype allMemosCount() const;
    QList<Memo> memosOfSong(const QUuid &songID) const override; // oldest first
    // The song (or Loose ideas) has memos the last read couldn't see (the Voice Memos list
    // unread): what it shows of them is not all it holds.
    bool hasMemosOutOfSight(const QUuid &songID) const;
    // What a song's count says then, in place of the memos it can show.
    static QString outOfSightLine() { return QStringLiteral("Couldn't read the Voice Memos list"); }
    QList<Memo> looseMemos() const;               // in Loose ideas order
    QList<SidebarItem> sidebarItems() const;      // songs by newest memo, Loose ideas last
    QString songName(const QUuid &songID) const override;
    QHash<QString, QString> songNameByMemo() const;
    const QHash<QString, std::pair<QUuid, QString>> &songByMemo() const; // cached by revision

    // ---- display names -----------------------------------------------------------------
    void renameMemo(const QString &memoID, const QString &typedName);
    void applyNames(const QHash<QString, QString> &names);
    // One undoable step; the listed memos show their new names one after another.
    std::optional<QUuid> applyNamesUndoably(const QHash<QString, QString> &names, const QStringList &oneByOne = {},
                                            Action alsoRestore = {});
    // Nothing as a value sends the memo back to its own title.
    void applyNameRepair(const QHash<QString, std::optional<QString>> &names);

    // ---- export listing ----------------------------------------------------------------
    // naming(memo, song or nothing for Loose ideas, position from 1) -> base name
    using ExportNaming = std::function<QString(const Memo &, const std::optional<QUuid> &, int)>;
    template <class Metadata>
    using ExportDetails = std::function<Metadata(const Memo &, const std::optional<QUuid> &)>;

    template <class Metadata>
    QList<ExportItemOf<Metadata>> exportItems(std::optional<int> limit, std::optional<QUuid> only,
                                              const ExportNaming &naming,
                                              const ExportDetails<Metadata> &details) const;
    // The base name of a memo without a naming function: its title without dates and times.
    static QString defaultExportName(const Memo &memo);

    // ---- undo --------------------------------------------------------------------------
    // Every step goes in through one private call; these name what the step undoes.
    // A step that runs only `restore` (another store's undo); gives its token.
    QUuid pushUndo(Action restore);
    // The same without a token.
    void pushUndoAction(Action restore);
    // A step of the songs' values as they are now; the caller changes them next.
    void pushSnapshot();
    // A step only when the change changed the sort.
    void changeUndoably(const Change &change);
    // Always a step, with the caller's extra restore; gives its token.
    QUuid applyUndoable(Action alsoRestore, const Change &change);
    // A step that changes nothing in the sort, with the caller's extra restore.
    QUuid recordUndoStep(Action alsoRestore);
    void attachToLastUndo(Action action) { m_history.attachToLast(std::move(action)); }
    void undo();
    bool undoIfLatest(const QUuid &token);
    bool isLatestUndo(const QUuid &token) const { return m_history.isLatest(token); }
    bool canUndo() const { return !m_history.isEmpty(); }
    QStringList oldestFirst(const QSet<QString> &ids) const;

    // ---- song edits --------------------------------------------------------------------
    std::optional<std::pair<QUuid, QUuid>> makeSong(const QSet<QString> &memoIDs); // (song, token)
    void makeSongFromMemos(const QSet<QString> &memoIDs);
    void moveMemos(const QSet<QString> &memoIDs, const QUuid &target);
    std::optional<QUuid> moveMemosToSong(const QSet<QString> &memoIDs, const QUuid &target);
    void renameSong(const QUuid &songID, const QString &newName);
    std::optional<QUuid> combineSongs(const QUuid &merged, const QUuid &into);
    void markNotThisSong(const QString &memoID, const QUuid &songID, bool undoable);
    QHash<QString, QSet<QUuid>> notThisSets() const;
    bool discardNewSong(const QUuid &songID);

    // Two of the sort's edits by their older names; the rest are in SortEdits.
    static void addSongEdit(SortState &state, const Song &song) { SortEdits::addSong(state, song); }
    static void breakUpSongEdit(SortState &state, const QUuid &songID) { SortEdits::breakUpSong(state, songID); }

    // ---- sorting new memos -------------------------------------------------------------
    QHash<QString, QUuid> matchMemosByName(const QStringList &memoIDs, bool includeAll) const;
    BatchResult sortNewMemos(const QStringList &memoIDs, Action alsoRestore = {});
    void sortAllByTitles();
    void sortAgainFromScratch();

    // ---- placements for other components -----------------------------------------------
    std::optional<QUuid> placeArrivals(const QHash<QString, QString> &newNames,
                                       const QHash<QString, QUuid> &placements, Action alsoRestore = {});
    void carryOverIDs(const QHash<QString, QString> &oldToNew);
    void takeApartSongs(const QList<QUuid> &songIDs);

    // ---- Recently Deleted places (songs_model_deleted_places.cpp) ----------------------
    // The song each of `ids` sits in; changes nothing.
    RecentlyDeleted::Places placesOfMemos(const QSet<QString> &ids) const;
    // Moves those of `places` still in Loose ideas back to the end of their songs (made
    // again when gone) and saves the sort; no undo step. Nothing when none moved.
    void putBack(const RecentlyDeleted::Places &places);

Q_SIGNALS:
    void memosChanged();
    void stateChanged();
    void undoStackChanged();
    void namesChanged();
    void handNamedChanged();
    void renamingMemoIDChanged();
    void revisionChanged();
    void selectedSongIDChanged();
    void selectedMemoIDsChanged();
    void renamingSongIDChanged();
    void removedIDsChanged();
    void hiddenIDsChanged();

private:
    struct NameCascade
    {
        QStringList ids;
        qsizetype next = 0;
        quint64 timer = 0;
    };
    struct ExportRow
    {
        Memo memo;
        std::optional<QUuid> songID;
        int position = 0;
        QString folderName;
    };

    void raiseRevision();
    void setMemoTitle(const QString &memoID, const QString &title);
    // The one way a step goes into the history: the songs' values as they are now, the
    // caller's actions, and a new token when asked for (given back).
    std::optional<QUuid> recordStep(Action restore, Action alsoRestore, bool withToken);
    void clearHistory();
    void saveNames() { m_displayNames.saveNames(); }
    void saveHandNamed() { m_displayNames.saveHandNamed(); }
    // Gives the memos of `names` those names (only memos the model holds when `knownOnly`),
    // takes every one of them off the hand-named list and saves both files.
    void takeNames(const QHash<QString, QString> &names, bool knownOnly);
    void cancelNameCascade();
    void startNameCascade(const QStringList &ids);
    void cascadeStep();
    void regroupAll(bool selectFirstSong);
    // Rewrites sort ids that name a held memo only in another Unicode form.
    static bool alignIDForms(SortState &state, const QHash<QString, Memo> &memos);
    QList<ExportRow> exportRows(std::optional<int> limit, std::optional<QUuid> only) const;

    Clock &m_clock;
    SongNaming &(*m_naming)();
    SongRenames &(*m_renames)();
    QHash<QString, Memo> m_memos;
    // allMemos() as last made; dropped whenever the memos or the removed set change.
    mutable std::optional<QList<Memo>> m_allMemosCache;
    SortState m_state;
    UndoHistory m_history;
    DisplayNames m_displayNames;
    SongSelection m_selection;
    qint64 m_revision = 0;
    QHash<QUuid, QString> m_leadRenamed;
    QSet<QString> m_outOfReach;
    bool m_voiceMemosUnread = false;
    // False while the memos held come from a launch read that could not say which memos are
    // gone: undo then keeps the ids it cannot see, as the take-in did.
    bool m_heldMemosAreWhole = true;
    QSet<QString> m_removedIDs;
    mutable std::optional<std::pair<qint64, QHash<QString, std::pair<QUuid, QString>>>> m_songByMemoCache;
    QSet<QString> m_hiddenIDs;
    std::function<bool(const QString &)> m_damageTest;
    QSet<QString> m_damagedIDs; // held memos found damaged at the last takeInDamage()
    std::optional<NameCascade> m_cascade;
};

template <class Metadata>
QList<ExportItemOf<Metadata>> SongsModel::exportItems(std::optional<int> limit, std::optional<QUuid> only,
                                                      const ExportNaming &naming,
                                                      const ExportDetails<Metadata> &details) const
{
    QList<ExportItemOf<Metadata>> items;
    for (const ExportRow &row : exportRows(limit, only)) {
        ExportItemOf<Metadata> item;
        item.source = row.memo.url;
        item.folderName = row.folderName;
        item.baseName = naming ? naming(row.memo, row.songID, row.position) : defaultExportName(row.memo);
        item.date = row.memo.date;
        if (details)
            item.metadata = details(row.memo, row.songID);
        items.append(std::move(item));
    }
    return items;
}

} // namespace vellory
