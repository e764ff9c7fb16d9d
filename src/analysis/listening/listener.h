#pragma once
#include "analysis/features/memo_features.h"
#include "analysis/features/analysis_result.h"
#include "analysis/features/memo_chords.h"
#include "analysis/features/pitch_note.h"
#include "analysis/listening/good_bit_record.h"
#include "analysis/listening/junk_profile.h"
#include "analysis/listening/best_take_file.h"
#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/listen_progress.h"
#include "analysis/listening/listener_activity.h"
#include "analysis/listening/listener_plan.h"
#include "analysis/listening/listening_stage.h"
#include "analysis/listening/lyrics_file.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/chapter.h"
#include "analysis/stems/stem_file.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <any>
#include <array>
#include <limits>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace vellory {

class ChapterScoresStore;
class Clock;
class DeepPassGate;
class ListenerHost;
class ListeningJobLoop;
class SerialQueue;
class SleepHold;
class Styles;
struct ListenerJob;
struct SinceHeard;
struct LaunchCheck;

// The audio work of the quick pass; the real engines unless a test puts fakes in.
// Both run off the main thread, any number at once, and give nothing on failure or stop.
struct QuickEngines
{
    std::function<std::optional<SoundLabeler::Outcome>(const Memo &memo, const std::atomic<bool> &stop)> label;
    std::function<std::optional<AudioAnalysis::Estimate>(const Memo &memo, double start, const std::atomic<bool> &stop)>
        keyAndTempo;

    static QuickEngines real();
};

// Listens to the library in the background and keeps what it heard. A start plans the
// work and runs it: the labels, chapters and keys-and-tempos passes, then the heavy pass.
// Results are kept on the main thread and saved, gathered over 4 seconds, on one serial
// queue. Main thread only; jobs run on thread pools.
// The self-check switch "devOldFinishWait", read once per process: the old way of waiting at
// the busy gate after the last memo too. Every listener of the process follows it.
bool listenerOldFinishWait();

class Listener : public QObject
{
    Q_OBJECT
public:
    enum class Kind { labels, chapters, analysis, stems, melody, chords, lyrics, takes, bits, features, junk };

    struct Services
    {
        ListenerHost *host = nullptr; // required
        QuickEngines engines = QuickEngines::real();
        HeavyEngines heavy = HeavyEngines::real();
        ListeningStages stages;
        Clock *clock = nullptr;                 // required: every delay and timing
        DeepPassGate *gate = nullptr;           // the shared gate when null
        ChapterScoresStore *chapterScores = nullptr; // the shared store when null
        SleepHold *sleepHold = nullptr;         // the logind hold when null
        int quickWidth = 0;                     // 0: parallelWidth("quickWidth", 6)
        int heavyWidth = 0;                     // 0: parallelWidth("heavyWidth", 5)
        // The self-check switches "devOldFinishWait" (wait at the gate after the last memo too)
        // and "devSlowWork" (seconds before every memo's work); the switches are read when unset.
        bool finishWait = false;
        double slowWorkSeconds = 0;
    };

    explicit Listener(Services services, QObject *parent = nullptr);
    ~Listener() override;

    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount);
    bool running() const { return m_running; }
    // Whether the Listener holds off idle sleep to work at full speed: from a run's start
    // until it ends or waits at the deep-pass gate. This is what the Listener asked for; the
    // bus may still have refused the lock.
    bool fullSpeed() const { return m_fullSpeed; }

    // Stops one memo's work now (the user's skip); false when it is not being worked on.
    bool skip(const QString &memoID);
    // Ends the run: work stops, nothing more is kept, the queued request is dropped.
    void stopRun();
    // Forgets every kept result (the user stopped the first build); nothing is written.
    void forgetAll();
    // Writes every kind now and waits for the writes (quit), the style profiles last.
    void saveAllNow();
    // The style store: the labels pass keeps each memo's profile in it, and the save of
    // everything writes its file after the kept results.
    void saveStylesWith(Styles &styles);
    // The app is quitting: saves as saveAllNow, then ends the run and waits for the work in
    // hand to stop, so no worker still runs while the process's statics are torn down.
    void endForQuit();

    const QMap<QString, QStringList> &keptLabels() const { return m_labels; }
    const QMap<QString, QList<Chapter>> &keptChapters() const { return m_chapters; }
    const QMap<QString, AnalysisResult> &keptAnalysis() const { return m_analysis; }
    const StemFile &keptStems() const { return m_stems; }
    const MelodyFile &keptMelody() const { return m_melody; }
    const ChordFile &keptChords() const { return m_chordFile; }
    const LyricsFile &keptLyrics() const { return m_lyrics; }
    const BestTakeFile &keptBestTakes() const { return m_bestTakes; }
    const FeatureFile &keptFeatures() const { return m_features; }
    int takesRevision() const { return m_takesRevision; }
    const GoodBitFile &keptGoodBits() const { return m_goodBits; }
    const JunkFile &keptJunk() const { return m_junk; }

    // ---- good bits and junk profiles ------------------------------------------------------
    // The heavy pass's keep: a fresh record of the bits found; the user's dismissals stay.
    void keepGoodBits(const QString &memoID, const std::vector<GoodBit> &bits);
    // The nothing check's keep.
    void keepJunkProfile(const QString &memoID, const JunkProfile &profile);
    // The user said the memo is a song: it never goes to "Probably nothing". Writes at once.
    void keepMemo(const QString &memoID);
    // An earlier stage could not read the memo's file: keep `file`, its size, date and
    // fingerprint as failedReadOf took them, so only other bytes are listened to again.
    void noteFailedRead(const QString &memoID, const JunkProfile &file);
    // Dismissals and their undo; nothing without a record. Written at once.
    void dismissGoodBit(double start, const QString &memoID);
    void setDismissedGoodBits(const QString &memoID, const std::vector<double> &times);
    // Reasons for kept bits stored without them; written at once when anything changed.
    void fillGoodBitReasons(const QString &memoID, const std::vector<GoodBit> &fresh);
    // The self-check's record: the given bits, nothing dismissed, nothing saved.
    void setGoodBitsForCheck(const QString &memoID, const std::vector<GoodBit> &bits);
    // The self-checks' and dev shots' heard words of every memo, in memory; nothing saved.
    void setHeardLinesForCheck(const QMap<QString, QList<HeardLine>> &memos);

    // What hearing the stems apart gave, as the stems-heard stage keeps it.
    struct StemsHeard
    {
        QStringList labels;
        QStringList shown;
        QStringList voice;      // per classifier window of the voice stem
        HeardAnalysis estimate; // key and tempo heard on the stems
    };
    // Keep steps of the supplied take and stems-heard stages; main thread, memo in hand.
    // Stems that could not be heard (none) still mark the record heard.
    void keepTake(const TakeMeasure &measure, const QString &memoID);
    void keepStemsHeard(const std::optional<StemsHeard> &heard, const QString &memoID);
    // What the stems heard change for the later stages of the same listen (labels, key and
    // tempo), as keepStemsHeard would leave them in the kept stores; runs on any thread.
    static void handOnStemsHeard(const std::optional<StemsHeard> &heard, ListenerJob &working);
    // The features stage's keep: replaces the memo's entry in the kept features.
    void keepFeatures(const MemoFeatures &features, const QString &memoID);

    // The user's "Not that" to the hook offered for a song named `songName`: kept with the
    // lyrics under the name, published like any change of lyrics and written at once.
    void rejectHook(const QString &hook, const QString &songName);
    // Hands a copy of the kept lyrics to the saves queue now, without the gathering wait.
    void saveLyricsNow();

    // The user's best-take stars: shown at once and written at once on the saves queue.
    void setBestTakeStars(const std::optional<QStringList> &starred, const std::optional<QStringList> &removed);
    // Replaces a memo's kept chapters (self-checks); the same chapters change nothing.
    void setChapters(const QString &memoID, const QList<Chapter> &chapters);
    const QSet<QString> &noRoomThisRun() const { return m_noRoomThisRun; }
    // Whether a memo's tempo should wait for its stems: a usable stem model, no skipped heavy
    // listen, and no split that failed here.
    bool tempoWaitsForStems(const QString &memoID) const;
    // Whether the memo's kept analysis has both a key and a tempo.
    bool hasKeyAndTempo(const QString &memoID) const;
    const QMap<QString, QStringList> &skips() const { return m_skips; }
    // Every skip recorded since the Listener was made, in order (read by the self-checks).
    struct SkipEntry
    {
        QString id;
        QString stage;
        QDateTime at;
    };
    const QList<SkipEntry> &skipLog() const { return m_skipLog; }
    // The memo the activity line names and the user may skip now: its id and title; nothing
    // outside a run, while no memo is named, or once the named memo was skipped.
    std::optional<std::pair<QString, QString>> skippableMemo() const;
    // The working progress, and the one last published (at most twice a second).
    const ListenProgress &progress() const { return m_raw; }
    const ListenProgress &shownProgress() const { return m_progress; }
    // The memos heard, published with the progress: the library but what the heavy pass has
    // still to hear. Empty before the first run and after a stop.
    const QSet<QString> &heardShown() const { return m_heardShown; }
    // The memos a made-up pass shows on the building wall: being heard, and heard.
    struct ShownWall
    {
        QSet<QString> hearing;
        QSet<QString> heard;
    };
    // The self-checks' made-up pass: the working and the published progress both take it;
    // observers hear of it only when it differs from what was published. A wall given with it
    // is shown until the next made-up pass or the next run; none leaves the wall to the work.
    void setProgressForChecks(const ListenProgress &progress, std::optional<ShownWall> wall = std::nullopt);
    const std::optional<ShownWall> &shownWall() const { return m_shownWall; }
    // The clock's milliseconds at the last 200 publishes of the progress, oldest first.
    const QList<qint64> &publishTimes() const { return m_publishTimes; }
    const ListenerActivity &activity() const { return m_activity; }
    bool paused() const { return m_paused; }
    int skipsAsked() const { return m_skipsAsked; }
    // The kind's revision: raised when its kept results changed, about once a second in a run.
    int revision(Kind kind) const { return m_revisions[int(kind)]; }
    // The user's skip: true when the memo's work stopped now; counted in skipsAsked.
    bool askToSkip(const QString &memoID);
    // Shows an activity through the one-second throttle, or at once.
    void setActivity(const ListenerActivity &activity);
    void setActivityNow(const ListenerActivity &activity);
    // Bumps the revision of every changed kind now.
    void publishNow();
    int analysisRevision() const { return m_analysisRevision; }
    bool finishedOnce() const { return m_finishedOnce; }
    bool quickFinished() const { return m_quickFinished; }
    // Whether the run had heavy-pass work to do; none before a run planned its work.
    std::optional<bool> foundHeavyWork() const { return m_foundHeavyWork; }
    bool loaded() const { return m_loaded; }
    bool savePending() const { return m_saveTimer != 0; }
    QSet<Kind> unsaved() const { return m_unsaved; }
    QList<QString> inHand() const;
    // A start that arrived during a run, merged with any earlier one.
    struct Pending
    {
        QList<Memo> memos;
        QString folder;
        std::optional<int> newCount;
    };
    const std::optional<Pending> &pending() const { return m_pending; }

    void loadKeptFiles();

signals:
    void keptChanged(Listener::Kind kind);
    void progressChanged();
    void activityChanged(const QString &line); // the listening pill's line
    void pausedChanged(bool paused);
    void skipsAskedChanged(int count);
    void finishedOnceChanged(bool finished);

private:
    enum class Stage { labels, chapters, keys, heavy, done };

    void runStage(Stage stage);
    void nextStage(Stage after);
    void endRun();
    // The end of a run's log: label, key and tempo, and chapter counts over `memos`.
    void logCounts(const QList<Memo> &memos) const;
    void labelsPass(bool moreFollows);
    void chaptersPass(bool moreFollows);
    void keysPass(bool moreFollows);
    void heavyPass();
    void startLoop(QList<Memo> memos, int width, bool moreFollows, std::function<std::any(const Memo &, const std::atomic<bool> &)> work,
                   std::function<void(const Memo &, std::any)> keep, std::function<void()> done,
                   std::function<QSet<QString>()> preferred = {}, bool longestFirst = false);

    // `failed`: the file as failedReadOf took it where the read failed, when it was taken.
    void keepLabels(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome, const JunkProfile *failed);
    void keepChapters(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome);
    void keepKeyAndTempo(const Memo &memo, const std::optional<AudioAnalysis::Estimate> &estimate, const JunkProfile *failed);
    void keepOriginalEstimate(const HeardAnalysis &heard, const QString &memoID);
    bool inHeavyHand(const QString &memoID) const;
    void keepSplit(const std::optional<StemRecord> &record, bool diskTrouble, const QString &memoID);
    void keepMelody(const std::vector<PitchNote> &notes, const QString &memoID);
    void keepChords(const MemoChords &chords, const QString &memoID);
    void keepWords(const QList<HeardLine> &lines, const QString &memoID);
    void noteSplitFraction(const QString &memoID, double fraction);
    void clearSplitFraction(const QString &memoID);
    void beginRun(const QList<Memo> &memos);
    void planRun(const QList<Memo> &runMemos);
    // The wall's heard memos and the progress at the start of a run of `plan`.
    void setProgressFromPlan(const ListenerPlan &plan, const QList<Memo> &runMemos);
    void showKeptProgress(const QList<Memo> &memos);
    // From the first run or check on, the app's quit ends the work in hand (endForQuit).
    void endAtQuit();
    void allIn();
    void markAllChanged();
    void gateWaitingChanged(const std::optional<QString> &reason);
    void setPaused(bool paused);
    void refreshActivityFromHands();
    void publishProgressSoon();
    void publishProgressNow();
    SleepHold &sleepHold() const;
    void holdFullSpeed();
    void releaseFullSpeed();
    void writeKind(Kind kind);
    std::function<void()> saveAction(Kind kind) const;
    void noteSkipped(const QString &memoID, const QString &stage);
    double musicStart(const Memo &memo) const;
    PlanInputs planInputs(const QList<Memo> &memos) const;
    // Forgets what was heard of each memo whose recording changed since (what its bytes hold,
    // or its length gone), so it is heard again: a file damaged since shows as damaged where it
    // is, and a good one back in its place counts again. A recording only written again with a
    // new date keeps all that was heard of it; one away or unreadable for now shows damaged
    // and keeps it too, until it reads again as it was heard. The files are read off the main
    // thread, on the check's own queue, while the run counts as running; the verdicts are
    // applied on the main thread in one step, and the run is planned after them (`then`). A
    // check stopped or quit before that changes nothing: the next start checks again.
    void checkChangedRecordings(const QList<Memo> &memos, std::function<void()> then);
    void applyLaunchCheck(const QList<Memo> &memos, const LaunchCheck &check);
    void cancelLaunchCheck();
    // The length a memo's recording was heard at, when it was kept; else its length now.
    std::optional<double> heardLength(const Memo &memo, const JunkProfile &heard) const;
    void keepWhatWasHeard(const QString &memoID, const SinceHeard &since);
    void forgetMemoResults(const QString &memoID);
    void writeGoodBitsNow();
    void writeJunkNow();

    void noteChanged(Kind kind);
    void scheduleSave(Kind kind);
    void saveUnsaved();
    Clock &clock() const;
    DeepPassGate &gate() const;
    ChapterScoresStore &chapterScores() const;
    int quickWidth() const;
    int heavyWidth() const;

    Services m_services;
    std::unique_ptr<SerialQueue> m_saves;
    std::unique_ptr<SerialQueue> m_checks; // the launch's check of the recordings heard

    QMap<QString, QStringList> m_labels;
    QMap<QString, QList<Chapter>> m_chapters;
    QMap<QString, AnalysisResult> m_analysis;
    QMap<QString, QStringList> m_skips;
    QList<SkipEntry> m_skipLog;
    StemFile m_stems;
    MelodyFile m_melody;
    ChordFile m_chordFile;
    LyricsFile m_lyrics;
    BestTakeFile m_bestTakes;
    FeatureFile m_features;
    int m_takesRevision = 0;
    GoodBitFile m_goodBits;
    JunkFile m_junk;
    QSet<QString> m_noRoomThisRun;
    QSet<QString> m_heavyHands;
    struct Hand
    {
        QString title;
        bool splitting = false;
    };
    QMap<QString, Hand> m_hands; // ordered by memo id
    ListenerActivity m_activity;
    std::optional<ListenerActivity> m_nextActivity;
    qint64 m_activityShownMs = std::numeric_limits<qint32>::min();
    quint64 m_activityTimer = 0;
    ListenProgress m_progress;
    qint64 m_lastPublishedMs = std::numeric_limits<qint32>::min();
    QList<qint64> m_publishTimes;
    quint64 m_publishTimer = 0;
    QSet<Kind> m_changed;
    std::array<int, 11> m_revisions{};
    qint64 m_lastShownMs = std::numeric_limits<qint32>::min();
    quint64 m_showTimer = 0;
    quint64 m_doneTimer = 0;
    bool m_paused = false;
    int m_skipsAsked = 0;
    QMap<QString, double> m_splitFractions;
    bool m_stemModelAtHand = false;
    bool m_awaitingModel = false;
    // The progress shows the kept results' guess of a first plan still waiting (its splits
    // counted as if the stem model were in), until the real plan replaces it.
    bool m_earlyFigures = false;
    quint64 m_startGeneration = 0;
    quint64 m_checkGeneration = 0;
    bool m_checking = false;                      // a launch's check is reading the files
    std::shared_ptr<std::atomic<bool>> m_checkStop; // set to give that check up
    bool m_gathering = false;                     // changes gathered into one publish
    QSet<Kind> m_unsaved;
    quint64 m_saveTimer = 0;
    QPointer<Styles> m_styles; // its owner may go first

    bool m_loaded = false;
    bool m_quitHooked = false;
    bool m_running = false;
    bool m_fullSpeed = false;
    QDateTime m_stageBegan; // on the evaluation clock's clock, for its stage totals
    bool m_finishedOnce = false;
    bool m_quickFinished = false;
    std::optional<bool> m_foundHeavyWork;
    int m_analysisRevision = 0;
    ListenProgress m_raw;
    std::optional<ShownWall> m_shownWall;
    QSet<QString> m_heardRaw;
    QSet<QString> m_heardShown;
    std::optional<Pending> m_pending;
    ListenerPlan m_plan;
    QSet<QString> m_skippedNow;
    std::unique_ptr<ListeningJobLoop> m_loop;
    qint64 m_passStartMs = 0;
    int m_failed = 0;
    int m_fallback = 0;
    int m_keysSkipped = 0;
    int m_heavyEnded = 0;
};

inline size_t qHash(Listener::Kind kind, size_t seed = 0) { return ::qHash(int(kind), seed); }

} // namespace vellory
