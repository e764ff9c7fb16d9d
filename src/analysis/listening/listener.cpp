/*
 * Plans and runs the listening of a list of memos: sound labels, then chapters, then key and
 * tempo, then the heavy pass, with one ListeningJobLoop at a time. start leads through beginRun
 * and planRun to runStage, and each pass ends in nextStage until endRun. Results come back through
 * the keep methods, which change the kept maps and mark the kind twice, with noteChanged for the
 * redraw and scheduleSave for the disk. Progress is gathered in m_raw and copied to m_progress at
 * a limited rate. Queued callbacks look at m_running, so clearing it ends the chain of stages.
 */
#include "analysis/listening/listener.h"

#include "analysis/listening/deep_pass_gate.h"
#include "analysis/listening/heard_file_check.h"
#include "analysis/listening/heavy_listen.h"
#include "analysis/listening/label_store.h"
#include "analysis/listening/listener_host.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/listening_job_loop.h"
#include "analysis/listening/locked_ids.h"
#include "analysis/listening/speech_transcription.h"
#include "analysis/listening/styles.h"
#include "analysis/parallel_width.h"
#include "analysis/stems/chapter_scores_store.h"
#include "analysis/stems/chapters.h"
#include "analysis/stems/stem_model.h"
#include "platform/sort_press_timeline.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/logger.h"
#include "platform/main_thread.h"
#include "platform/serial_queue.h"
#include "platform/system_state.h"
#include "platform/work_pool.h"
#include "store/state_file.h"

#include <QCoreApplication>
#include <cmath>
#include <QPointer>
#include <mutex>
#include <QThreadPool>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <chrono>
#include <thread>

namespace vellory {

namespace {

bool planHasWork(const ListenerPlan &plan)
{
    return !plan.unlabelled.isEmpty() || !plan.needChapters.isEmpty() || !plan.needQuick.isEmpty() || !plan.heavy.isEmpty();
}

// The wall's heard memos: every memo of the library but those the heavy pass still has to hear,
// so the squares and the heard count move together.
QSet<QString> heardBeforePlan(const ListenerPlan &plan, const QList<Memo> &runMemos, ListenerHost &host)
{
    QSet<QString> heard;
    // A host that has no library list leaves the run's own memos to stand for it. Of 10 library
    // memos with 3 in plan.heavy, 7 come back as heard. A memo that only waits for labels or
    // chapters counts as heard here.
    if (const std::optional<QStringList> ids = host.libraryIDs())
        heard = QSet<QString>(ids->cbegin(), ids->cend());
    else
        for (const Memo &m : runMemos)
            heard.insert(m.id);
    for (const Memo &m : plan.heavy)
        heard.remove(m.id);
    return heard;
}

// A memo's working buffers are freed as its listen ends, but the allocator keeps their pages
// in its per-thread pools, scattered among what is still in use: give them back, so the
// process's memory follows the work in hand rather than everything listened to so far.
void returnFreedPages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Every thread that allocates gets a pool of its own, up to eight per processor, and the short
// lived threads of each memo's listen pass through many of them: each pool keeps the peak of
// the work it once held, so the process grew with the listen's length. A few pools shared by
// all threads hold about what the work in hand needs (measured at half the resident memory of
// the whole listen, and no slower).
void shareFewAllocatorPools()
{
#if defined(__GLIBC__)
    // The static makes the call happen once per process, however many listeners are made. The
    // limit holds for pools made from then on, so the constructor calls this before it queues any
    // work.
    static const bool set = mallopt(M_ARENA_MAX, 2) == 1;
    Q_UNUSED(set);
#endif
}

// The heavy pass's jobs, made before it starts; any thread takes one out as its memo starts.
struct WaitingJobs
{
    std::mutex lock;
    QMap<QString, ListenerJob> jobs;
    ListenerJob take(const QString &id)
    {
        // Several workers start memos at the same time, and taking an entry changes the map for
        // all of them. An id that is not waiting yields a default job with nothing to do set by
        // the plan.
        std::lock_guard guard(lock);
        return jobs.take(id);
    }
};

// The file a read failed on, as failedReadOf takes it, read on the worker that failed; none
// for a stopped read.
std::any failedReadHere(const Memo &memo, const std::atomic<bool> &stop)
{
    // A read that was told to stop comes back empty just like a broken one. Without this check a
    // skipped memo would be recorded as a file that cannot be read.
    if (stop.load())
        return {};
    return failedReadOf(memo.url);
}

// Changes are gathered this long before they are written.
constexpr qint64 kSaveGatherMs = 4000;
// Redraws of kept results during a run: at most about once a second, the first soon.
constexpr qint64 kShowGapMs = 1000;
constexpr qint64 kFirstShowMs = 50;
// Progress is published at most about twice a second, however many memos end in between.
constexpr qint64 kProgressGapMs = 500;
constexpr qsizetype kKeptPublishTimes = 200;
constexpr qint64 kActivityGapMs = 1000;
// How long a finished run's full bar stays before it falls back to idle.
constexpr qint64 kDoneShownMs = 1500;

// Compares the fields one by one to decide whether publishProgressNow has something to tell. A
// field added to ListenProgress has to be added here too, or a change in that field alone would
// never be published.
bool progressEqual(const ListenProgress &a, const ListenProgress &b)
{
    return a.phase == b.phase && a.done == b.done && a.total == b.total && a.soundsDone == b.soundsDone
           && a.soundsTotal == b.soundsTotal && a.keysDone == b.keysDone && a.keysTotal == b.keysTotal
           && a.heavyDone == b.heavyDone && a.heavyTotal == b.heavyTotal && a.library == b.library
           && a.fraction == b.fraction && a.quickFraction == b.quickFraction && a.heavyPartial == b.heavyPartial;
}
const char kSkippedFile[] = "skipped.json";
const char kAnalysisFile[] = "analysis.json";
const char kMelodyFile[] = "melody.json";
const char kChordsFile[] = "chords.json";
const char kFeaturesFile[] = "features.json";
// Labels that leave nothing for key and tempo to find.
const QStringList &skipKeysLabels()
{
    static const QStringList labels{QStringLiteral("Talking"), QStringLiteral("Perc"), QStringLiteral("Not sure")};
    return labels;
}

} // namespace

// The engines are plain functions, so the passes work the same with others put in their place.
// Both give an empty optional when a read fails and also when it is stopped; the passes tell the
// two apart by the stop flag and by m_skippedNow.
QuickEngines QuickEngines::real()
{
    QuickEngines engines;
    engines.label = [](const Memo &memo, const std::atomic<bool> &stop) {
        return SoundLabeler::listen(memo.url, memo.duration, &stop);
    };
    engines.keyAndTempo = [](const Memo &memo, double start, const std::atomic<bool> &stop) {
        return AudioAnalysis::estimateFromFile(memo.url, start, &stop);
    };
    return engines;
}

bool listenerOldFinishWait()
{
    // The static is filled on the first call, so a change of the switch counts only from the next
    // launch.
    static const bool oldFinishWait = Defaults::shared().switchOn(QStringLiteral("devOldFinishWait"));
    return oldFinishWait;
}

Listener::Listener(Services services, QObject *parent)
    : QObject(parent), m_services(std::move(services)), m_saves(std::make_unique<SerialQueue>(QStringLiteral(".saves"))),
      m_checks(std::make_unique<SerialQueue>(QStringLiteral(".launch check")))
{
    Q_ASSERT(m_services.host && m_services.clock);
    shareFewAllocatorPools();
    // The self-check switches, read once per process (and only by the self-check build).
    static const double slowWork = Defaults::shared().switchValue(QStringLiteral("devSlowWork")).toDouble();
    // A delay set in the services wins over the switch, which only fills in for a value of zero or
    // less.
    if (m_services.slowWorkSeconds <= 0)
        m_services.slowWorkSeconds = slowWork;
    m_services.finishWait = m_services.finishWait || listenerOldFinishWait();
    // The stem model starts loading now, so the first plan after launch can split.
    if (m_services.heavy.stemModelNow)
        m_stemModelAtHand = m_services.heavy.stemModelNow() != nullptr;
}

Listener::~Listener()
{
    cancelLaunchCheck();
    m_running = false;
    if (m_loop) {
        // The signals are cut before the cancel, so a memo that ends while the loop winds down
        // cannot call back into an object that is being taken apart.
        disconnect(m_loop.get(), nullptr, this, nullptr);
        m_loop->cancel();
    }
    m_loop.reset();
    if (m_saveTimer)
        clock().cancel(m_saveTimer);
    // The scheduled functions capture this, so none of these timers may outlive the listener.
    for (quint64 timer : {m_doneTimer, m_publishTimer, m_activityTimer, m_showTimer})
        if (timer)
            clock().cancel(timer);
    if (m_running)
        releaseFullSpeed();
}

SleepHold &Listener::sleepHold() const
{
    return m_services.sleepHold ? *m_services.sleepHold : LogindSleepHold::shared();
}

// Taken when a plan starts running and again when the gate opens. A run started out of endRun
// takes the hold once more without a release in between, because allIn is reached only when
// nothing follows.
void Listener::holdFullSpeed()
{
    m_fullSpeed = true;
    sleepHold().begin(QStringLiteral("Listening to memos"));
}

void Listener::releaseFullSpeed()
{
    m_fullSpeed = false;
    sleepHold().end();
}

std::optional<std::pair<QString, QString>> Listener::skippableMemo() const
{
    const ListenerActivity &shown = m_activity;
    if (!m_running
        || (shown.kind != ListenerActivity::Kind::listening && shown.kind != ListenerActivity::Kind::splitting))
        return std::nullopt;
    // The activity line carries a title and no id, so the memo is looked up by title among those
    // in hand. The line can lag behind the work by about a second: if the memo it names has ended,
    // no title matches and nothing can be skipped. Of two memos in hand with the same title, the
    // one with the smaller id that is not yet skipped is taken.
    for (auto it = m_hands.cbegin(); it != m_hands.cend(); ++it)
        if (it->title == shown.text && !m_skippedNow.contains(it.key()))
            return std::pair(it.key(), it->title);
    return std::nullopt;
}

bool Listener::askToSkip(const QString &memoID)
{
    assertMainThread();
    // A second press for the same memo is turned away while its skip is still under way, so
    // m_skipsAsked counts each accepted skip once.
    if (!m_running || m_skippedNow.contains(memoID) || !skip(memoID))
        return false;
    ++m_skipsAsked;
    emit skipsAskedChanged(m_skipsAsked);
    return true;
}

Clock &Listener::clock() const { return *m_services.clock; }
DeepPassGate &Listener::gate() const { return m_services.gate ? *m_services.gate : DeepPassGate::shared(); }
ChapterScoresStore &Listener::chapterScores() const
{
    return m_services.chapterScores ? *m_services.chapterScores : ChapterScoresStore::shared();
}
// A width of zero or less in the services means none was chosen, and parallelWidth decides.
int Listener::quickWidth() const { return m_services.quickWidth > 0 ? m_services.quickWidth : parallelWidth("quickWidth", 6); }
int Listener::heavyWidth() const { return m_services.heavyWidth > 0 ? m_services.heavyWidth : parallelWidth("heavyWidth", 5); }

QList<QString> Listener::inHand() const { return m_loop ? m_loop->inHand() : QList<QString>(); }

// Fills the kept maps from disk, once until forgetAll clears m_loaded. It has to run before
// planInputs, which reads what is missing from these maps; planning on empty maps would send the
// whole library through listening again.
void Listener::loadKeptFiles()
{
    assertMainThread();
    if (m_loaded)
        return;
    m_labels = LabelStore::load();
    // Undecodable files are set aside, so the next save cannot overwrite what the user had.
    m_chapters = loadStateFile<QMap<QString, QList<Chapter>>>(QString::fromLatin1(kChaptersFileName)).value_or(QMap<QString, QList<Chapter>>());
    m_analysis = loadStateFile<AudioAnalysis::KeptMap>(QString::fromLatin1(kAnalysisFile)).value_or(AudioAnalysis::KeptMap());
    m_skips = loadStateFile<QMap<QString, QStringList>>(QString::fromLatin1(kSkippedFile)).value_or(QMap<QString, QStringList>());
    m_stems = loadStemFile();
    m_melody = loadStateFile<MelodyFile>(QString::fromLatin1(kMelodyFile)).value_or(MelodyFile());
    // A file of another version is held as empty, so its memos are missing from the plan's inputs
    // as if they had never been heard. The chords and features files are treated the same way.
    if (m_melody.version != MelodyFile::kVersion)
        m_melody = MelodyFile();
    m_chordFile = loadStateFile<ChordFile>(QString::fromLatin1(kChordsFile)).value_or(ChordFile());
    if (m_chordFile.version != ChordFile::kVersion)
        m_chordFile = ChordFile();
    m_lyrics = LyricsFile::load();
    m_bestTakes = BestTakeFile::load();
    m_features = loadStateFile<FeatureFile>(QString::fromLatin1(kFeaturesFile)).value_or(FeatureFile());
    if (m_features.version != FeatureFile::kVersion)
        m_features = FeatureFile();
    m_goodBits = loadGoodBitFile();
    m_junk = JunkFile::load();
    // Stems heard under the current rules whose estimate was kept only as heard.
    for (auto it = m_analysis.begin(); it != m_analysis.end(); ++it) {
        // Applies only where `heard` is filled while `original` and `stems` are both empty.
        // Nothing is marked for saving here, so the same repair is made at the next load unless a
        // later change writes the analysis first.
        const auto record = m_stems.memos.constFind(it.key());
        if (it->heard && !it->original && !it->stems && record != m_stems.memos.cend()
            && record->heard == std::optional<qint64>(kStemsHeardVersion))
            it->stems = it->heard;
    }
    ++m_analysisRevision;
    ++m_takesRevision;
    // Set before markAllChanged sends its signals, so a receiver that leads back into
    // loadKeptFiles returns at once instead of reading everything a second time.
    m_loaded = true;
    markAllChanged();
}

// Puts every kind in one batch and sends it at once, also during a run, where noteChanged would
// wait for the redraw timer. A new kind has to be added to this list, or its old results would
// stay on screen after forgetAll.
void Listener::markAllChanged()
{
    for (Kind kind : {Kind::labels, Kind::chapters, Kind::analysis, Kind::stems, Kind::melody, Kind::chords, Kind::lyrics,
                      Kind::takes, Kind::bits, Kind::features, Kind::junk})
        m_changed.insert(kind);
    publishNow();
}

// Gathers what is already kept, mostly as sets of memo ids, for makeListenerPlan to compare with
// the memos. It changes nothing, which lets showKeptProgress use it for a plan that is never run.
PlanInputs Listener::planInputs(const QList<Memo> &memos) const
{
    PlanInputs in;
    in.labels = m_labels;
    for (auto it = m_chapters.cbegin(); it != m_chapters.cend(); ++it)
        in.chapters.insert(it.key());
    // Only an original estimate counts as the quick pass having been done. An analysis that holds
    // nothing but an estimate from the stems leaves the memo out of this set.
    for (auto it = m_analysis.cbegin(); it != m_analysis.cend(); ++it)
        if (it->original)
            in.withOriginal.insert(it.key());
    in.skips = m_skips;
    in.stems = m_stems;
    in.stemModelAtHand = m_stemModelAtHand;
    in.hearStemsAgain = hearStemsAgainIsOn();
    in.noRoomThisRun = m_noRoomThisRun;
    for (auto it = m_melody.memos.cbegin(); it != m_melody.memos.cend(); ++it)
        in.melody.insert(it.key());
    for (auto it = m_chordFile.memos.cbegin(); it != m_chordFile.memos.cend(); ++it)
        in.chords.insert(it.key());
    for (auto it = m_lyrics.memos.cbegin(); it != m_lyrics.memos.cend(); ++it)
        in.lyrics.insert(it.key());
    for (auto it = m_goodBits.cbegin(); it != m_goodBits.cend(); ++it)
        in.goodBitVersions[it.key()] = it->version;
    // Three cases are told apart here: no entry for a memo without a profile, false for a profile
    // that lacks heldSeconds, and true for one that has it.
    for (auto it = m_junk.profiles.cbegin(); it != m_junk.profiles.cend(); ++it)
        in.junkHeld[it.key()] = it->heldSeconds.has_value();
    // Kinds whose stage nobody supplied count as kept, so no run waits on them.
    const ListeningStages &stages = m_services.stages;
    in.hearStems = bool(stages.stemsHeard);
    for (auto it = m_bestTakes.measures.cbegin(); it != m_bestTakes.measures.cend(); ++it)
        in.takes.insert(it.key());
    for (auto it = m_features.memos.cbegin(); it != m_features.memos.cend(); ++it)
        in.features.insert(it.key());
    for (const Memo &memo : memos) {
        if (!stages.take)
            in.takes.insert(memo.id);
        if (!stages.features)
            in.features.insert(memo.id);
        if (!stages.goodBits)
            in.goodBitVersions[memo.id] = 1;
        if (!stages.nothingCheck)
            in.junkHeld[memo.id] = true;
    }
    return in;
}

// Begins a run, or queues the request while another is running. Only one request is ever queued:
// further ones are merged into it, and it is taken up by endRun, or by planRun when there is
// nothing to do. When the stem model is not at hand but can be awaited, the run begins only after
// that wait.
void Listener::start(const QList<Memo> &memos, const QString &folder, std::optional<int> newCount)
{
    assertMainThread();
    m_shownWall.reset();
    if (m_running) {
        if (!m_pending) {
            m_pending = Pending{memos, folder, newCount};
        } else {
            QSet<QString> ids;
            for (const Memo &m : m_pending->memos)
                ids.insert(m.id);
            // A memo already queued keeps its first copy, and new ones go to the end. Adding each
            // id to the set also drops repeats within the new list.
            for (const Memo &m : memos)
                if (!ids.contains(m.id)) {
                    ids.insert(m.id);
                    m_pending->memos.append(m);
                }
            m_pending->folder = folder;
            // The counts add up only if both are known: 3 and 2 make 5, while 3 and an unknown
            // count make an unknown one. The newest folder replaces the older one.
            m_pending->newCount = (m_pending->newCount && newCount) ? std::optional<int>(*m_pending->newCount + *newCount)
                                                                    : std::nullopt;
        }
        return;
    }
    // Only the first start after a launch or after forgetAll finds the kept files unread, so the
    // early figures are not shown again for later runs.
    if (!m_loaded)
        showKeptProgress(memos);
    const HeavyEngines &heavy = m_services.heavy;
    m_stemModelAtHand = heavy.stemModelNow && heavy.stemModelNow() != nullptr;
    if (!m_stemModelAtHand && heavy.stemModelAwait) {
        // The model may still be loading: wait for it off the main thread, then plan, so the
        // first plan after launch does not leave the splits out. Starts meanwhile are queued.
        m_running = true;
        // Together with m_running this marks a run that has no plan yet. stopRun clears both,
        // which makes the answer about the model count for nothing when it arrives.
        m_awaitingModel = true;
        const quint64 generation = ++m_startGeneration;
        QPointer<Listener> self(this);
        auto await = heavy.stemModelAwait;
        workPool().start([self, await, generation, memos] {
            const bool atHand = await() != nullptr;
            runOnMain([self, generation, atHand, memos] {
                // The answer may come late. The listener may be gone, the run stopped, or a newer
                // start waiting with a higher generation; in each case this older answer must not
                // begin a run. The pointer is looked at only here, on the main thread.
                if (!self || !self->m_awaitingModel || self->m_startGeneration != generation)
                    return;
                self->m_awaitingModel = false;
                // Back to false before beginRun: planRun sets it again once it finds work, and
                // when it finds none it takes up the queued request only if no run is marked as
                // running.
                self->m_running = false;
                self->m_stemModelAtHand = atHand;
                self->beginRun(memos);
            });
        });
        return;
    }
    beginRun(memos);
}

void Listener::beginRun(const QList<Memo> &memos)
{
    noteSortPressMoment(QStringLiteral("listener: in"));
    const QList<Memo> runMemos = memosToListenTo(memos);
    // The files are read before the check and the plan, because both the plan's inputs and the
    // early figures rest on the maps filled here. Planning is handed to the check as its next
    // step, so it waits for the check's outcome.
    loadKeptFiles();
    noteSortPressMoment(QStringLiteral("listener: kept files read"));
    checkChangedRecordings(runMemos, [this, runMemos] { planRun(runMemos); });
}

// Makes the plan and either finishes at once, when nothing is left to hear, or sets up the run and
// queues its first stage. Both ways set the progress anew, since ListenProgress::update never lets
// a fraction fall and would otherwise hold on to an earlier figure.
void Listener::planRun(const QList<Memo> &runMemos)
{
    m_plan = makeListenerPlan(runMemos, planInputs(runMemos));
    noteSortPressMoment(QStringLiteral("listener: planned"));
    // Holds the answer of the first plan only. Later plans leave it alone until forgetAll empties
    // it.
    if (!m_foundHeavyWork)
        m_foundHeavyWork = !m_plan.heavy.isEmpty();
    appLogger().log("%{public}s", planLogLine(int(m_labels.size()), m_plan, quickWidth(), heavyWidth()));

    ListenerHost &host = *m_services.host;
    // The figures shown while this plan waited were a guess; they never outlive it.
    const bool early = std::exchange(m_earlyFigures, false);
    if (!planHasWork(m_plan)) {
        if (early)
            m_raw = ListenProgress{};
        m_heardRaw = heardBeforePlan(m_plan, runMemos, host);
        logCounts(m_plan.memos);
        m_raw.library = std::max(int(runMemos.size()), host.libraryCount());
        publishProgressSoon();
        if (!m_finishedOnce) {
            m_finishedOnce = true;
            emit finishedOnceChanged(true);
        }
        m_quickFinished = true;
        host.onFinished();
        // onFinished may have started a run of its own. The queued request then stays where it is
        // and is taken up when that run ends.
        if (!m_running && m_pending) {
            // Emptied before start is called, because start can lead straight back here with
            // nothing to do and would then take the same request again.
            const Pending pending = *std::exchange(m_pending, std::nullopt);
            start(pending.memos, pending.folder, pending.newCount);
        }
        return;
    }

    endAtQuit();
    setProgressFromPlan(m_plan, runMemos);
    if (m_doneTimer) {
        clock().cancel(m_doneTimer);
        m_doneTimer = 0;
    }
    m_running = true;
    publishProgressSoon();
    noteSortPressMoment(QStringLiteral("listener: moved"));
    holdFullSpeed();

    QPointer<Listener> self(this);
    // The gate may be the one shared by the whole process and can outlive this listener, so the
    // callback holds a guarded pointer. stopRun takes the callback away.
    gate().onWaiting = [self](const std::optional<QString> &reason) {
        if (self)
            self->gateWaitingChanged(reason);
    };
    // Queued, so the first stage starts from the event loop after start has returned to its
    // caller. If stopRun comes in between, runStage sees m_running false and does nothing.
    QMetaObject::invokeMethod(this, [this] { runStage(Stage::labels); }, Qt::QueuedConnection);
}

void Listener::setProgressFromPlan(const ListenerPlan &plan, const QList<Memo> &runMemos)
{
    ListenerHost &host = *m_services.host;
    m_heardRaw = heardBeforePlan(plan, runMemos, host);
    // A memo that waits for several passes counts once in the total. One memo in unlabelled,
    // needQuick and heavy gives total 1, with soundsTotal, keysTotal and heavyTotal 1 each. The
    // chapters pass adds to the total but has no counter of its own.
    QSet<QString> toHear;
    for (const QList<Memo> *list : {&plan.heavy, &plan.unlabelled, &plan.needChapters, &plan.needQuick})
        for (const Memo &m : *list)
            toHear.insert(m.id);
    m_raw = ListenProgress{};
    m_raw.phase = (plan.unlabelled.isEmpty() && plan.needQuick.isEmpty() && plan.needChapters.isEmpty())
                      ? ListenProgress::Phase::Heavy
                      : ListenProgress::Phase::Quick;
    m_raw.total = int(toHear.size());
    m_raw.soundsTotal = int(plan.unlabelled.size());
    m_raw.keysTotal = int(plan.needQuick.size());
    m_raw.heavyTotal = int(plan.heavy.size());
    m_raw.library = std::max(int(runMemos.size()), host.libraryCount());
}

void Listener::showKeptProgress(const QList<Memo> &memos)
{
    // A launch's first plan may wait for the stem model and for a look at changed recordings.
    // Meanwhile the progress (and so the building screen coming back) shows what the kept results
    // leave to hear, counting the splits a model still loading will plan, so the real plan only
    // moves it on.
    loadKeptFiles();
    const QList<Memo> runMemos = memosToListenTo(memos);
    PlanInputs in = planInputs(runMemos);
    const HeavyEngines &heavy = m_services.heavy;
    in.stemModelAtHand = (heavy.stemModelNow && heavy.stemModelNow() != nullptr) || bool(heavy.stemModelAwait);
    const ListenerPlan plan = makeListenerPlan(runMemos, in);
    if (!planHasWork(plan))
        return;
    setProgressFromPlan(plan, runMemos);
    m_raw.update();
    // Tells planRun that m_raw holds a guess, which it must clear if the real plan turns out to be
    // empty.
    m_earlyFigures = true;
    publishProgressNow();
}

void Listener::endAtQuit()
{
    // The flag keeps a second run from connecting again, which would make endForQuit run twice.
    // Without an application object the flag stays false and the next run tries again.
    if (!m_quitHooked && QCoreApplication::instance()) {
        m_quitHooked = true;
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &Listener::endForQuit);
    }
}

// Enters a stage, or passes over it when the plan has nothing for it. Each pass is told whether
// anything follows it in the plan, counting the later stages and not just the next one. An
// m_running of false ends the chain here, whatever called it.
void Listener::runStage(Stage stage)
{
    if (!m_running)
        return;
    m_stageBegan = clock().now();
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
        // Reached also when no heavy work is planned, so the quick results are shown and handed to
        // the save queue, and the host is told, in every run that gets this far. The host's
        // onQuickFinished may stop the run, hence the second look at m_running.
        publishNow();
        saveUnsaved();
        m_quickFinished = true;
        m_services.host->onQuickFinished();
        if (!m_running)
            return;
        if (m_plan.heavy.isEmpty())
            return nextStage(stage);
        // The phase has to be Heavy before the pass starts, because the memoStarted handler calls
        // a memo splitting only in that phase.
        m_raw.phase = ListenProgress::Phase::Heavy;
        m_raw.update();
        publishProgressSoon();
        return heavyPass();
    case Stage::done:
        return endRun();
    }
}

void Listener::nextStage(Stage after)
{
    // Every stage the run passes, heard or passed over, adds its time; a stopped run adds none.
    static const QString kStageNames[] = {QStringLiteral("labels"), QStringLiteral("chapters"), QStringLiteral("keys"),
                                          QStringLiteral("heavy")};
    if (m_running && after < Stage::done)
        addEvalStageTime(kStageNames[int(after)], m_stageBegan);
    // The stage's number serves both as the index of its name and as the way to the next stage.
    // The enum therefore has to keep the order labels, chapters, keys, heavy, done: after
    // chapters, number 1, comes number 2, keys.
    runStage(Stage(int(after) + 1));
}

// Builds the loop for one pass and ties its signals to the hands, the activity line and the next
// stage. `work` runs on the workers and gives its result as std::any, `keep` takes that result for
// each memo, and `done` runs after the loop has finished, unless the run was stopped. The four
// passes differ only in what they give for these.
void Listener::startLoop(QList<Memo> memos, int width, bool moreFollows,
                         std::function<std::any(const Memo &, const std::atomic<bool> &)> work,
                         std::function<void(const Memo &, std::any)> keep, std::function<void()> done,
                         std::function<QSet<QString>()> preferred, bool longestFirst)
{
    ListeningJobLoop::Options options;
    options.width = width;
    options.moreFollows = moreFollows;
    options.finishWait = m_services.finishWait;
    options.gate = &gate();
    options.preferred = std::move(preferred);
    options.longestFirst = longestFirst;
    if (m_services.slowWorkSeconds > 0) {
        // The self-checks' slowed work: a skip during the delay lets go before the work starts.
        const auto delay = std::chrono::milliseconds(qint64(m_services.slowWorkSeconds * 1000));
        work = [work = std::move(work), delay](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            const auto until = std::chrono::steady_clock::now() + delay;
            // The wait is cut into steps of 10 ms, so a stop is noticed quickly instead of after
            // the whole delay. Stopped work returns an empty result, as a stopped read does.
            while (!stop.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (stop.load())
                return {};
            return work(memo, stop);
        };
    }
    m_loop = std::make_unique<ListeningJobLoop>(std::move(memos), options, std::move(work), std::move(keep));
    connect(m_loop.get(), &ListeningJobLoop::memoStarted, this, [this](const Memo &memo) {
        const bool splitting = m_raw.phase == ListenProgress::Phase::Heavy && m_plan.split.contains(memo.id);
        // Memos of every pass are entered here, not only those of the heavy one. inHeavyHand and
        // noteSplitFraction use the set to tell whether a memo is still being worked on.
        m_heavyHands.insert(memo.id);
        m_hands.insert(memo.id, {memo.title, splitting});
        setActivity(splitting ? ListenerActivity::splitting(memo.title) : ListenerActivity::listening(memo.title));
    });
    connect(m_loop.get(), &ListeningJobLoop::memoEnded, this, [this](const Memo &memo) {
        m_heavyHands.remove(memo.id);
        m_hands.remove(memo.id);
    });
    // The next memo's start names it; only once none is left does the line move to a memo in hand.
    connect(m_loop.get(), &ListeningJobLoop::nothingStarted, this, &Listener::refreshActivityFromHands);
    connect(m_loop.get(), &ListeningJobLoop::finished, this, [this, done = std::move(done)] {
        // The loop is destroyed from the event loop, after its own signal has returned.
        if (ListeningJobLoop *loop = m_loop.release())
            loop->deleteLater();
        // By now m_loop is empty, so `done` can put the next pass's loop into it without
        // destroying the one whose signal is still being sent.
        if (m_running)
            done();
    });
    m_passStartMs = clock().elapsedMs();
    m_loop->start();
}

// Hears the memos without labels. Its log line counts every planned memo that was not a failed
// read as listened, so skipped ones are in that number too.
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
            return failedReadHere(memo, stop);
        },
        [this](const Memo &memo, std::any result) {
            // The result holds an Outcome, a JunkProfile of a failed read, or nothing after a
            // stop. Asking by pointer gives null for the type that is not there, so at most one of
            // the two arguments is filled.
            const auto *outcome = std::any_cast<SoundLabeler::Outcome>(&result);
            keepLabels(memo, outcome ? std::optional(*outcome) : std::nullopt, std::any_cast<JunkProfile>(&result));
        },
        [this, count] {
            const double seconds = double(clock().elapsedMs() - m_passStartMs) / 1000;
            appLogger().log("Listening finished. listened: %{public}ld failed: %{public}ld seconds: %{public}.1f used "
                            "fallback: %{public}ld",
                            count - m_failed, m_failed, seconds, m_fallback);
            nextStage(Stage::labels);
        });
}

// Uses the same label engine as the labels pass, but keeps only the chapters and window scores it
// returns. The memo's labels stay as they are, and a failed read is counted without being recorded
// for the memo.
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
        // An empty list has to be ruled out first, because all_of is true for it and an unlabelled
        // memo would be passed over. Talking with Perc has nothing to find, while Talking with a
        // label outside the list is estimated.
        const bool nothingToFind = !labels.isEmpty() && std::all_of(labels.cbegin(), labels.cend(), [](const QString &l) {
            return skipKeysLabels().contains(l);
        });
        if (nothingToFind) {
            // An empty estimate is kept as the original, so planInputs counts the memo as done.
            // The loop never sees this memo, so its step in the progress is added here as well.
            keepOriginalEstimate(HeardAnalysis{}, memo.id);
            ++m_raw.keysDone;
            ++m_keysSkipped;
        } else {
            // Worked out here rather than in the job, because musicStart reads the kept chapters
            // and scores, which the main thread may change while the workers run.
            starts[memo.id] = musicStart(memo);
            toEstimate.append(memo);
        }
    }
    m_raw.update();
    publishProgressSoon();
    const int count = int(m_plan.needQuick.size());
    auto estimate = m_services.engines.keyAndTempo;
    startLoop(
        toEstimate, quickWidth(), moreFollows,
        [estimate, starts](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            if (std::optional<AudioAnalysis::Estimate> e = estimate(memo, starts.value(memo.id), stop))
                return *e;
            return failedReadHere(memo, stop);
        },
        [this](const Memo &memo, std::any result) {
            const auto *estimate = std::any_cast<AudioAnalysis::Estimate>(&result);
            keepKeyAndTempo(memo, estimate ? std::optional(*estimate) : std::nullopt, std::any_cast<JunkProfile>(&result));
        },
        [this, count, startMs] {
            const double seconds = double(clock().elapsedMs() - startMs) / 1000;
            appLogger().log("Keys and tempos finished. memos: %{public}ld skipped: %{public}ld failed: %{public}ld "
                            "seconds: %{public}.1f",
                            count, m_keysSkipped, m_failed, seconds);
            nextStage(Stage::keys);
        });
}

// Makes a job for each planned memo, then lets the workers take them. A job is a copy of all that
// is kept about its memo, so no worker reads the listener's maps. Results come back one by one
// through the keeps while the memo is still being heard, and the loop's own result stays empty.
void Listener::heavyPass()
{
    const QList<Memo> ordered = m_services.host->heavyOrder(m_plan.heavy);
    std::optional<QString> locale;
    if (!m_plan.lyrics.isEmpty()) {
        // The locale is asked for once for the whole pass, and only when lyrics are planned.
        // Without one the other steps of the jobs go on and the lyrics are reported as skipped.
        locale = m_services.heavy.speechLocale ? m_services.heavy.speechLocale() : std::nullopt;
        if (!locale)
            SpeechTranscription::reportLyricsSkipped();
    }
    // The stems-heard hand-on settles analyses in the jobs: read the switch it needs here, on
    // the main thread, before any job does.
    preferOriginalAnalysis();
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
        // A memo without a kept analysis leaves analysis, key and bpm of the job as they were
        // made. Notes and stems below are filled in the same way, only where something is kept.
        if (const auto it = m_analysis.constFind(id); it != m_analysis.cend()) {
            job.analysis = *it;
            job.key = it->key;
            job.bpm = it->bpm;
        }
        if (const auto it = m_melody.memos.constFind(id); it != m_melody.memos.cend())
            job.notes = *it;
        job.locale = locale;
        if (const auto it = m_stems.memos.constFind(id); it != m_stems.memos.cend())
            job.stems = *it;
        jobs.insert(id, job);
        audio += memo.duration.value_or(0);
    }
    m_heavyEnded = 0;
    m_splitFractions.clear();
    // Copied for the workers, so their functions do not reach into m_services of a listener that
    // may be gone before they end.
    const ListeningStages stages = m_services.stages;
    const HeavyEngines engines = m_services.heavy;
    const qint64 startMs = clock().elapsedMs();
    const int count = int(ordered.size());
    QPointer<Listener> self(this);
    // Each memo's work takes its job out: the pass holds only the jobs still to start.
    auto waiting = std::make_shared<WaitingJobs>();
    waiting->jobs = std::move(jobs);
    startLoop(
        ordered, heavyWidth(), false,
        [waiting, stages, engines, self](const Memo &memo, const std::atomic<bool> &stop) -> std::any {
            const QString id = memo.id;
            // Each result goes to the main thread, where it is kept only while the memo is in hand.
            auto onMain = [self, id](auto keep) {
                // The pointer and the hand are checked on the main thread at the moment of
                // keeping, not when the result was made. A result that arrives after stopRun, or
                // after its memo has ended, is dropped.
                runOnMain([self, id, keep = std::move(keep)] {
                    if (self && self->inHeavyHand(id))
                        keep(*self);
                });
            };
            HeavyKeeps keeps;
            keeps.split = [onMain, id](std::optional<StemRecord> record, bool diskTrouble) {
                onMain([record, diskTrouble, id](Listener &l) { l.keepSplit(record, diskTrouble, id); });
            };
            keeps.melody = [onMain, id](const std::vector<PitchNote> &notes) {
                onMain([notes, id](Listener &l) { l.keepMelody(notes, id); });
            };
            keeps.chords = [onMain, id](const MemoChords &chords) {
                onMain([chords, id](Listener &l) { l.keepChords(chords, id); });
            };
            keeps.words = [onMain, id](const QList<HeardLine> &lines) {
                onMain([lines, id](Listener &l) { l.keepWords(lines, id); });
            };
            keeps.supplied = [onMain](ListeningStage::KeepStep keep) {
                onMain([keep = std::move(keep)](Listener &) { keep(); });
            };
            // This one goes round onMain because noteSplitFraction makes the same check of the run
            // and the hand itself.
            keeps.splitFraction = [self, id](double fraction) {
                runOnMain([self, id, fraction] {
                    if (self)
                        self->noteSplitFraction(id, fraction);
                });
            };
            heavyListen(waiting->take(id), engines, stages, keeps, stop);
            returnFreedPages();
            return {};
        },
        [this, count](const Memo &memo, std::any) {
            // The mark is removed as it is read, so the skip is noted once and does not stick to
            // the memo in a later run.
            if (m_skippedNow.remove(memo.id))
                noteSkipped(memo.id, QStringLiteral("heavy listen"));
            clearSplitFraction(memo.id);
            // Has to come before the publishing below, which copies m_heardRaw to the shown set
            // together with the figures. That keeps the wall and the count in step.
            m_heardRaw.insert(memo.id);
            ++m_raw.heavyDone;
            m_raw.update();
            // The last one is shown at once, so the wall is whole when the build says it is done.
            if (m_raw.heavyDone >= m_raw.heavyTotal)
                publishProgressNow();
            else
                publishProgressSoon();
            // The host hears of every thirtieth memo but not of the last, which endRun reports
            // through onFinished. With 60 memos it is told at 30 and not at 60.
            if (++m_heavyEnded % 30 == 0 && m_heavyEnded < count)
                m_services.host->onHeavyProgress();
        },
        [this, count, audio, startMs, locale] {
            if (locale && !m_plan.lyrics.isEmpty()) {
                m_lyrics.locale = *locale;
                noteChanged(Kind::lyrics);
                scheduleSave(Kind::lyrics);
            }
            const double seconds = double(clock().elapsedMs() - startMs) / 1000;
            appLogger().log("Heavy listen finished. memos: %{public}ld audio: %{public}.1f min seconds: %{public}.1f "
                            "speed: %{public}.1fx",
                            count, audio / 60, seconds, audio / std::max(seconds, 0.001));
            nextStage(Stage::heavy);
        },
        [] { return LockedIDs::shared().copy(); }, true);
}

bool Listener::inHeavyHand(const QString &memoID) const
{
    return m_running && m_heavyHands.contains(memoID);
}

// Keeps one of three outcomes. A record replaces the old one. Disk trouble is remembered in memory
// only and writes no record, so nothing on disk says that the split failed. Any other missing
// result becomes a failure record, which tempoWaitsForStems reads later to stop waiting.
void Listener::keepSplit(const std::optional<StemRecord> &record, bool diskTrouble, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("split"));
    if (record) {
        // A new split of a changed recording: its old measure no longer describes the take.
        const auto old = m_stems.memos.constFind(memoID);
        // Only a memo that already had a record can lose its measure: a first split finds no old
        // one and leaves the takes alone.
        if (old != m_stems.memos.cend() && m_bestTakes.measures.remove(memoID)) {
            ++m_takesRevision;
            noteChanged(Kind::takes);
            scheduleSave(Kind::takes);
        }
        m_stems.memos[memoID] = *record;
    } else {
        if (diskTrouble)
            m_noRoomThisRun.insert(memoID);
        else
            m_stems.memos[memoID] = stemFailureRecord();
        // Without stems the tempo no longer waits for them.
        const auto it = m_analysis.find(memoID);
        if (it != m_analysis.end() && it->tempoWaitsForStems == std::optional<bool>(true)) {
            // settle(false) lets the tempo be decided from what is there. Without it the memo
            // would go on waiting for stems that are not coming in this run.
            it->settle(false);
            ++m_analysisRevision;
            noteChanged(Kind::analysis);
            scheduleSave(Kind::analysis);
        }
        // m_stems was not touched in this case, so there is nothing to redraw or save for it.
        if (diskTrouble)
            return;
    }
    noteChanged(Kind::stems);
    scheduleSave(Kind::stems);
}

void Listener::keepTake(const TakeMeasure &measure, const QString &memoID)
{
    assertMainThread();
    m_services.host->onListened(memoID, QStringLiteral("take"));
    m_bestTakes.measures[memoID] = measure;
    ++m_takesRevision;
    noteChanged(Kind::takes);
    scheduleSave(Kind::takes);
}

// Takes over what was heard in the separated stems: labels, shown stems, voice marks and the
// estimate. Without a result only the analysis is settled and the version stamped. Labels and
// analysis are compared with the kept ones first, so an unchanged result causes no redraw or write
// for them.
void Listener::keepStemsHeard(const std::optional<StemsHeard> &heard, const QString &memoID)
{
    assertMainThread();
    m_services.host->onListened(memoID, QStringLiteral("stems heard"));
    const auto record = m_stems.memos.find(memoID);
    AnalysisResult analysis = m_analysis.value(memoID);
    if (heard) {
        if (!m_labels.contains(memoID) || m_labels.value(memoID) != heard->labels) {
            m_labels[memoID] = heard->labels;
            noteChanged(Kind::labels);
            scheduleSave(Kind::labels);
        }
        if (record != m_stems.memos.end())
            record->shown = heard->shown;
        const auto scores = chapterScores().memos().constFind(memoID);
        if (scores != chapterScores().memos().cend() && !heard->voice.isEmpty()) {
            ChapterScores::Memo remade = *scores;
            QStringList voice;
            // Each start is turned into an index of 1.5 s steps: a start at 4.5 s takes entry 3.
            // An index past the end gives an empty entry, so the new list always has as many
            // entries as there are starts.
            for (double start : std::as_const(remade.starts))
                voice.append(heard->voice.value(qsizetype(std::round(start / 1.5))));
            remade.voice = voice;
            chapterScores().set(remade, memoID);
        }
        analysis.stems = heard->estimate;
    }
    analysis.settle(false);
    if (!m_analysis.contains(memoID) || m_analysis.value(memoID) != analysis) {
        m_analysis[memoID] = analysis;
        ++m_analysisRevision;
        noteChanged(Kind::analysis);
        scheduleSave(Kind::analysis);
    }
    // Stamped also when nothing was heard, so the record counts as heard under this version either
    // way.
    if (record != m_stems.memos.end())
        record->heard = kStemsHeardVersion;
    noteChanged(Kind::stems);
    scheduleSave(Kind::stems);
}

// Does to the job's own copy what keepStemsHeard does to the kept maps, so the later steps of the
// same job can use the new labels, key and tempo without waiting for the main thread. The two have
// to settle the analysis alike, or those steps would work with another key or tempo than the one
// that is kept.
void Listener::handOnStemsHeard(const std::optional<StemsHeard> &heard, ListenerJob &working)
{
    AnalysisResult analysis = working.analysis.value_or(AnalysisResult());
    if (heard) {
        working.labels = heard->labels;
        analysis.stems = heard->estimate;
        if (working.stems)
            working.stems->shown = heard->shown;
    }
    analysis.settle(false);
    working.analysis = analysis;
    working.key = analysis.key;
    working.bpm = analysis.bpm;
}

void Listener::keepFeatures(const MemoFeatures &features, const QString &memoID)
{
    assertMainThread();
    m_services.host->onListened(memoID, QStringLiteral("features"));
    m_features.memos[memoID] = features;
    noteChanged(Kind::features);
    scheduleSave(Kind::features);
}

// Stored also when the list of notes is empty: the id in the map is what planInputs counts, so a
// memo without a melody is still known as heard. Chords and words are kept by the same rule.
void Listener::keepMelody(const std::vector<PitchNote> &notes, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("melody"));
    m_melody.memos[memoID] = notes;
    noteChanged(Kind::melody);
    scheduleSave(Kind::melody);
}

void Listener::keepChords(const MemoChords &chords, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("chords"));
    m_chordFile.memos[memoID] = chords;
    noteChanged(Kind::chords);
    scheduleSave(Kind::chords);
}

void Listener::keepWords(const QList<HeardLine> &lines, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("words"));
    m_lyrics.memos[memoID] = lines;
    noteChanged(Kind::lyrics);
    scheduleSave(Kind::lyrics);
}

void Listener::noteSplitFraction(const QString &memoID, double fraction)
{
    if (!m_running || !m_heavyHands.contains(memoID))
        return;
    double &kept = m_splitFractions[memoID];
    // A memo's fraction never falls and never passes 1, even if reports arrive out of order.
    kept = std::max(kept, std::min(fraction, 1.0));
    double sum = 0;
    for (double f : std::as_const(m_splitFractions))
        sum += f;
    // A whole split is worth 0.6 of a memo. Two splits at 0.5 and 1.0 add 0.9 memos to the bar;
    // the remaining 0.4 of each comes when the memo ends.
    m_raw.heavyPartial = 0.6 * sum;
    m_raw.update();
    publishProgressSoon();
}

// Takes an ended memo's share out of the partial work. It does not publish, because the heavy pass
// goes on to raise heavyDone and updates then. Both have to be done before that update, or a fully
// split memo would count as 1.6.
void Listener::clearSplitFraction(const QString &memoID)
{
    if (!m_splitFractions.remove(memoID))
        return;
    double sum = 0;
    for (double f : std::as_const(m_splitFractions))
        sum += f;
    m_raw.heavyPartial = 0.6 * sum;
}

// Tells whether a tempo should be held back until the stems have been heard. Without a model,
// after a skipped heavy listen, or after a failed split the answer is no. With no record yet, or
// with one that did not fail, it is yes.
bool Listener::tempoWaitsForStems(const QString &memoID) const
{
    if (!m_stemModelAtHand)
        return false;
    if (m_skips.value(memoID).contains(QStringLiteral("heavy listen")))
        return false;
    const auto record = m_stems.memos.constFind(memoID);
    return record == m_stems.memos.cend() || !splitFailedHere(*record);
}

void Listener::endRun()
{
    logCounts(m_plan.memos);
    // Cleared before the signals and host calls below. A start made from one of them then begins a
    // run, where otherwise it would only be queued.
    m_running = false;
    publishNow();
    saveUnsaved();
    if (!m_finishedOnce) {
        m_finishedOnce = true;
        emit finishedOnceChanged(true);
    }
    m_services.host->onFinished();
    if (m_running)
        return; // the app model started a new run from onFinished
    if (m_pending) {
        // As in planRun, the request is emptied before it is started. If it turns out to hold no
        // work, m_running stays false and the run ends through allIn after all.
        const Pending pending = *std::exchange(m_pending, std::nullopt);
        start(pending.memos, pending.folder, pending.newCount);
        if (m_running)
            return;
    }
    allIn();
}

void Listener::allIn()
{
    setPaused(false);
    releaseFullSpeed();
    setActivity(ListenerActivity());
    m_raw.phase = ListenProgress::Phase::Done;
    // Set directly, so the bar is full even where the counters fell short of their totals. The
    // update made while publishing keeps both values, since it only ever raises them.
    m_raw.fraction = 1.0;
    m_raw.done = m_raw.total;
    publishProgressSoon();
    m_services.host->announce(QStringLiteral("All in."));
    // The bar shows done for a moment, then falls back to idle unless a new run began.
    m_doneTimer = clock().schedule(kDoneShownMs, [this] {
        m_doneTimer = 0;
        // A run begun in the meantime owns m_raw, and figures of another phase are not this run's
        // full bar. In both cases they are left alone.
        if (m_running || m_raw.phase != ListenProgress::Phase::Done)
            return;
        m_raw = ListenProgress{};
        publishProgressSoon();
    }, this);
}

void Listener::gateWaitingChanged(const std::optional<QString> &reason)
{
    if (!m_running)
        return;
    setPaused(reason.has_value());
    if (reason) {
        // The machine may sleep while the run waits.
        releaseFullSpeed();
        setActivity(ListenerActivity::waiting(*reason));
    } else {
        // The activity line is not changed here: it goes on showing the wait until the start of a
        // memo or refreshActivityFromHands gives it a new text.
        holdFullSpeed();
    }
}

void Listener::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    emit pausedChanged(paused);
}

void Listener::refreshActivityFromHands()
{
    // An activity still waiting for its turn is looked at before the shown one, because it is what
    // the line is about to say. If it names a memo that is in hand, the line is left as it is.
    const ListenerActivity &current = m_nextActivity ? *m_nextActivity : m_activity;
    const bool named = current.kind == ListenerActivity::Kind::listening || current.kind == ListenerActivity::Kind::splitting;
    if (m_hands.isEmpty())
        return;
    for (const Hand &hand : std::as_const(m_hands))
        if (named && hand.title == current.text)
            return;
    const Hand &first = m_hands.first(); // the smallest memo id
    setActivity(first.splitting ? ListenerActivity::splitting(first.title) : ListenerActivity::listening(first.title));
}

void Listener::setActivity(const ListenerActivity &activity)
{
    assertMainThread();
    // An activity equal to the shown one can be dropped only if no other is waiting. Otherwise it
    // has to replace the waiting one, or the line would soon change to something already out of
    // date.
    if (activity == m_activity && !m_nextActivity)
        return;
    const qint64 since = clock().elapsedMs() - m_activityShownMs;
    if (since >= kActivityGapMs) {
        if (m_activityTimer) {
            clock().cancel(m_activityTimer);
            m_activityTimer = 0;
        }
        m_nextActivity.reset();
        setActivityNow(activity);
        return;
    }
    m_nextActivity = activity;
    if (m_activityTimer)
        return;
    // Only the latest activity waits. If the line changed 300 ms ago, the timer is set to 705 ms,
    // and any activity arriving before then replaces the waiting one without moving the timer.
    m_activityTimer = clock().schedule(kActivityGapMs - since + 5, [this] {
        m_activityTimer = 0;
        if (m_nextActivity)
            setActivityNow(*std::exchange(m_nextActivity, std::nullopt));
    }, this);
}

void Listener::setActivityNow(const ListenerActivity &activity)
{
    assertMainThread();
    if (activity == m_activity)
        return;
    m_activity = activity;
    m_activityShownMs = clock().elapsedMs();
    emit activityChanged(activity.line());
}

void Listener::publishProgressSoon()
{
    m_raw.update();
    if (m_publishTimer)
        return;
    // 200 ms after the last publishing the wait is 300 ms and the timer is set to 305. Further
    // calls find the timer set and return; nothing is lost by that, since m_raw is read when the
    // timer fires.
    const qint64 wait = std::max<qint64>(0, kProgressGapMs - (clock().elapsedMs() - m_lastPublishedMs));
    if (wait == 0)
        return publishProgressNow();
    m_publishTimer = clock().schedule(wait + 5, [this] {
        m_publishTimer = 0;
        publishProgressNow();
    }, this);
}

void Listener::setProgressForChecks(const ListenProgress &progress, std::optional<ShownWall> wall)
{
    m_shownWall = std::move(wall);
    // The figures are shown exactly as given, without update() working them out anew.
    m_raw = progress;
    publishProgressNow();
}

void Listener::publishProgressNow()
{
    if (m_publishTimer) {
        clock().cancel(m_publishTimer);
        m_publishTimer = 0;
    }
    // Copied before the comparison, so the set of heard memos is brought up to date even when the
    // figures are the same and no signal is sent.
    m_heardShown = m_heardRaw;
    if (progressEqual(m_progress, m_raw))
        return;
    // Only a real change counts as a publishing, so a call that had nothing new to show does not
    // delay the next one.
    m_lastPublishedMs = clock().elapsedMs();
    m_publishTimes.append(m_lastPublishedMs);
    if (m_publishTimes.size() > kKeptPublishTimes)
        m_publishTimes.remove(0, m_publishTimes.size() - kKeptPublishTimes);
    m_progress = m_raw;
    emit progressChanged();
}

void Listener::publishNow()
{
    assertMainThread();
    if (m_showTimer) {
        clock().cancel(m_showTimer);
        m_showTimer = 0;
    }
    if (m_changed.isEmpty())
        return;
    m_lastShownMs = clock().elapsedMs();
    // The set is emptied before the signals go out. A receiver that marks a kind again then starts
    // a new batch and does not alter the one being walked through. Each revision is raised before
    // its signal, so receivers already find the new number.
    const QSet<Kind> kinds = std::exchange(m_changed, {});
    for (Kind kind : kinds) {
        ++m_revisions[int(kind)];
        emit keptChanged(kind);
    }
}

bool Listener::skip(const QString &memoID)
{
    assertMainThread();
    if (!m_loop || !m_loop->inHand().contains(memoID))
        return false;
    // Marked first: the loop hands the skip to the keep step before it returns.
    m_skippedNow.insert(memoID);
    if (m_loop->skip(memoID))
        return true;
    // Taken back when the loop refuses the skip, or the memo's ordinary result would later be
    // filed as skipped.
    m_skippedNow.remove(memoID);
    return false;
}

// Drops the run, the queued request and the shown progress, but not the results. The save timer is
// deliberately missing from the timers cancelled here, so what was kept before the stop is still
// written. The redraw timer is cancelled by publishNow, which shows the last changes at the end.
void Listener::stopRun()
{
    assertMainThread();
    m_running = false;
    if (m_loop) {
        // Disconnected before the cancel, so no ended memo or finished pass is handled once the
        // run is over. The loop is deleted later from the event loop, since the stop may come from
        // within one of its own signals.
        disconnect(m_loop.get(), nullptr, this, nullptr);
        m_loop->cancel();
        if (ListeningJobLoop *loop = m_loop.release())
            loop->deleteLater();
    }
    m_pending.reset();
    m_skippedNow.clear();
    m_awaitingModel = false;
    cancelLaunchCheck();
    m_heavyHands.clear();
    m_hands.clear();
    m_splitFractions.clear();
    gate().onWaiting = nullptr;
    setPaused(false);
    for (quint64 *timer : {&m_doneTimer, &m_publishTimer, &m_activityTimer})
        if (*timer) {
            clock().cancel(*timer);
            *timer = 0;
        }
    releaseFullSpeed();
    m_nextActivity.reset();
    setActivityNow(ListenerActivity());
    m_raw = ListenProgress{};
    m_heardRaw.clear();
    publishProgressNow();
    m_quickFinished = false;
    publishNow();
}

void Listener::keepLabels(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome, const JunkProfile *failed)
{
    m_services.host->onListened(memo.id, QStringLiteral("sounds"));
    // Asked first, because a skipped memo comes back without an outcome and would otherwise be
    // recorded as a failed read. Skipped and failed memos both get the label Not sure, so they
    // have an entry, and keysPass later finds nothing to estimate in them.
    if (m_skippedNow.remove(memo.id)) {
        m_labels[memo.id] = QStringList{QStringLiteral("Not sure")};
        noteSkipped(memo.id, QStringLiteral("sounds"));
    } else if (outcome) {
        m_labels[memo.id] = outcome->labels;
        // The memo's style profile (with its faint sound when nothing was clear) is there for
        // the style lookups and the one-word label at once, not only after the style pass.
        if (outcome->style && m_styles) {
            m_styles->kept[memo.id] = *outcome->style;
            m_styles->bumpSoon();
            m_styles->scheduleSave();
        }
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
        // The profile made by the worker is used if there is one. Only without it is the file
        // looked at here, on the thread that keeps the results.
        noteFailedRead(memo.id, failed ? *failed : failedReadOf(memo.url));
        ++m_failed;
    }
    noteChanged(Kind::labels);
    scheduleSave(Kind::labels);
    // Counted for heard, skipped and failed memos alike, or the quick share of the bar could never
    // become full.
    ++m_raw.soundsDone;
    m_raw.update();
    publishProgressSoon();
}

void Listener::keepChapters(const Memo &memo, const std::optional<SoundLabeler::Outcome> &outcome)
{
    if (m_skippedNow.remove(memo.id))
        noteSkipped(memo.id, QStringLiteral("chapters"));
    // An empty list is kept for a skipped or failed memo and for one without chapters. The entry
    // itself marks the memo as done for planInputs.
    m_chapters[memo.id] = outcome && outcome->chapters ? *outcome->chapters : QList<Chapter>();
    noteChanged(Kind::chapters);
    if (!outcome)
        ++m_failed;
    else if (outcome->windows)
        chapterScores().set(*outcome->windows, memo.id);
    scheduleSave(Kind::chapters);
}

void Listener::keepKeyAndTempo(const Memo &memo, const std::optional<AudioAnalysis::Estimate> &estimate,
                               const JunkProfile *failed)
{
    // An empty estimate is kept for skipped and failed memos as well, so the memo counts as having
    // its original estimate and its step in the progress is complete.
    keepOriginalEstimate(estimate ? HeardAnalysis::fromEstimate(*estimate) : HeardAnalysis{}, memo.id);
    if (m_skippedNow.remove(memo.id))
        noteSkipped(memo.id, QStringLiteral("key and tempo"));
    else if (!estimate) {
        noteFailedRead(memo.id, failed ? *failed : failedReadOf(memo.url));
        ++m_failed;
    }
    ++m_raw.keysDone;
    m_raw.update();
    publishProgressSoon();
}

void Listener::keepOriginalEstimate(const HeardAnalysis &heard, const QString &memoID)
{
    m_services.host->onListened(memoID, QStringLiteral("key and tempo"));
    // Starts from the kept result, so an estimate already made from the stems stays when the
    // original one is put beside it. settle then decides between them or leaves the tempo waiting.
    AnalysisResult result = m_analysis.value(memoID);
    result.original = heard;
    result.settle(tempoWaitsForStems(memoID));
    m_analysis[memoID] = result;
    ++m_analysisRevision;
    noteChanged(Kind::analysis);
    scheduleSave(Kind::analysis);
}

void Listener::noteSkipped(const QString &memoID, const QString &stage)
{
    m_skipLog.append({memoID, stage, clock().now()});
    QStringList &stages = m_skips[memoID];
    if (!stages.contains(stage))
        stages.append(stage);
    const QMap<QString, QStringList> skips = m_skips;
    // Written through the queue at once instead of being gathered like the other kinds. The queue
    // gets its own copy, so later changes to m_skips do not reach a write under way.
    m_saves->async([skips] { saveStateFile(skips, QString::fromLatin1(kSkippedFile)); });
    // After a skipped heavy listen no stems will come, so a tempo waiting for them is settled now.
    // m_skips already holds the stage by then, and tempoWaitsForStems answers no from here on.
    if (stage == QLatin1String("heavy listen") && m_analysis.contains(memoID)) {
        m_analysis[memoID].settle(false);
        ++m_analysisRevision;
        noteChanged(Kind::analysis);
        scheduleSave(Kind::analysis);
    }
}

double Listener::musicStart(const Memo &memo) const
{
    // The kept window scores tell it first; the chapters made from them only without them.
    const auto scores = chapterScores().memos().constFind(memo.id);
    if (scores != chapterScores().memos().cend())
        return Chapters::musicStart(*scores, memo.duration.value_or(0), !memo.duration);
    // The first chapter that is neither Talking nor Quiet nor soft gives the start. With Talking
    // at 0, Quiet at 12 and a song at 20 the result is 20; with no such chapter it is 0, the
    // beginning of the recording.
    for (const Chapter &chapter : m_chapters.value(memo.id))
        if (chapter.label != QLatin1String("Talking") && chapter.label != QLatin1String("Quiet") && !chapter.isSoft())
            return chapter.start;
    return 0;
}

// Marks a kind for redrawing. While m_gathering is set it is only marked; outside a run it is
// published at once; during a run it waits for a timer shared by all kinds, so many small results
// become one redraw.
void Listener::noteChanged(Kind kind)
{
    m_changed.insert(kind);
    if (m_gathering)
        return;
    if (!m_running)
        return publishNow();
    if (m_showTimer)
        return;
    // Redraws come about once a second during a run; the first after a quiet second soon.
    const qint64 delay = std::max<qint64>(kFirstShowMs, kShowGapMs - (clock().elapsedMs() - m_lastShownMs));
    m_showTimer = clock().schedule(delay, [this] {
        m_showTimer = 0;
        publishNow();
    }, this);
}

void Listener::scheduleSave(Kind kind)
{
    m_unsaved.insert(kind);
    // Later changes do not push the timer back. Under a steady stream of results the first one is
    // therefore still handed to the save queue after about 4 s, together with all that came after
    // it.
    if (m_saveTimer)
        return;
    m_saveTimer = clock().schedule(kSaveGatherMs, [this] {
        m_saveTimer = 0;
        saveUnsaved();
    }, this);
}

// Makes the write for a kind around a copy of its data, taken when this is called. The function
// can then run on the save queue while the main thread goes on changing the map. A kind without a
// write gives an empty function, which callers have to test for.
std::function<void()> Listener::saveAction(Kind kind) const
{
    switch (kind) {
    case Kind::labels:
        return [labels = m_labels] { LabelStore::save(labels); };
    case Kind::chapters:
        return [chapters = m_chapters] { Chapters::save(chapters); };
    case Kind::analysis:
        return [analysis = m_analysis] { AudioAnalysis::save(analysis); };
    case Kind::stems:
        return [stems = m_stems] { saveStateFile(stems, QString::fromLatin1(kStemFileName)); };
    case Kind::melody:
        return [melody = m_melody] { saveStateFile(melody, QString::fromLatin1(kMelodyFile)); };
    case Kind::chords:
        return [chords = m_chordFile] { saveStateFile(chords, QString::fromLatin1(kChordsFile)); };
    case Kind::lyrics:
        return [lyrics = m_lyrics] { lyrics.save(); };
    case Kind::takes:
        return [takes = m_bestTakes] { saveStateFile(takes, QString::fromLatin1(BestTakeFile::kFileName)); };
    case Kind::bits:
        return [bits = m_goodBits] { saveStateFile(bits, QString::fromLatin1(kGoodBitFileName)); };
    case Kind::junk:
        return [junk = m_junk] { saveStateFile(junk, QString::fromLatin1(kJunkFileName)); };
    case Kind::features:
        return [features = m_features] { saveStateFile(features, QString::fromLatin1(kFeaturesFile)); };
    default:
        return {}; // kept by the stages that other parts of the app supply
    }
}

void Listener::saveUnsaved()
{
    if (m_saveTimer) {
        clock().cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    // Emptied before the writes are queued, so a change that comes later marks its kind afresh and
    // gets a write of its own.
    const QSet<Kind> kinds = std::exchange(m_unsaved, {});
    for (Kind kind : kinds)
        if (std::function<void()> write = saveAction(kind))
            m_saves->async(std::move(write));
}

void Listener::endForQuit()
{
    // Saving comes first, so what is already kept is on disk before the waits below for the check
    // and for the running jobs.
    saveAllNow();
    // A launch's check still reading decided nothing yet: it stops, and the next launch checks.
    cancelLaunchCheck();
    m_checks->waitForIdle();
    m_running = false;
    if (m_loop) {
        disconnect(m_loop.get(), nullptr, this, nullptr);
        m_loop->cancel();
        // The loop stops its jobs and waits for them as it goes.
        m_loop.reset();
    }
}

// Writes all kinds on the calling thread and returns when they are written, whether or not they
// were marked as unsaved. That suits a quit, when no timer or queued write can be counted on to
// come round any more.
void Listener::saveAllNow()
{
    assertMainThread();
    // Files that were never read are never overwritten with empty results.
    if (!m_loaded)
        return;
    if (m_saveTimer) {
        clock().cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    m_unsaved.clear();
    // Writes queued earlier land first, so nothing older replaces what is written now.
    m_saves->waitForIdle();
    // Has to name each kind that saveAction can write, or the last changes of a missing one would
    // be lost at quit.
    for (Kind kind : {Kind::labels, Kind::chapters, Kind::analysis, Kind::stems, Kind::melody, Kind::chords, Kind::lyrics,
                      Kind::takes, Kind::bits, Kind::features, Kind::junk})
        if (std::function<void()> write = saveAction(kind))
            write();
    // Window scores kept in the last moments before quitting are written too.
    chapterScores().save();
    // Profiles the style pass heard since its last save are not heard again next launch.
    if (m_styles)
        m_styles->saveNow();
}

// Only the address is kept. keepLabels puts style profiles into this object, and saveAllNow has it
// save itself.
void Listener::saveStylesWith(Styles &styles) { m_styles = &styles; }

void Listener::forgetAll()
{
    assertMainThread();
    if (m_saveTimer) {
        clock().cancel(m_saveTimer);
        m_saveTimer = 0;
    }
    // Unsaved marks are dropped and writes already queued are waited for, so no old result is
    // written once this has returned.
    m_unsaved.clear();
    m_saves->waitForIdle();
    cancelLaunchCheck();
    m_labels.clear();
    m_chapters.clear();
    m_analysis.clear();
    m_skips.clear();
    m_stems = StemFile();
    m_melody = MelodyFile();
    m_chordFile = ChordFile();
    m_lyrics = LyricsFile();
    m_bestTakes = BestTakeFile();
    ++m_takesRevision;
    m_features = FeatureFile();
    m_goodBits.clear();
    m_junk = JunkFile();
    m_noRoomThisRun.clear();
    // The next run reads the files again, and until then saveAllNow writes nothing, so the empty
    // maps do not replace what is on disk.
    m_loaded = false;
    if (m_finishedOnce) {
        // Changed before the signal is sent, so a receiver that asks finds the new state. The next
        // run to finish will announce it again.
        m_finishedOnce = false;
        emit finishedOnceChanged(false);
    }
    m_quickFinished = false;
    m_foundHeavyWork.reset();
    ++m_analysisRevision;
    markAllChanged();
}

void Listener::setBestTakeStars(const std::optional<QStringList> &starred, const std::optional<QStringList> &removed)
{
    assertMainThread();
    m_bestTakes.starred = starred;
    m_bestTakes.removed = removed;
    ++m_takesRevision;
    // The user's stars show at once, not with the next redraw of a run.
    m_changed.remove(Kind::takes);
    ++m_revisions[int(Kind::takes)];
    emit keptChanged(Kind::takes);
    m_saves->async([takes = m_bestTakes] { saveStateFile(takes, QString::fromLatin1(BestTakeFile::kFileName)); });
}

void Listener::setChapters(const QString &memoID, const QList<Chapter> &chapters)
{
    assertMainThread();
    // Looked up without operator[], which would add an empty entry and make an unheard memo look
    // as if its chapters were kept. Equal chapters end the call before any redraw or write.
    const auto it = m_chapters.constFind(memoID);
    if (it != m_chapters.cend() && *it == chapters)
        return;
    m_chapters[memoID] = chapters;
    noteChanged(Kind::chapters);
    scheduleSave(Kind::chapters);
}

} // namespace vellory
