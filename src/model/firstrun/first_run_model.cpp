// The first run's stages: the building screen put up and left, the first full listen
// marked as finished, and a first run carried on at a later launch.
#include "model/firstrun/first_run_model.h"

#include "analysis/listening/listener_activity.h"
#include "analysis/parallel_width.h"
#include "analysis/stems/give_way.h"
#include "model/app_services.h"
#include "model/firstrun/first_run.h"
#include "platform/announce.h"
#include "platform/app_identity.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/eval_clock.h"
#include "platform/harness_note.h"
#include "platform/logger.h"
#include "songs/songs_model.h"

#include <QPointer>
#include <utility>

namespace vellory {

namespace {
using namespace firstRunKeys;
// Holds seconds since the epoch as a double, so 1500 ms would be stored as 1.5. It is written when
// the first listen ends with the key absent, and later runs leave it as it is.
const QString kStageFinishedAt = QStringLiteral("firstListenFinishedAt");
const QString kStageDoneMomentShown = QStringLiteral("doneMomentShown");
const QString kStageBuilding = QStringLiteral("building");
const QString kStageInside = QStringLiteral("inside");
const QString kStageImportCancelled = QStringLiteral("import cancelled");
// The same limit as `memoCount > 19` in firstListenFinished(), so both must change together if the
// recap and the done card are to agree.
constexpr int kEnoughMemos = 20;
constexpr double kBatchToastSeconds = 5;

QString stageOneDecimal(double seconds) { return QString::number(seconds, 'f', 1); }

double stageSecondsSince(const QDateTime &from, const QDateTime &now) { return double(from.msecsTo(now)) / 1000.0; }

// "labels 1.2 s, heavy 30.0 s", by name.
QString stageClockText()
{
    QStringList entries;
    // QMap goes through its keys in ascending order, so no sort is needed. With no times recorded
    // the text is empty.
    const QMap<QString, double> &times = evalStageTimes();
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        entries.append(it.key() + QLatin1Char(' ') + stageOneDecimal(it.value()) + QStringLiteral(" s"));
    return entries.join(QStringLiteral(", "));
}
} // namespace

FirstRunModel::FirstRunModel(Clock &clock, Defaults &defaults, SongsModel &songs, FirstRunLinks &links,
                             GiveWay &giveWay, QObject *parent)
    : QObject(parent), m_clock(clock), m_defaults(defaults), m_songs(songs), m_links(links), m_giveWay(giveWay)
{
    // Gives goInside() a start to measure from even before startBuilding(), resumeFirstRun() or
    // watchItBuild() sets a newer one.
    m_sortingStarted = m_clock.now();
}

void FirstRunModel::startBuilding()
{
    m_links.setSortWaiting(false);
    // With the finished and went-inside keys unset, this mark is what lets
    // canThrowAwayFirstBuild() say yes, so that "Cancel" can discard the build.
    m_firstListen = true;
    m_sawWaitScreen = true;
    setBuildDone(false);
    m_watchingBuild = false;
    setSortingStarted(m_clock.now());
    // Stored before the screen changes, since shouldResumeBuilding() and resumeFirstRun() look for
    // it at a later launch. firstListenFinished() and stopBuild() remove it again.
    m_defaults.setValue(kStage, kStageBuilding);
    m_links.listener().setActivity(ListenerActivity{ListenerActivity::Kind::sorting, {}});
    m_links.setScreen(Screen::sorting);
}

void FirstRunModel::finishBuilding()
{
    if (m_links.screen() != Screen::sorting)
        return;
    // Decided once, before going inside, so the stored flag and the recap agree. The flag keeps
    // firstListenFinished() from also offering the done card after a later run. With 19 memos, or
    // with no song, there is neither flag nor recap.
    const bool recap = enoughForWhatHappened();
    if (recap)
        m_defaults.setValue(QStringLiteral("doneMomentShown"), true);
    goInside(QStringLiteral("everything finished"));
    if (recap)
        m_clock.schedule(250, [this] { m_links.showWhatHappened(); }, this);
}

void FirstRunModel::goInside(const QString &reason)
{
    // Makes a second call harmless: the first has already moved the screen to songs, so nothing is
    // recorded or logged twice.
    if (m_links.screen() != Screen::sorting)
        return;
    // The old value is still needed further down: leaving a watched build updates the stage, but
    // skips the first-run log line, the eval clock and the held toast.
    const bool wasWatching = std::exchange(m_watchingBuild, false);
    setLeavingBuild(false);
    setBuildDone(false);
    m_links.showHomeTab();
    m_links.setScreen(Screen::songs);
    // The preview mark is used up before anything is written to the defaults, so leaving a preview
    // cannot alter the stage of a real first run.
    if (m_sortingPreview) {
        m_sortingPreview = false;
        return;
    }
    // With "inside" stored, resumeFirstRun() carries the listen on at the next launch without the
    // building screen. The went-inside key also ends the chance to throw the build away; taking
    // back an import, or an eval run, leaves that key alone.
    if (!m_links.listener().isIdle()) {
        m_defaults.setValue(kStage, kStageInside);
        if (reason != kStageImportCancelled && !evalReportIsOn())
            m_defaults.setValue(kWentInside, true);
    }
    if (wasWatching)
        return;
    const double seconds = stageSecondsSince(m_sortingStarted, m_clock.now());
    appLogger().log("First run: in after %{public}.*fs (%{public}s)", 1, seconds, reason);
    if (isSelfCheckBuild())
        harnessNote(QStringLiteral("First run: in after ") + stageOneDecimal(seconds) + QStringLiteral(" s (") +
                    reason + QStringLiteral("); ") + stageClockText() + QStringLiteral("; at once ") +
                    QString::number(parallelWidth("quickWidth", 6)) + QStringLiteral(" quick, ") +
                    QString::number(parallelWidth("heavyWidth", 5)) + QStringLiteral(" heavy"));
    noteEvalClockIn(reason);
    if (const std::optional<QString> text = m_links.takePendingBatchToast())
        m_links.showToast(*text, kBatchToastSeconds);
}

void FirstRunModel::noteEvalClockIn(const QString &reason)
{
    if (evalClockEntered())
        return;
    QMap<QString, QString> keys;
    QMap<QString, int> tempos;
    for (const Memo &memo : m_songs.allMemos()) {
        const std::optional<AnalysisResult> shown = m_links.analysis(memo);
        if (!shown)
            continue;
        // Key and tempo are gathered separately, so a memo with a tempo but no key appears in
        // `tempos` alone.
        if (shown->key)
            keys.insert(memo.id, *shown->key);
        if (shown->bpm)
            tempos.insert(memo.id, *shown->bpm);
    }
    evalClockIn(reason, keys, tempos);
}

void FirstRunModel::firstListenFinished()
{
    ListenerSeam &listener = m_links.listener();
    if (!listener.isIdle())
        return; // the end of the next run decides
    // Reading and clearing in one step lets the card test below still know this was the first
    // listen, while the next run's end no longer counts as one. The import in hand is dropped as
    // well, so a finished import can no longer be taken back.
    const bool wasFirstListen = std::exchange(m_firstListen, false);
    m_importInHand.reset();
    // Must be tested before the finished key is set below; otherwise the end time would not be
    // stored and the pick-to-finish prompt would not become owed.
    if (!m_defaults.boolValue(kFinished)) {
        if (!m_defaults.contains(kStageFinishedAt))
            m_defaults.setValue(kStageFinishedAt, double(m_clock.now().toMSecsSinceEpoch()) / 1000.0);
        m_links.owePickToFinish();
    }
    m_defaults.setValue(kFinished, true);
    m_defaults.remove(kStage);

    // The memos that are in, as the building screen and Home count them.
    const int memoCount = int(m_songs.counted(m_songs.allMemos()).size());
    const bool evalRun = evalReportIsOn();
    if (m_links.screen() == Screen::sorting && !m_sortingPreview) {
        // The user watched to the end.
        if (isSelfCheckBuild())
            harnessNote(QStringLiteral("Building screen: done after ") +
                        stageOneDecimal(stageSecondsSince(m_sortingStarted, m_clock.now())) +
                        QStringLiteral(" s on screen, ") + stageOneDecimal(secondsSinceEvalClockStart()) +
                        QStringLiteral(" s after launch, ") + QString::number(memoCount) +
                        QStringLiteral(" memos; splitting: ") + m_giveWay.summaryLine());
        if (evalRun) {
            goInside(QStringLiteral("everything finished"));
            return;
        }
        // Stored before setBuildDone() tells its observers, so they find the hold state of the
        // moment the build ended.
        m_finishHeldAtDone = m_links.finishingHolds() > 0;
        setLeavingBuild(false);
        // The building screen animates the change itself when its window is on screen.
        setBuildDone(true);
        announce(allInLine(memoCount));
        if (!applicationActive() && m_windows) {
            m_windows->requestAttention();
            ++m_dockBounces;
        }
        return;
    }
    // An unknown answer counts as no heavy work. A later run with heavy work over 20 memos and one
    // song offers the card while its flag is unset; the same run over 19 memos does not.
    const bool heavyWork = listener.foundHeavyWork().value_or(false);
    if (!m_defaults.boolValue(kStageDoneMomentShown) && (wasFirstListen || heavyWork) && memoCount > 19 &&
        !m_songs.state().songs.isEmpty() && !evalRun)
        m_links.showCornerCard(CornerCard{CornerCard::Kind::done, memoCount});
}

bool FirstRunModel::shouldResumeBuilding() const
{
    return m_defaults.stringValue(kStage) == kStageBuilding && !m_defaults.boolValue(kFinished);
}

bool FirstRunModel::resumeFirstRun()
{
    // The finished key wins over a stage left behind: with "building" stored and the first listen
    // finished, nothing is carried on.
    if (!m_defaults.contains(kStage) || m_defaults.boolValue(kFinished))
        return false;
    m_firstListen = true;
    if (m_defaults.stringValue(kStage) != kStageBuilding)
        return true; // inside: the listen that ends still counts as the first
    m_sawWaitScreen = true;
    setBuildDone(false);
    setSortingStarted(m_clock.now());
    m_links.setScreen(Screen::sorting);
    return true;
}

bool FirstRunModel::enoughForWhatHappened() const
{
    return m_songs.counted(m_songs.allMemos()).size() >= kEnoughMemos && !m_songs.state().songs.isEmpty();
}

} // namespace vellory
