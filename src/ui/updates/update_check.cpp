/*
 * Runs an update check from the due test to the recorded outcome. A check stores its time, starts
 * a time limit and the fetch side by side, and lets whichever answers first go through `conclude`,
 * which records the outcome text and may open the update window. The settings store carries the
 * switch, the last check and the skipped version between runs; the fetch override and the last
 * outcome are process-wide values handed out by reference.
 */
#include "ui/updates/update_check.h"

#include "platform/app_identity.h"
#include "platform/assert_main_thread.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/maker_addresses.h"
#include "ui/updates/update_window.h"

#include <QCoreApplication>
#include <QTimer>

namespace vellory {

namespace {

const QString kChecksOn = QStringLiteral("checkForUpdates");
const QString kLastChecked = QStringLiteral("updatesLastChecked");
// The update window's skip button writes this same key as a literal, so the two must stay equal.
const QString kSkipped = QStringLiteral("updatesSkippedVersion");

void fetchLatestRelease(std::function<void(FetchAnswer)> done)
{
    // The override is asked before the self-check test, so a harness can supply its own answer in
    // such a build.
    const QNetworkRequest request = latestReleaseRequest();
    if (const UpdateFetch &fetch = updateFetchOverride())
        return fetch(request, std::move(done));
    // No self-check run ever reaches the network.
    if (isSelfCheckBuild()) {
        // Answers on a later turn of the event loop, so `done` does not run inside the caller.
        QTimer::singleShot(0, qApp, [done = std::move(done)] { done({FetchAnswer::Kind::failed, {}}); });
        return;
    }
    fetchOverHttps(request, Clock::shared(), kUpdateCheckLimitMs, kReleaseFileMaxBytes, qApp, std::move(done));
}

void conclude(const FetchAnswer &answer, bool manual)
{
    if (answer.kind == FetchAnswer::Kind::failed) {
        lastUpdateOutcome() = QString::fromLatin1(updateOutcome::failed);
        return;
    }
    // An answer that is neither failed nor a body ends as unreadable, just like a body that
    // doesn't parse.
    const std::optional<LatestRelease> release = answer.kind == FetchAnswer::Kind::body
                                                     ? LatestRelease::fromJson(answer.body)
                                                     : std::nullopt;
    if (!release) {
        lastUpdateOutcome() = QString::fromLatin1(updateOutcome::unreadable);
        return;
    }
    // Releases name the lowest version of another system: every release runs here.
    const bool offered = releaseOffered(*release, appShortVersion(), appBuildNumber(), true);
    const QVariant skipped = Defaults::shared().value(kSkipped);
    // A stored value of another type counts as no skipped version.
    const QString skippedVersion = skipped.typeId() == QMetaType::QString ? skipped.toString() : QString();
    const UpdateDecision decision = decideUpdate(offered, skippedVersion, release->version, manual);
    lastUpdateOutcome() = decision.outcome;
    if (decision.showWindow)
        showUpdateWindow(decision.withRelease ? release : std::nullopt, decision.activate);
}

} // namespace

bool updateChecksOn()
{
    const QVariant value = Defaults::shared().value(kChecksOn);
    return value.typeId() != QMetaType::Bool || value.toBool();
}

void checkForUpdatesIfDue()
{
    assertMainThread();
    if (!updateChecksOn() || !updateCheckDue(Defaults::shared().value(kLastChecked), Clock::shared().now()))
        return;
    QTimer::singleShot(0, qApp, [] { checkForUpdates(false); });
}

void checkForUpdates(bool manual, std::function<void()> done)
{
    assertMainThread();
    Clock &clock = Clock::shared();
    // Stored before anything can fail, so a failed check also counts as made when the next launch
    // asks whether one is due.
    Defaults::shared().setValue(kLastChecked, clock.now());
    // A build that names no web server has nobody to ask: the user who asked is told so.
    if (MakerAddresses::shared().webHost.isEmpty() && !updateFetchOverride()) {
        lastUpdateOutcome() = QString::fromLatin1(updateOutcome::failed);
        if (manual)
            showUpdateChecksOff();
        if (done)
            done();
        return;
    }
    // The fetch races the time limit; the first to answer decides and the later is dropped.
    struct Race
    {
        bool answered = false;
        Clock::TimerId timer = 0;
    };
    // Shared by both copies of `finish`, so an answer through one is seen by the other and `done`
    // runs once.
    auto race = std::make_shared<Race>();
    auto finish = [race, manual, done = std::move(done)](const FetchAnswer &answer) {
        if (race->answered)
            return;
        race->answered = true;
        Clock::shared().cancel(race->timer);
        conclude(answer, manual);
        if (done)
            done();
    };
    // Scheduled before the fetch starts: an override may answer at once, and `finish` then needs
    // the timer's id to cancel it.
    race->timer = clock.schedule(kUpdateCheckLimitMs, [finish] { finish({FetchAnswer::Kind::failed, {}}); }, qApp);
    fetchLatestRelease(finish);
}

UpdateFetch &updateFetchOverride()
{
    static UpdateFetch fetch;
    return fetch;
}

QString &lastUpdateOutcome()
{
    static QString outcome;
    return outcome;
}

} // namespace vellory
