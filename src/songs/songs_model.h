#pragma once
// The one model of the songs: every memo of the library by id, the sort into songs and
// "Loose ideas", display names and the names typed by hand, the selection, the memos taken
// out or hidden, and the one undo history of the app. Main thread only; sort.json is
// written at once after every change of the sort.
#include "library/memo.h"
#include "songs/export_item.h"
#include "songs/sort_state.h"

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

class SongsModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 revision READ revision NOTIFY revisionChanged)

public:
    using Action = std::function<void()>;
    using Change = std::function<void(SortState &)>;

    // One undo step: the values from before the change, or an action that puts another
    // store back.
    struct Snapshot
    {
        SortState state;
        QHash<QString, QString> names;
        QSet<QString> handNamed;
        Action restore;     // when set, undo runs only this
        Action alsoRestore; // run at the end of undoing a step without `restore`
        std::optional<QUuid> token;
    };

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

    // Fixed song ids; no stored song carries one.
    static const QUuid &looseIdeasID();    // "Loose ideas"
    static const QUuid &sortedAwayID();    // "Sorted while you were away"
    static const QUuid &spareSpecialID();  // a third special page
    static const QUuid &nothingPageID();   // "Probably nothing"
    static const QSet<QUuid> &specialPageIDs(); // the last three
    static QString looseIdeasName();

    // Where sort.json lives; its folder is the data folder. Creates nothing.
    static QString sortFileURL();

    // Reads names.json and handnames.json; everything else starts empty.
    explicit SongsModel(QObject *parent = nullptr);
    ~SongsModel() override;

    // ---- observed state ----------------------------------------------------------------
    const QHash<QString, Memo> &memos() const { return m_memos; }
    const SortState &state() const { return m_state; }
    const QList<Snapshot> &undoStack() const { return m_undoStack; }
    const QHash<QString, QString> &names() const { return m_names; }
    const QSet<QString> &handNamed() const { return m_handNamed; }
    const std::optional<QString> &renamingMemoID() const { return m_renamingMemoID; }
    qint64 revision() const { return m_revision; }
    const std::optional<QUuid> &selectedSongID() const { return m_selectedSongID; }
    const QSet<QString> &selectedMemoIDs() const { return m_selectedMemoIDs; }
    const std::optional<QUuid> &renamingSongID() const { return m_renamingSongID; }
    const QSet<QString> &removedIDs() const { return m_removedIDs; }
    const QSet<QString> &hiddenIDs() const { return m_hiddenIDs; }

    // Each tells observers only when the value differs.
    void setState(const SortState &state);
    void setNames(const QHash<QString, QString> &names);
    void setHandNamed(const QSet<QString> &ids);
    void setRenamingMemoID(const std::optional<QString> &id);
    void setSelectedSongID(const std::optional<QUuid> &id);
    void setSelectedMemoIDs(const QSet<QString> &ids);
    void setRenamingSongID(const std::optional<QUuid> &id);
    void setRemovedIDs(const QSet<QString> &ids);
    void setHiddenIDs(const QSet<QString> &ids);

    // ---- unobserved state --------------------------------------------------------------
    const QHash<QUuid, QString> &leadRenamed() const { return m_leadRenamed; }
    const QSet<QString> &outOfReach() const { return m_outOfReach; }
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
    Kept makeKept() const;
    void restore(const Kept &kept);
    // Takes back what an import added since `kept`, keeping the user's other changes.
    void takeBack(const QSet<QString> &ids, const Kept &kept);
    void forgetAll();
    static SortState stripped(const SortState &state, const QSet<QString> &ids);
    static std::optional<QByteArray> sortFingerprint(const SortState &state);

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
    static void placeMemos(const QHash<QString, QUuid> &matches, SortState &state);
    void remapNotThis(const QHash<QUuid, QUuid> &map);

    // Songs still carrying a version-2 automatic name get the version-3 one; gives each
    // renamed song's former name.
    QHash<QUuid, QString> renameSongsToNewRules(QList<Song> &songs, const QHash<QString, Memo> &memos);
    QHash<QUuid, QString> renameSongsToNewRules(QList<Song> &songs, const QHash<QString, QString> &titles);

    // ---- editing routines --------------------------------------------------------------
    static void removeEverywhere(const QSet<QString> &ids, SortState &state);
    // First memo listed under an id wins.
    static void mergeMemos(const QList<Memo> &memos, QHash<QString, Memo> &into);
    QSet<QString> goneForGood(const QSet<QString> &ids) const;
    QHash<QString, QUuid> placementsStillOpen(const QHash<QString, QUuid> &placements) const;
    static QHash<QString, QString> namesWithout(const QHash<QString, QString> &names, const QSet<QString> &ids);

    // ---- queries -----------------------------------------------------------------------
    QList<Memo> allMemos() const;                 // newest first
    QList<Memo> memosOfSong(const QUuid &songID) const; // oldest first
    QList<Memo> looseMemos() const;               // in Loose ideas order
    QList<SidebarItem> sidebarItems() const;      // songs by newest memo, Loose ideas last
    QString songName(const QUuid &songID) const;
    QHash<QString, QString> songNameByMemo() const;
    const QHash<QString, std::pair<QUuid, QString>> &songByMemo() const; // cached by revision
    void clearStaleSelection();

    // ---- display names -----------------------------------------------------------------
    static bool looksTypedByHand(const QString &name);
    static QSet<QString> guessHandNamed(const QHash<QString, QString> &names);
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
    QUuid pushUndo(Action restore);
    void pushUndoAction(Action restore);
    void pushSnapshot();
    // A step only when the change changed the sort.
    void changeUndoably(const Change &change);
    // Always a step, with the caller's extra restore; gives its token.
    QUuid applyUndoable(Action alsoRestore, const Change &change);
    void attachToLastUndo(Action action);
    void undo();
    bool undoIfLatest(const QUuid &token);
    bool isLatestUndo(const QUuid &token) const;
    bool canUndo() const { return !m_undoStack.isEmpty(); }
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

    // The edits of a sort that the change paths apply (also used by the song pages).
    static void placeMemosEdit(SortState &state, const QSet<QString> &ids, const QUuid &target,
                               const QStringList &ordered);
    static void takeMemosAndAddSongEdit(SortState &state, const QSet<QString> &ids, const Song &song);
    static void addSongEdit(SortState &state, const Song &song);
    static void renameSongEdit(SortState &state, const QUuid &songID, const QString &name);
    static void combineEdit(SortState &state, const QUuid &merged, const QUuid &into);
    static void breakUpSongEdit(SortState &state, const QUuid &songID);
    static void setNotThisEdit(SortState &state, const QMap<QString, QList<QUuid>> &notThis);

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
    QUuid recordUndoStep(Action alsoRestore);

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
        Clock *clock = nullptr;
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
    void pushStep(Snapshot step);
    Snapshot snapshotNow() const;
    void saveNames();
    void saveHandNamed();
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

    QHash<QString, Memo> m_memos;
    SortState m_state;
    QList<Snapshot> m_undoStack;
    QHash<QString, QString> m_names;
    QSet<QString> m_handNamed;
    std::optional<QString> m_renamingMemoID;
    qint64 m_revision = 0;
    QHash<QUuid, QString> m_leadRenamed;
    QSet<QString> m_outOfReach;
    bool m_voiceMemosUnread = false;
    // False while the memos held come from a launch read that could not say which memos are
    // gone: undo then keeps the ids it cannot see, as the take-in did.
    bool m_heldMemosAreWhole = true;
    std::optional<QUuid> m_selectedSongID;
    QSet<QString> m_selectedMemoIDs;
    std::optional<QUuid> m_renamingSongID;
    QSet<QString> m_removedIDs;
    mutable std::optional<std::pair<qint64, QHash<QString, std::pair<QUuid, QString>>>> m_songByMemoCache;
    QSet<QString> m_hiddenIDs;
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
