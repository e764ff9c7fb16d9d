#pragma once
// Tidy names for the app: the cached results of tidy passes per naming style with the stamp
// of the library state they belong to, the messy-name list derived from them, preparing them
// in short slices on the main thread, and the tidy run itself (one undoable step with its
// toast). Views only read the caches and ask for a preparation; only explicit actions (a
// tidy, a rename, export names) work a pass out at once. Main thread only.
#include "library/memo.h"
#include "model/model_records.h"
#include "songs/big_change_cards.h"
#include "platform/observable.h"
#include "songs/naming_scheme.h"
#include "songs/tidy_pass.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vellory {

class Clock;
class Defaults;
class SongNaming;
class SongRenames;
class SongsModel;
class TidyLinks;

class TidyModel : public QObject
{
    Q_OBJECT
public:
    // Counters of the Listener that tidy names depend on.
    struct ListenCounters
    {
        qint64 analysisCount = 0;   // memos with a kept analysis result
        qint64 analysisRevision = 0;
        qint64 labelsCount = 0;     // memos with kept sound labels
        qint64 lyricsCount = 0;     // memos with kept heard lyrics
        qint64 revLabels = 0;
        qint64 revLyrics = 0;
        qint64 revJunk = 0;
        bool stemsAvailable = false;
    };

    // What a names repair did.
    struct NamesRepairReport
    {
        int back = 0;        // names given back to the memo's own title
        int mended = 0;
        int kept = 0;
        int typedByHand = 0; // names typed by hand, all untouched
        int waiting = 0;     // memos not in the library now
        bool declined = false;
        bool operator==(const NamesRepairReport &) const = default;
    };

    struct Cached
    {
        QList<qint64> stamp;
        QHash<QString, QString> names;
    };
    struct CachedMessy
    {
        QList<qint64> stamp;
        QList<Memo> memos;
    };

    static constexpr qint64 kSliceNs = 4'000'000; // a slice ends once 4 ms have passed
    static constexpr qint64 kPauseMs = 1;         // the main thread's turn between slices

    // `naming` (each song's style), `renames` (songs' former names) and `links` outlive the model;
    // `source` answers what a tidy pass reads of each memo.
    TidyModel(SongsModel &songs, Clock &clock, Defaults &defaults, SongNaming &naming, SongRenames &renames,
              TidyLinks &links, TidySource source = {},
              QObject *parent = nullptr);
    ~TidyModel() override;

    TidyPlanner planner() const;
    // A steady timer's nanoseconds, started on first use.
    static qint64 steadyNs();

    // ---- observed ---------------------------------------------------------------------------
    VELLORY_OBSERVED(int, namesPrepared, setNamesPrepared, 0)
    VELLORY_OBSERVED(int, namingStyleRevision, setNamingStyleRevision, 0)

public:
    bool preparingNames() const { return m_preparing.has_value(); }
    const QMap<QString, Cached> &tidyCaches() const { return m_tidyCaches; }
    const QMap<QString, QHash<QString, int>> &wildCaches() const { return m_wildCaches; }
    const QMap<QString, CachedMessy> &messyCaches() const { return m_messyCaches; }
    // Whole passes run at once on the calling thread since the model was made.
    int wholePasses() const { return m_wholePasses; }
    // Sliced passes begun again because the library changed under them.
    int restarts() const { return m_restarts; }
    // The longest slice of the last sliced pass, in nanoseconds.
    qint64 longestSliceNs() const { return m_longestSliceNs; }
    int slices() const { return m_slices; }

    // ---- stamps -----------------------------------------------------------------------------
    QList<qint64> tidyStamp() const;
    QList<qint64> messyStamp() const;

    // ---- explicit lookups: may run a whole pass at once -------------------------------------
    QHash<QString, QString> tidyNames(NamingScheme scheme);
    QHash<QString, QString> wholeTidyPass(NamingScheme scheme);
    QHash<QString, int> wildNameMap();
    QList<Memo> messyMemosNow();
    QHash<QString, QString> tidyNameMap(const std::optional<QList<Memo>> &memos);
    QHash<QString, QString> prepareTidy(bool all);
    QList<Memo> messySample(int limit);
    QList<TidyChoice::Line> renameExamples(int limit);
    // The name one memo of the library gets in `scheme` (the same memo whatever the style,
    // picked by a score), or the style's fixed example when the library has none to offer.
    QString exampleName(NamingScheme scheme);
    // One memo of a song with its place in the song (from 1) and its name in a style.
    struct StyleName
    {
        Memo memo;
        qint64 number = 0;
        QString name;
    };
    // The names a song's memos would get in `scheme`, oldest first; memos named by hand are
    // left out and the others keep their places.
    QList<StyleName> styleNames(const QUuid &song, NamingScheme scheme);
    // The names of memos being filed into songs, take numbers carried on.
    QHash<QString, QString> planTidy(const QList<Memo> &memos, const QHash<QString, QUuid> &filing,
                                     FilingTakes &takes);

    // ---- view lookups: read the caches only ------------------------------------------------
    bool tidyNamesReady() const;
    bool tidyNamesReadyFor(NamingScheme scheme) const;
    // The current style's messy memos when its names are ready; otherwise the last list
    // worked out (empty before any) and a preparation is asked for.
    QList<Memo> messyMemos();
    // The name of one memo; quick never waits for a pass (a drag-out file name).
    QString tidyName(const Memo &memo, const std::optional<QUuid> &song, std::optional<qint64> number, bool quick);

    // ---- derived sets -----------------------------------------------------------------------
    QSet<QString> tidiedIDs();
    QList<Memo> filterMessy(const QHash<QString, QString> &names, const QHash<QString, int> &wild);
    bool wantsAutoName(const Memo &memo);

    // ---- preparing in slices ----------------------------------------------------------------
    // Works out the current style's names in slices unless they are current or a preparation
    // runs; namesPrepared goes up when it has stored them.
    void prepareTidyNames();
    // What a tidy in each style would do; `done` gets one entry per style.
    void tidyChoices(std::function<void(QMap<QString, TidyChoice>)> done);

    // ---- running a tidy ---------------------------------------------------------------------
    int runTidy(bool announce, bool all);
    void restoreTidied(const TidiedFile &before);

    // ---- big changes ------------------------------------------------------------------------
    BigChangeCards &bigChangeCards() { return m_cards; }
    // Clears a showing toast, then shows the card unless the cards are switched off.
    void tellBigChange(const QString &text, std::optional<QUuid> token);
    // Runs the change and tells of it when it pushed a new undo step.
    void withBigChangeCard(const QString &text, const std::function<void()> &change);
    // The card's Undo: closes it, then undoes its step only when that is still the newest.
    void undoFromCard();

    // ---- song renames -----------------------------------------------------------------------
    // Memo id -> its name with a former name of the song swapped for the current one.
    QHash<QString, QString> songRenameChanges(const QUuid &song, const std::optional<QString> &oldName);
    int applySongRename(const QUuid &song, const std::optional<QString> &oldName);
    // Renames a song's memos into its naming style, as one undoable step.
    int applySongStyle(const QUuid &song);
    // Nothing: the song's own style, else the app's.
    QHash<QString, QString> namesInSongStyle(const QUuid &song, std::optional<NamingScheme> scheme);
    std::optional<QString> songStyleExample(const QUuid &song, NamingScheme scheme);

    // ---- names repair -----------------------------------------------------------------------
    NamesRepairReport repairNames();
    const std::optional<NamesRepairReport> &lastNamesRepair() const { return m_lastRepair; }

    // ---- automatic names --------------------------------------------------------------------
    // At a listen's finish: the waiting new memos that still have messy names get their tidy
    // names (with keepNewMemosTidy on); the waiting set empties either way.
    void nameWaitingMemos();

    // ---- the finish's report ----------------------------------------------------------------
    // "Messy names: N. Examples: ..." with the first 40 messy memos, once the tidy names of the
    // current style are prepared (at once when they are).
    void reportMessyNames();

Q_SIGNALS:
    void tidyCachesChanged();

private:
    struct Job;
    void startJob(NamingScheme scheme, std::function<void(const TidyPass &)> done);
    void runSlice(const std::shared_ptr<Job> &job);
    void store(const TidyPass &pass);
    QList<Memo> messyFor(NamingScheme scheme, const QHash<QString, QString> &names);
    void nextChoice(std::shared_ptr<QMap<QString, TidyChoice>> choices, int index,
                    std::function<void(QMap<QString, TidyChoice>)> done);

    int renameWithToast(const QHash<QString, QString> &changes);

    SongsModel &m_songs;
    Clock &m_clock;
    Defaults &m_defaults;
    SongNaming &m_naming;
    SongRenames &m_renames;
    TidyLinks &m_links;
    TidySource m_source; // its stamp is set by the model
    BigChangeCards m_cards;
    std::optional<NamesRepairReport> m_lastRepair;
    QMap<QString, Cached> m_tidyCaches;
    QMap<QString, QHash<QString, int>> m_wildCaches;
    QMap<QString, CachedMessy> m_messyCaches;
    std::optional<std::pair<qsizetype, QSet<QString>>> m_tidiedCache;
    std::optional<NamingScheme> m_preparing;
    QList<std::shared_ptr<Job>> m_jobs;
    int m_wholePasses = 0;
    int m_restarts = 0;
    qint64 m_longestSliceNs = 0;
    int m_slices = 0;
};

// What tidy names read of the app and the Listener and ask of them; the app model answers.
class TidyLinks
{
public:
    virtual ~TidyLinks() = default;
    virtual TidyModel::ListenCounters counters() const = 0;
    virtual QHash<QString, QString> junkReasons() const = 0;
    virtual TidiedFile tidied() const = 0;
    virtual void setTidied(const TidiedFile &file) = 0;
    virtual int namingRevision() const = 0;
    virtual void raiseNamingRevision() = 0;
    // The app-wide action toast with its undo token.
    virtual void showActionToast(const QString &text, std::optional<QUuid> token) = 0;
    // Memo id -> position of its row in the memo list on screen.
    virtual QHash<QString, int> rowsOnScreen() const = 0;
    virtual bool reduceMotion() const = 0;
    // Monotonic nanoseconds that time a slice (TidyModel::steadyNs for the real time).
    virtual qint64 uptimeNs() const = 0;
    // Empties the toast and the action toast.
    virtual void clearToasts() = 0;
    // Undoes the newest step only when it carries the token, else says why not.
    virtual void undoFromToast(const QUuid &token) = 0;
    virtual QSet<QString> pendingAutoNames() const = 0;
    virtual void clearPendingAutoNames() = 0;
};

} // namespace vellory
