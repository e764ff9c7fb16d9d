#pragma once
// Listening: the app's side of the Listener. This area is the Listener's host (the heavy
// pass's order, the library it asks about, the listen log), runs the checks while a listen
// goes on and the finish that settles connections, arrivals, styles, chapters and milestones,
// keeps the one styles store and the chapters the remakes work on, holds the machine awake
// while a finish works, and answers what listening found of each memo. Main thread only.
#include "analysis/features/analysis_result.h"
#include "analysis/features/judged_analysis.h"
#include "analysis/listening/listener_host.h"
#include "analysis/stems/chapter.h"
#include "library/memo.h"
#include "model/parts/part_records.h"
#include "songs/song.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <list>
#include <memory>
#include <optional>
#include <qcoro/qcorofwd.h>
#include <utility>
#include <vector>

namespace vellory {

class ChapterKeeper;
class Clock;
class Defaults;
class Listener;
class ListenerSeam;
class SleepInhibitor;
class SongsModel;
class Styles;
struct AppServices;

// What the area reads of the rest of the app and asks it to do; the app model answers.
class ListeningLinks
{
public:
    virtual ~ListeningLinks() = default;
    // The app's listener: the real one in the app, an in-memory one in tests.
    virtual ListenerSeam &listener() = 0;
    // The Voice Memos Recordings folder, when known.
    virtual std::optional<QString> folder() const = 0;
    // The connections component's own check, settling and spread log.
    virtual QCoro::Task<void> checkConnections() = 0;
    virtual void markConnectionsSettled() = 0;
    virtual QCoro::Task<void> logConnectionSpread() = 0;
    virtual void setConnectionsReady(bool ready) = 0;
    // The good-bits component's own "Probably nothing" reasons, worked out again.
    virtual void refreshGoodBitsJunkReasons() = 0;
    // New memos waiting for a name get their tidy names.
    virtual void nameWaitingMemos() = 0;
    // The messy names of the library, logged with examples once the tidy names are prepared.
    virtual void reportMessyNames() = 0;
    // The arrivals of the listen are settled into songs.
    virtual void settleArrivals() = 0;
    // The first run learns the first full listen is over.
    virtual void firstListenFinished() = 0;
    // The finish line's milestones and the library summary of the log.
    virtual void checkMilestones() = 0;
    virtual void logLibrarySummary() = 0;
    // The song a memo's row offers it ("This could be …"), if any.
    virtual std::optional<QUuid> offeredSong(const QString &memoID) = 0;
    // A memo's song parts and the parts the user chose, which the label counts count too.
    virtual QStringList parts(const Memo &memo) const = 0;
    virtual const PartOverrides &partOverrides() const = 0;
    // The evaluation run starts (once, after the first finish with the report on), and the
    // evaluation's first-run step it waits for.
    virtual void startEvalRun() = 0;
    virtual void goInside(const QString &why) = 0;
};

// A memo's own sounds from the sounds heard in it: those among the classifier's nine labels,
// with "Talking" added; none (not an empty set) when no listed sound is among them.
std::optional<QSet<QString>> ownSoundsSet(const QStringList &sounds);

class ListeningModel : public QObject, public ListenerHost
{
    Q_OBJECT

public:
    // Every argument must outlive the model; `services`' finish steps, when set, take the
    // place of the area's own.
    ListeningModel(Clock &clock, Defaults &defaults, SongsModel &songs, const AppServices &services,
                   ListeningLinks &links, QObject *parent = nullptr);
    ~ListeningModel() override;

    // What listening found may read differently: the Listener ended its quick pass, moved on
    // in its heavy pass or finished.
    Q_SIGNAL void changed();

    void wireListener();
    void startListening();
    QList<Memo> heavyListenOrder(const QList<Memo> &memos) const;
    static void sortSongsForListening(QList<Song> &songs);
    void listenerQuickFinished();
    void listenerHeavyProgressed();
    // Works out which loose memos are "Probably nothing" again.
    void refreshJunkReasons();
    // The connections check and settling of the listen's finish.
    QCoro::Task<void> checkConnectionsStep();
    void markConnectionsSettledStep();
    void listenerFinished();
    // The real Listener came: the styles store and the chapters the remakes work on are made
    // over it (listening_model_finish.cpp).
    void useRealListener(Listener &real);
    // The finish's styles and chapters steps: the style pass over the memos with labels, and
    // the chapters of long and quiet memos made again. Only with the real Listener.
    void fillStyles();
    void remakeChapters();
    // The one store of style profiles, made with the real Listener (none before).
    Styles *styles() const { return m_styles.get(); }
    std::optional<QSet<QString>> chapterLabels(const QString &memoID) const;
    bool listenerBusy() const;
    void logSuggestions();
    int finishingHolds() const { return m_finishingHolds; }
    int connectionsRound() const { return m_connectionsRound; }
    // Dropped memos already heard end a round of their own once their connections are checked.
    void raiseConnectionsRound() { ++m_connectionsRound; }
    // The evaluation run was started in this process (once at most).
    bool evalRan() const { return m_evalRan; }
    // The stray finder's vector of every memo of the library, by memo id
    // (listening_model_strays.cpp).
    QHash<QString, std::vector<double>> strayVectors();
    bool listenerWired() const { return m_listenerWired; }
    // Whether a sleep lock is held for a finish under way.
    bool holdingSleep() const { return !m_finishLocks.empty(); }

    // What the Listener asks of its host (listening_model_host.cpp).
    QList<Memo> heavyOrder(const QList<Memo> &memos) override;
    void onQuickFinished() override;
    void onHeavyProgress() override;
    void onFinished() override;
    int libraryCount() override;
    std::optional<QStringList> libraryIDs() override;
    // Self-check builds keep a listen log of every stage a memo finished.
    void onListened(const QString &memoID, const QString &stage) override;
    // Told to screen-reader users through the one announcement helper.
    void announce(const QString &text) override;

    // ---- what listening found of each memo (listening_model_results.cpp) ----
    // Key and tempo, confident only or with the unsure values too; none before it is analysed.
    std::optional<AnalysisResult> analysis(const Memo &memo);
    std::optional<AnalysisResult> analysisWithUnsure(const Memo &memo);
    const QMap<QString, JudgedAnalysis> &judgedAnalyses();
    QStringList labels(const Memo &memo) const;
    QStringList shownLabels(const Memo &memo) const;
    // Whether listening found the memo's recording cannot be decoded: shown as damaged,
    // never counted as heard, left out of exports.
    bool isDamaged(const QString &memoID) const;
    QStringList labelTally(const QList<Memo> &memos) const;
    QList<LabelCount> labelCounts() const;
    QList<Chapter> chapters(const Memo &memo) const;
    bool hasStems(const QString &memoID);
    // The memos whose stem files were found once; they are not looked for again.
    const QSet<QString> &stemsSeen() const { return m_stemsSeen; }

private:
    QCoro::Task<void> finishListen();
    std::optional<AnalysisResult> analysisLookup(const Memo &memo, bool confident);
    // The quick pass's task: a connections check, then the connections are ready.
    QCoro::Task<void> checkConnectionsThenReady();

    Clock &m_clock;
    Defaults &m_defaults;
    SongsModel &m_songs;
    const AppServices &m_services;
    ListeningLinks &m_links;
    bool m_listenerWired = false;
    int m_finishingHolds = 0;
    int m_connectionsRound = 0;
    bool m_evalRan = false;
    std::list<std::unique_ptr<SleepInhibitor>> m_finishLocks;
    std::unique_ptr<Styles> m_styles;               // with the real Listener
    std::unique_ptr<ChapterKeeper> m_chapterKeeper; // the real Listener's chapters, for remakes
    // The judged analyses with the songs' and the analysis' revisions they were judged at.
    std::optional<std::pair<QList<qint64>, QMap<QString, JudgedAnalysis>>> m_judgedCache;
    QSet<QString> m_stemsSeen;
    QHash<QString, bool> m_stemsLengthChecked; // "memo id|length" -> the stems are older
    // The label counts with the inputs they were counted from (listening_model_results.cpp).
    struct LabelCountsKept;
    mutable std::shared_ptr<const LabelCountsKept> m_labelCountsKept;
};

} // namespace vellory
