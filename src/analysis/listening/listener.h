#pragma once
#include "analysis/features/analysis_result.h"
#include "analysis/listening/listen_progress.h"
#include "analysis/listening/listener_plan.h"
#include "analysis/listening/listening_stage.h"
#include "analysis/listening/sound_labeler.h"
#include "analysis/stems/chapter.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <any>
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
class Listener : public QObject
{
    Q_OBJECT
public:
    enum class Kind { labels, chapters, analysis, stems, melody, chords, lyrics, takes, bits, features, junk };

    struct Services
    {
        ListenerHost *host = nullptr; // required
        QuickEngines engines = QuickEngines::real();
        ListeningStages stages;
        Clock *clock = nullptr;                 // the shared clock when null
        DeepPassGate *gate = nullptr;           // the shared gate when null
        ChapterScoresStore *chapterScores = nullptr; // the shared store when null
        int quickWidth = 0;                     // 0: parallelWidth("quickWidth", 6)
        int heavyWidth = 0;                     // 0: parallelWidth("heavyWidth", 5)
        bool finishWait = false;                // the self-check switch that waits after the last memo
    };

    explicit Listener(Services services, QObject *parent = nullptr);
    ~Listener() override;

    void start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount);
    bool running() const { return m_running; }

    // Stops one memo's work now (the user's skip); false when it is not being worked on.
    bool skip(const QString &memoID);
    // Ends the run: work stops, nothing more is kept, the queued request is dropped.
    void stopRun();
    // Forgets every kept result (the user stopped the first build); nothing is written.
    void forgetAll();
    // Writes every unsaved kind now and waits for the writes (quit).
    void saveAllNow();

    const QMap<QString, QStringList> &keptLabels() const { return m_labels; }
    const QMap<QString, QList<Chapter>> &keptChapters() const { return m_chapters; }
    const QMap<QString, AnalysisResult> &keptAnalysis() const { return m_analysis; }
    const QMap<QString, QStringList> &skips() const { return m_skips; }
    const ListenProgress &progress() const { return m_raw; }
    int analysisRevision() const { return m_analysisRevision; }
    bool finishedOnce() const { return m_finishedOnce; }
    bool quickFinished() const { return m_quickFinished; }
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
    void activityChanged(const QString &title);
    void finishedOnceChanged(bool finished);

private:
    enum class Stage { labels, chapters, keys, heavy, done };

    void runStage(Stage stage);
    void nextStage(Stage after);
    void endRun();
    void labelsPass(bool moreFollows);
    void chaptersPass(bool moreFollows);
    void keysPass(bool moreFollows);
    void heavyPass();
    void startLoop(QList<Memo> memos, int width, bool moreFollows, std::function<std::any(const Memo &, const std::atomic<bool> &)> work,
                   std::function<void(const Memo &, std::any)> keep, std::function<void()> done,
                   std::function<QSet<QString>()> preferred = {});

    void keepLabels(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome);
    void keepChapters(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome);
    void keepKeyAndTempo(const Memo &memo, const std::optional<AudioAnalysis::Estimate> &estimate);
    void keepOriginalEstimate(const HeardAnalysis &heard, const QString &memoID);
    void noteSkipped(const QString &memoID, const QString &stage);
    double musicStart(const Memo &memo) const;
    PlanInputs planInputs(const QList<Memo> &memos) const;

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

    QMap<QString, QStringList> m_labels;
    QMap<QString, QList<Chapter>> m_chapters;
    QMap<QString, AnalysisResult> m_analysis;
    QMap<QString, QStringList> m_skips;
    QSet<Kind> m_unsaved;
    quint64 m_saveTimer = 0;

    bool m_loaded = false;
    bool m_quitHooked = false;
    bool m_running = false;
    bool m_finishedOnce = false;
    bool m_quickFinished = false;
    std::optional<bool> m_foundHeavyWork;
    int m_analysisRevision = 0;
    ListenProgress m_raw;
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
