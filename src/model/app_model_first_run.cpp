// The first run's stages: the building screen put up and left, the first full listen
// marked as finished, a first run carried on at a later launch, and the wording and
// defaults the building screen and the library load share.
#include "analysis/listening/listener_activity.h"
#include "analysis/parallel_width.h"
#include "model/app_model.h"
#include "model/arrivals/arrivals_model.h"
#include "model/finish/finish_model.h"
#include "model/first_run.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "platform/serial_queue.h"
#include "songs/songs_model.h"
#include "store/state_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <cmath>

namespace vellory {

namespace {
using namespace firstRunKeys;
// Carries the app model through its first run. startBuilding puts up the building screen, and
// goInside is the way from it to the song screen, directly or by way of finishBuilding.
// firstListenFinished settles the lasting marks once the Listener is idle. The stage is kept in
// the defaults as "building" or "inside" until then, which lets resumeFirstRun pick up where an
// earlier launch stopped. The helpers above the model's methods supply wording, the 72 hour test
// and a log written on its own queue.
const QString kFinishedAt = QStringLiteral("firstListenFinishedAt");
const QString kDoneMomentShown = QStringLiteral("doneMomentShown");
const QString kBuilding = QStringLiteral("building");
const QString kInside = QStringLiteral("inside");
const QString kImportCancelled = QStringLiteral("import cancelled");
// The same bound is written as "> 19" in seedDoneMomentShown and firstListenFinished, so a change
// here has to be made there too.
constexpr int kEnoughMemos = 20;
constexpr double kRecentHours = 72;
constexpr double kBatchToastSeconds = 5;

QString oneDecimal(double seconds) { return QString::number(seconds, 'f', 1); }

double secondsSince(const QDateTime &from, const QDateTime &now) { return double(from.msecsTo(now)) / 1000.0; }

// "labels 1.2 s, heavy 30.0 s", by name.
QString stageClockText()
{
    QStringList entries;
    const QMap<QString, double> &times = evalStageTimes();
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        entries.append(it.key() + QLatin1Char(' ') + oneDecimal(it.value()) + QStringLiteral(" s"));
    return entries.join(QStringLiteral(", "));
}

QString listenLogPath()
{
    return QFileInfo(sortFileLocation()).dir().filePath(QStringLiteral("eval/listens.txt"));
}

SerialQueue &listenLogQueue()
{
    // One queue for the whole process, made on first use: being serial, it keeps lines in the
    // order they were queued and keeps two appends from overlapping.
    static SerialQueue queue(QStringLiteral(".listenlog"));
    return queue;
}

void writeListenLog(const QByteArray &bytes)
{
    const QString path = listenLogPath();
    // The folder may not exist before the first line, and opening a file does not create its
    // parent folders. If the open fails, the line is dropped without a message.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}
} // namespace

// ---- wording and defaults ----------------------------------------------------------------

QString timeLeftWords(double seconds)
{
    // The bounds are exclusive: 44.9 s is still "less than a minute", 45 s is "about a minute",
    // and 90 s already gives 1.5 minutes, which rounds to 2.
    if (seconds < 45)
        return QStringLiteral("Less than a minute left.");
    if (seconds < 90)
        return QStringLiteral("About a minute left.");
    // Halves go to the even neighbour (the rounding mode's default): 150 s is 2 minutes.
    const double minutes = std::max(std::nearbyint(seconds / 60), 2.0);
    return QStringLiteral("About %1 minutes left.").arg(QString::number(minutes, 'f', 0));
}

QString allInLine(int count)
{
    if (count == 1)
        return QStringLiteral("Your memo is in.");
    return QStringLiteral("All %1 memos are in.").arg(count);
}

namespace {
bool finishedWithin72Hours(double finishedAt, double now)
{
    // Written as a negation so that a NaN is turned away along with zero and negative times.
    if (!(finishedAt > 0))
        return false;
    const double hours = (now - finishedAt) / 3600;
    // A finish later than now gives negative hours and does not count, as after the clock is set
    // back. Exactly 72 hours is already too old.
    return hours >= 0 && hours < kRecentHours;
}
} // namespace

bool firstListenWasRecent()
{
    // Milliseconds become seconds here because firstListenFinished stores the finish time in
    // seconds.
    const double now = double(Clock::shared().now().toMSecsSinceEpoch()) / 1000.0;
    return finishedWithin72Hours(Defaults::shared().doubleValue(kFinishedAt), now);
}

void seedDoneMomentShown(int memoCount, int songCount, Defaults &defaults)
{
    // A value already stored wins, even a stored false, so calling this again changes nothing.
    if (defaults.contains(kDoneMomentShown))
        return;
    // A library with songs, at least 20 memos and a finished first listen is marked as having had
    // its moment, which keeps firstListenFinished from showing the done card for it.
    defaults.setValue(kDoneMomentShown, songCount > 0 && memoCount > 19 && defaults.boolValue(kFinished));
}

// 120 s is exactly 2 minutes; 150 s is 2.5 and must fall to the even 2, which fails if the
// rounding mode or function changes.
bool timeLeftExamplesHold()
{
    return timeLeftWords(120) == QLatin1String("About 2 minutes left.") &&
           timeLeftWords(150) == QLatin1String("About 2 minutes left.");
}

bool recentFirstListenExamplesHold()
{
    const double now = 2'000'000'000;
    // In hours these are 0.1, 71.9, 72.1 and 720, so the middle two sit just either side of the
    // limit.
    return finishedWithin72Hours(now - 360, now) && finishedWithin72Hours(now - 258'840, now) &&
           !finishedWithin72Hours(now - 259'560, now) && !finishedWithin72Hours(now - 2'592'000, now);
}

void appendListenLog(const QString &memoID, const QString &stage)
{
    const QByteArray line = (stage + QLatin1Char('\t') + memoID + QLatin1Char('\n')).toUtf8();
    // The bytes are copied into the job, so the caller's strings need not outlive this call. The
    // file may not hold the line yet on return; waitForListenLog closes that gap.
    listenLogQueue().async([line] { writeListenLog(line); });
}

void waitForListenLog() { listenLogQueue().waitForIdle(); }

// ---- the stages on the model -----------------------------------------------------------------

void AppModel::startBuilding()
{
    setSortWaiting(false);
    m_firstListen = true;
    m_sawWaitScreen = true;
    setBuildDone(false);
    m_watchingBuild = false;
    setSortingStarted(m_clock.now());
    // Stored so that a launch after a quit in mid-build finds the stage and resumeFirstRun puts
    // this screen back.
    m_defaults.setValue(kStage, kBuilding);
    m_listener->setActivity(ListenerActivity{ListenerActivity::Kind::sorting, {}});
    setScreen(Screen::sorting);
}

void AppModel::finishBuilding()
{
    if (screen() != Screen::sorting)
        return;
    // Decided once, before the screen changes, so that the stored mark and the scheduled recap
    // below cannot disagree.
    const bool recap = enoughForWhatHappened();
    // Marking the moment as shown also holds back the done card in firstListenFinished: the user
    // gets the recap instead.
    if (recap)
        m_defaults.setValue(QStringLiteral("doneMomentShown"), true);
    goInside(QStringLiteral("everything finished"));
    if (recap)
        m_clock.schedule(250, [this] { setShowingWhatHappened(true); }, this);
}

void AppModel::goInside(const QString &reason)
{
    // Several paths end here, so whichever comes second finds the screen already changed and does
    // nothing.
    if (m_screen != Screen::sorting)
        return;
    // Reads and clears the flag in one step. A build that was only being watched skips the timing
    // note and the waiting toast further down.
    const bool wasWatching = std::exchange(m_watchingBuild, false);
    setLeavingBuild(false);
    setBuildDone(false);
    storeTab(AppTab::home);
    setShowingSongPage(false);
    setScreen(Screen::songs);
    // A preview only puts the screens back: the stored stage, the log and the evaluation clock
    // stay untouched.
    if (m_sortingPreview) {
        m_sortingPreview = false;
        return;
    }
    // Work is still running, so the stage becomes "inside": a later launch then treats the
    // remaining listen as the first without showing the building screen again. With an idle
    // Listener the stage is left alone.
    if (!m_listener->isIdle()) {
        m_defaults.setValue(kStage, kInside);
        if (reason != kImportCancelled && !evalReportIsOn())
            m_defaults.setValue(kWentInside, true);
    }
    if (wasWatching)
        return;
    const double seconds = secondsSince(m_sortingStarted, m_clock.now());
    appLogger().log("First run: in after %{public}.*fs (%{public}s)", 1, seconds, reason);
    if (isSelfCheckBuild())
        harnessNote(QStringLiteral("First run: in after ") + oneDecimal(seconds) + QStringLiteral(" s (") + reason +
                    QStringLiteral("); ") + stageClockText() + QStringLiteral("; at once ") +
                    QString::number(parallelWidth("quickWidth", 6)) + QStringLiteral(" quick, ") +
                    QString::number(parallelWidth("heavyWidth", 5)) + QStringLiteral(" heavy"));
    noteEvalClockIn(reason);
    if (m_arrivals->pendingBatchToast()) {
        const QString text = *m_arrivals->takePendingBatchToast();
        showToast(text, kBatchToastSeconds);
    }
}

void AppModel::noteEvalClockIn(const QString &reason)
{
    // The evaluation clock takes one entry, so later calls must not overwrite the first.
    if (evalClockEntered())
        return;
    QMap<QString, QString> keys;
    QMap<QString, int> tempos;
    for (const Memo &memo : m_songs->allMemos()) {
        // A memo without an analysis is left out, and one with only a key or only a tempo appears
        // in just that map.
        const std::optional<AnalysisResult> shown = analysis(memo);
        if (!shown)
            continue;
        if (shown->key)
            keys.insert(memo.id, *shown->key);
        if (shown->bpm)
            tempos.insert(memo.id, *shown->bpm);
    }
    evalClockIn(reason, keys, tempos);
}

void AppModel::firstListenFinished()
{
    if (!m_listener->isIdle())
        return; // the end of the next run decides
    const bool wasFirstListen = std::exchange(m_firstListen, false);
    m_importInHand.reset();
    // This block has to run before the finished mark is set below, or the finish time would not be
    // stored and the prompt would not become owed.
    if (!m_defaults.boolValue(kFinished)) {
        if (!m_defaults.contains(kFinishedAt))
            m_defaults.setValue(kFinishedAt, double(m_clock.now().toMSecsSinceEpoch()) / 1000.0);
        finish().firstListenFinished(); // the pick-to-finish prompt becomes owed, once
    }
    m_defaults.setValue(kFinished, true);
    // Without a stage, resumeFirstRun answers false at the next launch.
    m_defaults.remove(kStage);

    const int memoCount = int(m_songs->allMemos().size());
    const bool evalRun = evalReportIsOn();
    if (m_screen == Screen::sorting && !m_sortingPreview) {
        // The user watched to the end.
        if (isSelfCheckBuild())
            harnessNote(QStringLiteral("Building screen: done after ") +
                        oneDecimal(secondsSince(m_sortingStarted, m_clock.now())) + QStringLiteral(" s on screen, ") +
                        oneDecimal(secondsSinceEvalClockStart()) + QStringLiteral(" s after launch, ") +
                        QString::number(memoCount) + QStringLiteral(" memos"));
        // An evaluation run goes straight in; otherwise the screen stays up in its done state.
        if (evalRun) {
            goInside(QStringLiteral("everything finished"));
            return;
        }
        m_finishHeldAtDone = m_finishingHolds > 0;
        setLeavingBuild(false);
        // The building screen animates the change itself when its window is on screen.
        setBuildDone(true);
        announce(allInLine(memoCount));
        // Attention is asked for only if both hooks are set and the app reports itself inactive.
        if (m_firstRunHooks.applicationActive && !m_firstRunHooks.applicationActive() &&
            m_firstRunHooks.requestAttention) {
            m_firstRunHooks.requestAttention();
            ++m_dockBounces;
        }
        return;
    }
    const bool heavyWork = m_listener->foundHeavyWork().value_or(false);
    // Reached when the building screen is not up, or is only a preview. 19 memos give no card and
    // 20 do, provided there is a song and the moment has not been shown.
    if (!m_defaults.boolValue(kDoneMomentShown) && (wasFirstListen || heavyWork) && memoCount > 19 &&
        !m_songs->state().songs.isEmpty() && !evalRun)
        showCornerCard(CornerCard{CornerCard::Kind::done, memoCount});
}

bool AppModel::shouldResumeBuilding() const
{
    return m_defaults.stringValue(kStage) == kBuilding && !m_defaults.boolValue(kFinished);
}

bool AppModel::resumeFirstRun()
{
    // Both conditions matter: a stage left behind after a finished first listen must not bring the
    // run back.
    if (!m_defaults.contains(kStage) || m_defaults.boolValue(kFinished))
        return false;
    m_firstListen = true;
    if (m_defaults.stringValue(kStage) != kBuilding)
        return true; // inside: the listen that ends still counts as the first
    m_sawWaitScreen = true;
    setBuildDone(false);
    // Time is counted afresh from here, so the seconds logged by goInside leave out the earlier
    // launch.
    setSortingStarted(m_clock.now());
    setScreen(Screen::sorting);
    return true;
}

bool AppModel::enoughForWhatHappened() const
{
    return m_songs->allMemos().size() >= kEnoughMemos && !m_songs->state().songs.isEmpty();
}

QCoro::Task<> AppModel::checkConnectionsThenReady()
{
    QPointer<AppModel> self(this);
    co_await checkConnectionsStep();
    // The model may be destroyed while the check is awaited, so no member may be touched before
    // this test.
    if (!self)
        co_return;
    setConnectionsReady(true);
    if (evalReportIsOn())
        goInside(QStringLiteral("sounds, keys and tempos checked"));
}

void AppModel::onListened(const QString &memoID, const QString &stage)
{
    if (m_listenerWired && isSelfCheckBuild())
        appendListenLog(memoID, stage);
}

// The qualified name is needed: the method hides the free function of the same name, and a plain
// call would call itself.
void AppModel::announce(const QString &text) { vellory::announce(text); }

} // namespace vellory
