#include "analysis/listening/listener.h"

#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/listener_host.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/listening_job_loop.h"
#include "analysis/listening/locked_ids.h"
#include "analysis/listening/parallel_width.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/chapters.h"
#include "platform/clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/serial_queue.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace vellory {

namespace {

// Changes are gathered this long before they are written.
constexpr qint64 kSaveGatherMs = 4000;
const char kSkippedFile[] = "skipped.json";
const char kAnalysisFile[] = "analysis.json";
// Labels that leave nothing for key and tempo to find.
const QStringList &skipKeysLabels()
{
    static const QStringList labels{QStringLiteral("Talking"), QStringLiteral("Perc"), QStringLiteral("Not sure")};
    return labels;
}

} // namespace

QuickEngines QuickEngines::real()
{
    QuickEngines engines;
    engines.label = [](const Memo &memo, const std::atomic<bool> &stop) {
        return SoundLabeler::listen(memo.url, memo.duration, &stop);
    };
    engines.keyAndTempo = [](const Memo &memo, double start, const std::atomic<bool> &stop) {
        return stop.load() ? std::nullopt : AudioAnalysis::estimateFromFile(memo.url, start);
    };
    return engines;
}

Listener::Listener(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_saves(std::make_unique<SerialQueue>(QStringLiteral(".saves")))
{
    Q_ASSERT(m_services.host);
}

Listener::~Listener()
{
    m_running = false;
    if (m_loop) {
        disconnect(m_loop.get(), nullptr, this, nullptr);
        m_loop->cancel();
    }
    m_loop.reset();
    if (m_saveTimer)
        clock().cancel(m_saveTimer);
}

Clock &Listener::clock() const { return m_services.clock ? *m_services.clock : Clock::shared(); }
DeepPassGate &Listener::gate() const { return m_services.gate ? *m_services.gate : DeepPassGate::shared(); }
ChapterScoresStore &Listener::chapterScores() const
{
    return m_services.chapterScores ? *m_services.chapterScores : ChapterScoresStore::shared();
}
int Listener::quickWidth() const { return m_services.quickWidth > 0 ? m_services.quickWidth : parallelWidth("quickWidth", 6); }
int Listener::heavyWidth() const { return m_services.heavyWidth > 0 ? m_services.heavyWidth : parallelWidth("heavyWidth", 5); }

QList<QString> Listener::inHand() const { return m_loop ? m_loop->inHand() : QList<QString>(); }

void Listener::loadKeptFiles()
{
    if (m_loaded)
        return;
    m_labels = LabelStore::load();
    // Undecodable files are set aside, so the next save cannot overwrite what the user had.
    m_chapters = loadStateFile<QMap<QString, QList<Chapter>>>(QString::fromLatin1(kChaptersFileName)).value_or(QMap<QString, QList<Chapter>>());
    m_analysis = loadStateFile<AudioAnalysis::KeptMap>(QString::fromLatin1(kAnalysisFile)).value_or(AudioAnalysis::KeptMap());
    m_skips = loadStateFile<QMap<QString, QStringList>>(QString::fromLatin1(kSkippedFile)).value_or(QMap<QString, QStringList>());
    ++m_analysisRevision;
    m_loaded = true;
    for (Kind kind : {Kind::labels, Kind::chapters, Kind::analysis})
        emit keptChanged(kind);
}

PlanInputs Listener::planInputs(const QList<Memo> &memos) const
{
    PlanInputs in;
    in.labels = m_labels;
    for (auto it = m_chapters.cbegin(); it != m_chapters.cend(); ++it)
        in.chapters.insert(it.key());
    for (auto it = m_analysis.cbegin(); it != m_analysis.cend(); ++it)
        if (it->original)
            in.withOriginal.insert(it.key());
    in.skips = m_skips;
    // The heavy stages other than those supplied as seams are not wired here yet: without
    // a stem model nothing is split, and kinds without a keeper count as kept.
    in.stemModelAtHand = false;
    in.splitIsDone = [](const Memo &) { return false; };
    const ListeningStages &stages = m_services.stages;
    for (const Memo &memo : memos) {
        if (!stages.features)
            in.features.insert(memo.id);
        if (!stages.goodBits)
            in.goodBitVersions[memo.id] = 1;
        if (!stages.nothingCheck)
            in.junkHeld[memo.id] = true;
    }
    return in;
}

void Listener::start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount)
{
    Q_ASSERT(isMainThread());
    if (m_running) {
        if (!m_pending) {
            m_pending = Pending{memos, folder, newCount};
        } else {
            QSet<QString> ids;
            for (const Memo &m : m_pending->memos)
                ids.insert(m.id);
            for (const Memo &m : memos)
                if (!ids.contains(m.id)) {
                    ids.insert(m.id);
                    m_pending->memos.append(m);
                }
            m_pending->folder = folder;
            m_pending->newCount = (m_pending->newCount && newCount) ? std::optional<int>(*m_pending->newCount + *newCount)
                                                                    : std::nullopt;
        }
        return;
    }
    const QList<Memo> runMemos = memosToListenTo(memos);
    loadKeptFiles();
    m_plan = makeListenerPlan(runMemos, planInputs(runMemos));
    if (!m_foundHeavyWork)
        m_foundHeavyWork = !m_plan.heavy.isEmpty();
    appLogger().log("%{public}s", planLogLine(int(m_labels.size()), m_plan, quickWidth(), heavyWidth()));

    ListenerHost &host = *m_services.host;
    const int library = std::max(int(runMemos.size()), host.libraryCount());
    if (m_plan.unlabelled.isEmpty() && m_plan.needChapters.isEmpty() && m_plan.needQuick.isEmpty()
        && m_plan.heavy.isEmpty()) {
        m_raw.library = library;
        emit progressChanged();
        if (!m_finishedOnce) {
            m_finishedOnce = true;
            emit finishedOnceChanged(true);
        }
        m_quickFinished = true;
        host.onFinished();
        return;
    }

    if (!m_quitHooked && QCoreApplication::instance()) {
        m_quitHooked = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Listener::saveAllNow);
    }
    QSet<QString> toHear;
    for (const QList<Memo> *list : {&m_plan.heavy, &m_plan.unlabelled, &m_plan.needChapters, &m_plan.needQuick})
        for (const Memo &m : *list)
            toHear.insert(m.id);
    m_raw = ListenProgress{};
    m_raw.phase = (m_plan.unlabelled.isEmpty() && m_plan.needQuick.isEmpty() && m_plan.needChapters.isEmpty())
                      ? ListenProgress::Phase::Heavy
                      : ListenProgress::Phase::Quick;
    m_raw.total = int(toHear.size());
    m_raw.soundsTotal = int(m_plan.unlabelled.size());
    m_raw.keysTotal = int(m_plan.needQuick.size());
    m_raw.heavyTotal = int(m_plan.heavy.size());
    m_raw.library = library;
    emit progressChanged();

    QPointer<Listener> self(this);
    gate().onWaiting = [self](const std::optional<QString> &reason) {
        if (self)
            emit self->activityChanged(reason ? QStringLiteral("Waiting: ") + *reason : QString());
    };
    m_running = true;
    QMetaObject::invokeMethod(this, [this] { runStage(Stage::labels); }, Qt::QueuedConnection);
}

void Listener::runStage(Stage stage)
{
    if (!m_running)
        return;
    const bool heavyFollows = !m_plan.heavy.isEmpty();
    switch (stage) {
    case Stage::labels:
        if (m_plan.unlabelled.isEmpty())
            return nextStage(stage);
        return labelsPass(!m_plan.needChapters.isEmpty() || !m_plan.needQuick.isEmpty() || heavyFollows);
    case Stage::chapters:
        if (m_plan.needChapters.isEmpty())
            return nextStage(stage);
        return chaptersPass(!m_plan.needQuick.isEmpty() || heavyFollows);
    case Stage::keys:
        if (m_plan.needQuick.isEmpty())
            return nextStage(stage);
        return keysPass(heavyFollows);
    case Stage::heavy:
        m_quickFinished = true;
        m_services.host->onQuickFinished();
        if (!m_running)
            return;
        if (m_plan.heavy.isEmpty())
            return nextStage(stage);
        m_raw.phase = ListenProgress::Phase::Heavy;
        m_raw.update();
        emit progressChanged();
        return heavyPass();
    case Stage::done:
        return endRun();
    }
}

void Listener::nextStage(Stage after)
{
    runStage(Stage(int(after) + 1));
}

void Listener::startLoop(QList<Memo> memos, int width, bool moreFollows,
                         std::function<std::any(const Memo &, const std::atomic<bool> &)> work,
                         std::function<void(const Memo &, std::any)> keep, std::function<void()> done,
                         std::function<QSet<QString>()> preferred)
{
    ListeningJobLoop::Options options;
    options.width = width;
    options.moreFollows = moreFollows;
    options.finishWait = m_services.finishWait;
    options.gate = &gate();
    options.preferred = std::move(preferred);
    m_loop = std::make_unique<ListeningJobLoop>(std::move(memos), options, std::move(work), std::move(keep));
    connect(m_loop.get(), &ListeningJobLoop::memoStarted, this, [this](const Memo &memo) {
        emit activityChanged(memo.title);
    });
    connect(m_loop.get(), &ListeningJobLoop::finished, this, [this, done = std::move(done)] {
        // The loop is destroyed from the event loop, after its own signal has returned.
        if (ListeningJobLoop *loop = m_loop.release())
            loop->deleteLater();
        if (m_running)
            done();
    });
    m_passStartMs = clock().elapsedMs();
    m_loop->start();
}

void Listener::labelsPass(bool moreFollows)
{
    m_failed = m_fallback = 0;
    const int count = int(m_plan.unlabelled.size());
    auto label = m_services.engines.label;
    startLoop(
        m_plan.unlabelled, quickWidth(), moreFollows,
        [label](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            if (std::optional<SoundLabeler::Outcome> outcome = label(memo, stop))
                return *outcome;
            return {};
        },
        [this](const Memo &memo, std::any result) {
            keepLabels(memo, result.has_value() ? std::optional(std::any_cast<SoundLabeler::Outcome>(result)) : std::nullopt);
        },
        [this, count] {
            const double seconds = double(clock().elapsedMs() - m_passStartMs) / 1000;
            appLogger().log("Listening finished. listened: %{public}ld failed: %{public}ld seconds: %{public}.1f used "
                            "fallback: %{public}ld",
                            count - m_failed, m_failed, seconds, m_fallback);
            nextStage(Stage::labels);
        });
}

void Listener::chaptersPass(bool moreFollows)
{
    m_failed = 0;
    const int count = int(m_plan.needChapters.size());
    auto label = m_services.engines.label;
    startLoop(
        m_plan.needChapters, quickWidth(), moreFollows,
        [label](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            if (std::optional<SoundLabeler::Outcome> outcome = label(memo, stop))
                return *outcome;
            return {};
        },
        [this](const Memo &memo, std::any result) {
            keepChapters(memo, result.has_value() ? std::optional(std::any_cast<SoundLabeler::Outcome>(result)) : std::nullopt);
        },
        [this, count] {
            const double seconds = double(clock().elapsedMs() - m_passStartMs) / 1000;
            appLogger().log("Chapters finished. long memos: %{public}ld failed: %{public}ld seconds: %{public}.1f", count,
                            m_failed, seconds);
            nextStage(Stage::chapters);
        });
}

void Listener::keysPass(bool moreFollows)
{
    m_failed = m_keysSkipped = 0;
    const qint64 startMs = clock().elapsedMs();
    QList<Memo> toEstimate;
    QMap<QString, double> starts;
    for (const Memo &memo : m_plan.needQuick) {
        const QStringList labels = m_labels.value(memo.id);
        const bool nothingToFind = !labels.isEmpty() && std::all_of(labels.cbegin(), labels.cend(), [](const QString &l) {
            return skipKeysLabels().contains(l);
        });
        if (nothingToFind) {
            keepOriginalEstimate(HeardAnalysis{}, memo.id);
            ++m_raw.keysDone;
            ++m_keysSkipped;
        } else {
            starts[memo.id] = musicStart(memo);
            toEstimate.append(memo);
        }
    }
    m_raw.update();
    emit progressChanged();
    const int count = int(m_plan.needQuick.size());
    auto estimate = m_services.engines.keyAndTempo;
    startLoop(
        toEstimate, quickWidth(), moreFollows,
        [estimate, starts](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            if (std::optional<AudioAnalysis::Estimate> e = estimate(memo, starts.value(memo.id), stop))
                return *e;
            return {};
        },
        [this](const Memo &memo, std::any result) {
            keepKeyAndTempo(memo, result.has_value() ? std::optional(std::any_cast<AudioAnalysis::Estimate>(result))
                                                     : std::nullopt);
        },
        [this, count, startMs] {
            const double seconds = double(clock().elapsedMs() - startMs) / 1000;
            appLogger().log("Keys and tempos finished. memos: %{public}ld skipped: %{public}ld failed: %{public}ld "
                            "seconds: %{public}.1f",
                            count, m_keysSkipped, m_failed, seconds);
            nextStage(Stage::keys);
        });
}

void Listener::heavyPass()
{
    const QList<Memo> ordered = m_services.host->heavyOrder(m_plan.heavy);
    QMap<QString, ListenerJob> jobs;
    double audio = 0;
    for (const Memo &memo : ordered) {
        ListenerJob job;
        job.memo = memo;
        const QString &id = memo.id;
        job.split = m_plan.split.contains(id);
        job.splitDone = m_plan.splitDone.contains(id);
        job.heard = m_plan.heard.contains(id);
        job.features = m_plan.features.contains(id);
        job.melody = m_plan.melody.contains(id);
        job.chords = m_plan.chords.contains(id);
        job.lyrics = m_plan.lyrics.contains(id);
        job.takes = m_plan.takes.contains(id);
        job.bits = m_plan.bits.contains(id);
        job.junk = m_plan.junk.contains(id);
        job.start = musicStart(memo);
        job.chapters = m_chapters.value(id);
        job.labels = m_labels.value(id);
        if (const auto it = m_analysis.constFind(id); it != m_analysis.cend()) {
            job.key = it->key;
            job.bpm = it->bpm;
        }
        jobs.insert(id, job);
        audio += memo.duration.value_or(0);
    }
    m_heavyEnded = 0;
    const ListeningStages stages = m_services.stages;
    const qint64 startMs = clock().elapsedMs();
    const int count = int(ordered.size());
    startLoop(
        ordered, heavyWidth(), false,
        [jobs, stages](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            const ListenerJob job = jobs.value(memo.id);
            std::vector<ListeningStage::KeepStep> keeps;
            const std::pair<bool, ListeningStage *> order[] = {
                {job.junk, stages.nothingCheck.get()}, {job.heard, stages.stemsHeard.get()},
                {job.features, stages.features.get()}, {job.takes, stages.take.get()},
                {job.bits, stages.goodBits.get()}};
            for (const auto &[wanted, stage] : order) {
                if (stop.load())
                    return {};
                if (wanted && stage)
                    if (ListeningStage::KeepStep keep = stage->run(job, stop))
                        keeps.push_back(std::move(keep));
            }
            return keeps;
        },
        [this, count](const Memo &memo, std::any result) {
            if (m_skippedNow.remove(memo.id))
                noteSkipped(memo.id, QStringLiteral("heavy listen"));
            else if (result.has_value())
                for (const ListeningStage::KeepStep &keep : std::any_cast<std::vector<ListeningStage::KeepStep>>(result))
                    keep();
            ++m_raw.heavyDone;
            m_raw.update();
            emit progressChanged();
            if (++m_heavyEnded % 30 == 0 && m_heavyEnded < count)
                m_services.host->onHeavyProgress();
        },
        [this, count, audio, startMs] {
            const double seconds = double(clock().elapsedMs() - startMs) / 1000;
            appLogger().log("Heavy listen finished. memos: %{public}ld audio: %{public}.1f min seconds: %{public}.1f "
                            "speed: %{public}.1fx",
                            count, audio / 60, seconds, audio / std::max(seconds, 0.001));
            nextStage(Stage::heavy);
        },
        [] { return LockedIDs::shared().copy(); });
}

void Listener::endRun()
{
    m_running = false;
    saveUnsaved();
    if (!m_finishedOnce) {
        m_finishedOnce = true;
        emit finishedOnceChanged(true);
    }
    m_services.host->onFinished();
    if (m_running)
        return; // the app model started a new run from onFinished
    if (m_pending) {
        const Pending pending = *std::exchange(m_pending, std::nullopt);
        start(pending.memos, pending.folder, pending.newCount);
        if (m_running)
            return;
    }
    m_raw.phase = ListenProgress::Phase::Done;
    m_raw.update();
    emit progressChanged();
    emit activityChanged(QString());
    m_services.host->announce(QStringLiteral("All in."));
}

bool Listener::skip(const QString &memoID)
{
    if (!m_loop || !m_loop->inHand().contains(memoID))
        return false;
    m_skippedNow.insert(memoID);
    return m_loop->skip(memoID);
}

void Listener::stopRun()
{
    m_running = false;
    if (m_loop) {
        disconnect(m_loop.get(), nullptr, this, nullptr);
        m_loop->cancel();
        if (ListeningJobLoop *loop = m_loop.release())
            loop->deleteLater();
    }
    m_pending.reset();
    m_skippedNow.clear();
    gate().onWaiting = nullptr;
}

void Listener::keepLabels(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome)
{
    m_services.host->onListened(memo.id, QStringLiteral("sounds"));
    if (m_skippedNow.remove(memo.id)) {
        m_labels[memo.id] = QStringList{QStringLiteral("Not sure")};
        noteSkipped(memo.id, QStringLiteral("sounds"));
    } else if (outcome) {
        m_labels[memo.id] = outcome->labels;
        if (outcome->chapters) {
            m_chapters[memo.id] = *outcome->chapters;
            noteChanged(Kind::chapters);
            scheduleSave(Kind::chapters);
        }
        if (outcome->windows)
            chapterScores().set(*outcome->windows, memo.id);
        if (outcome->usedFallback)
            ++m_fallback;
    } else {
        m_labels[memo.id] = QStringList{QStringLiteral("Not sure")};
        ++m_failed;
    }
    noteChanged(Kind::labels);
    scheduleSave(Kind::labels);
    ++m_raw.soundsDone;
    m_raw.update();
    emit progressChanged();
}

void Listener::keepChapters(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome)
{
    if (m_skippedNow.remove(memo.id))
        noteSkipped(memo.id, QStringLiteral("chapters"));
    m_chapters[memo.id] = outcome && outcome->chapters ? *outcome->chapters : QList<Chapter>();
    noteChanged(Kind::chapters);
    if (!outcome)
        ++m_failed;
    else if (outcome->windows)
        chapterScores().set(*outcome->windows, memo.id);
    scheduleSave(Kind::chapters);
}

void Listener::keepKeyAndTempo(const Memo &memo, const std::optional<AudioAnalysis::Estimate> &estimate)
{
    keepOriginalEstimate(estimate ? HeardAnalysis::fromEstimate(*estimate) : HeardAnalysis{}, memo.id);
    if (m_skippedNow.remove(memo.id))
        noteSkipped(memo.id, QStringLiteral("key and tempo"));
    else if (!estimate)
        ++m_failed;
    ++m_raw.keysDone;
    m_raw.update();
    emit progressChanged();
}

void Listener::keepOriginalEstimate(const HeardAnalysis &heard, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("key and tempo"));
    AnalysisResult result = m_analysis.value(memoID);
    result.original = heard;
    result.settle(m_plan.split.contains(memoID) || m_plan.splitDone.contains(memoID));
    m_analysis[memoID] = result;
    ++m_analysisRevision;
    noteChanged(Kind::analysis);
    scheduleSave(Kind::analysis);
}

void Listener::noteSkipped(const QString &memoID, const QString &stage)
{
    QStringList &stages = m_skips[memoID];
    if (!stages.contains(stage))
        stages.append(stage);
    const QMap<QString, QStringList> skips = m_skips;
    m_saves->async([skips] { saveStateFile(skips, QString::fromLatin1(kSkippedFile)); });
    if (stage == QLatin1String("heavy listen") && m_analysis.contains(memoID)) {
        m_analysis[memoID].settle(false);
        ++m_analysisRevision;
        noteChanged(Kind::analysis);
        scheduleSave(Kind::analysis);
    }
}

double Listener::musicStart(const Memo &memo) const
{
    for (const Chapter &chapter : m_chapters.value(memo.id))
        if (chapter.label != QLatin1String("Talking") && chapter.label != QLatin1String("Quiet") && !chapter.isSoft())
            return chapter.start;
    return 0;
}

void Listener::noteChanged(Kind kind)
{
    emit keptChanged(kind);
}

void Listener::scheduleSave(Kind kind)
{
    m_unsaved.insert(kind);
    if (m_saveTimer)
        return;
    m_saveTimer = clock().schedule(kSaveGatherMs, [this] {
        m_saveTimer = 0;
        saveUnsaved();
    }, this);
}

void Listener::saveUnsaved()
{
    if (m_saveTimer) {
        clock().cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    const QSet<Kind> kinds = std::exchange(m_unsaved, {});
    if (kinds.contains(Kind::labels)) {
        const QMap<QString, QStringList> labels = m_labels;
        m_saves->async([labels] { LabelStore::save(labels); });
    }
    if (kinds.contains(Kind::chapters)) {
        const QMap<QString, QList<Chapter>> chapters = m_chapters;
        m_saves->async([chapters] { Chapters::save(chapters); });
    }
    if (kinds.contains(Kind::analysis)) {
        const AudioAnalysis::KeptMap analysis = m_analysis;
        m_saves->async([analysis] { AudioAnalysis::save(analysis); });
    }
}

void Listener::saveAllNow()
{
    saveUnsaved();
    // Window scores kept in the last moments before quitting are written too.
    chapterScores().save();
    m_saves->waitForIdle();
}

void Listener::forgetAll()
{
    if (m_saveTimer) {
        clock().cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    m_unsaved.clear();
    m_saves->waitForIdle();
    m_labels.clear();
    m_chapters.clear();
    m_analysis.clear();
    m_skips.clear();
    m_loaded = false;
    if (m_finishedOnce) {
        m_finishedOnce = false;
        emit finishedOnceChanged(false);
    }
    m_quickFinished = false;
    m_foundHeavyWork.reset();
    ++m_analysisRevision;
    for (Kind kind : {Kind::labels, Kind::chapters, Kind::analysis})
        emit keptChanged(kind);
}

} // namespace vellory
