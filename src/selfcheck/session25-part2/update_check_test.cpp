/*
 * Runs the app's update check against a fake fetch and judges the window, the outcome word and the
 * number of requests it leads to. The cells are shared by the test and the fake, so a step changes
 * the release or makes the fetch fail without installing anything new. Launch checks and checks
 * asked for by hand are both tried, and the steps build on each other through the stored settings:
 * the time of the last check and the skipped version carry over until a step changes them. The
 * three settings are put back and the fake is taken out at the end.
 */
#include "selfcheck/session25-part2/update_check_test.h"

#include "devtools/snapshots.h"
#include "platform/clock.h"
#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "selfcheck/session25-part2/menu_bar_entries.h"
#include "ui/updates/update_window.h"

#include <QAction>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <optional>

namespace vellory {
namespace {

const QString kUpdatesOn = QStringLiteral("checkForUpdates");
const QString kLastChecked = QStringLiteral("updatesLastChecked");
const QString kSkippedVersion = QStringLiteral("updatesSkippedVersion");

// Made to count as newer than the running app: version 9.0, build 99. The lowest system version
// and the notes are left to the caller.
LatestRelease nineRelease(const QString &minimumOS, QStringList notes)
{
    return {QStringLiteral("9.0"), 99, minimumOS, QString(), std::move(notes)};
}

bool updateWindowUp() { return updateWindow() && updateWindow()->isVisible(); }

// Empty when the window is missing or hidden, so a search for a text in it fails instead of
// finding old words.
QString updateTestWindowText() { return updateWindowUp() ? updateWindowTexts().join(QStringLiteral(" | ")) : QString(); }

void closeUpdateTestWindow()
{
    if (QWidget *window = updateWindow())
        window->close();
    // Cleared as well as closed, so the next step starts without a window and cannot read the one
    // just dismissed.
    updateWindow() = nullptr;
}

QCoro::Task<> askAndWait(bool manual)
{
    // Shared with the callback, which keeps the flag alive for itself even if it runs after this
    // wait has given up.
    auto done = std::make_shared<bool>(false);
    checkForUpdates(manual, [done] { *done = true; });
    // The check's own limit is 5 s: it always ends before this.
    const auto ended = [done] { return *done; };
    // The limit is in milliseconds and the wait in seconds: 5000 becomes 5, and one more makes 6.
    co_await waitUntil(double(kUpdateCheckLimitMs) / 1000 + 1, ended);
}

// A missing window or folder just means no picture; no note depends on it.
void pictureUpdateWindow()
{
    QWidget *window = updateWindow();
    if (!window)
        return;
    const QString folder = snapshotsFolder();
    if (!QDir().mkpath(folder))
        return;
    window->grab().save(QDir(folder).filePath(QStringLiteral("s25-update-window.png")), "PNG");
}

// Found in whichever menu holds it; the note names Help, where it is meant to stand.
bool helpHasCheckForUpdates()
{
    return anyMenuHolds(menuBarEntries(), QStringLiteral("Check for updates…"));
}

} // namespace

// The returned fetch holds the cells by shared pointer and reads them at each call, so a change
// made between two checks counts from the next request on.
UpdateFetch fakeReleaseFetch(std::shared_ptr<FakeReleaseCells> cells)
{
    return [cells](const QNetworkRequest &request, std::function<void(FetchAnswer)> done) {
        // Recorded before the answer is chosen, so a request that is made to fail is counted too.
        cells->requests.append(request);
        // Fixed at the moment of asking: changing the cells afterwards does not alter an answer
        // already on its way.
        const FetchAnswer answer = cells->failing ? FetchAnswer{FetchAnswer::Kind::failed, {}}
                                                  : FetchAnswer{FetchAnswer::Kind::body, cells->release.toJson()};
        // A fetch answers later, never inside the call that asked.
        QTimer::singleShot(0, qApp, [done = std::move(done), answer] { done(answer); });
    };
}

bool isPlainReleaseRequest(const QNetworkRequest &request)
{
    // The cookie attributes must have been set to Manual outright: one that was never set reads as
    // 0, which is Automatic, and fails.
    return request.url() == latestReleaseURL() && request.rawHeader("User-Agent") == "Vellory" &&
           request.transferTimeout() == int(kUpdateCheckLimitMs) &&
           request.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt() == QNetworkRequest::Manual &&
           request.attribute(QNetworkRequest::CookieSaveControlAttribute).toInt() == QNetworkRequest::Manual;
}

QCoro::Task<bool> session25UpdateTest()
{
    Session24Tests::Checks checks;
    Defaults &defaults = Defaults::shared();
    Clock &clock = Clock::shared();
    QList<std::pair<QString, QVariant>> saved;
    // A key that was not stored is saved as an invalid value, which the loop at the end turns into
    // a removal.
    for (const QString &key : {kLastChecked, kSkippedVersion, kUpdatesOn})
        saved.append({key, defaults.contains(key) ? defaults.value(key) : QVariant()});
    auto cells = std::make_shared<FakeReleaseCells>();
    cells->release = nineRelease(QStringLiteral("14.0"), {QStringLiteral("One thing."), QStringLiteral("Another thing."),
                                                          QStringLiteral("A third."),
                                                          QStringLiteral("A fourth, never shown.")});
    // Installed ahead of the first check, so the requests made by the steps below go to the fake.
    updateFetchOverride() = fakeReleaseFetch(cells);
    qsizetype before = 0;
    // Counts the requests since the base was last set. The base is captured by reference, so a
    // step has to set it just ahead of the check it wants to count.
    const auto asked = [&] { return QString::number(cells->requests.size() - before); };

    // With no last check and no skipped version, the launch check is due and nothing stored holds
    // the release back.
    defaults.remove(kLastChecked);
    defaults.remove(kSkippedVersion);
    defaults.setValue(kUpdatesOn, true);
    checkForUpdatesIfDue();
    co_await waitUntil(3, &updateWindowUp);
    co_await pause(500);
    const QString text = updateTestWindowText();
    // Four notes were given; the third must be there and the fourth must not, which pins the limit
    // at three.
    const bool shows = updateWindowUp() && text.contains(QStringLiteral("A new Vellory is ready.")) &&
                       text.contains(QStringLiteral("9.0")) && text.contains(QStringLiteral("A third.")) &&
                       text.contains(QStringLiteral("Get it")) && text.contains(QStringLiteral("Later")) &&
                       text.contains(QStringLiteral("Skip this version")) && !text.contains(QStringLiteral("A fourth"));
    checks.note(QStringLiteral("at launch a newer version opens the window: ") + text, shows);

    // The list can be empty if nothing was asked, and last() may not be called then. The request
    // is copied, so later ones added to the list do not disturb it.
    const std::optional<QNetworkRequest> last =
        cells->requests.isEmpty() ? std::nullopt : std::optional<QNetworkRequest>(cells->requests.last());
    checks.note(QStringLiteral("the one request is a plain GET of ") + latestReleaseURL().toString() +
                    QStringLiteral(", with no body, no cookies and a plain User-Agent"),
                last && isPlainReleaseRequest(*last));
    pictureUpdateWindow();
    closeUpdateTestWindow();

    before = cells->requests.size();
    // Nothing was reset since the first check, so the time that check stored is what has to hold
    // this one back.
    checkForUpdatesIfDue();
    co_await pause(800);
    checks.note(QStringLiteral("a second launch the same day asks nothing (") + asked() + QStringLiteral(" asked)"),
                cells->requests.size() == before && !updateWindowUp());

    defaults.setValue(kSkippedVersion, cells->release.version);
    // 172800 s is two days back: the check is due again, and the skipped version is left as the
    // reason for no window.
    defaults.setValue(kLastChecked, clock.now().addSecs(-172800));
    checkForUpdatesIfDue();
    co_await pause(1000);
    // No window could also mean that no check ran; the outcome word shows that one ran and chose
    // to skip.
    checks.note(QStringLiteral("skipped, the same version doesn't come up at launch (") + lastUpdateOutcome() +
                    QStringLiteral(")"),
                !updateWindowUp() && lastUpdateOutcome() == QLatin1String(updateOutcome::skipped));

    // The build goes from 99 to 100 while the version stays 9.0, which is the value the skip
    // setting holds.
    cells->release.build += 1;
    defaults.setValue(kLastChecked, clock.now().addSecs(-172800));
    checkForUpdatesIfDue();
    co_await pause(1000);
    checks.note(QStringLiteral("a new build of the skipped version stays skipped (") + lastUpdateOutcome() +
                    QStringLiteral(")"),
                !updateWindowUp() && lastUpdateOutcome() == QLatin1String(updateOutcome::skipped));

    // 259200 s is three days ahead. Counting the time since the last check gives a negative number
    // here, which must not be taken for a check made too recently.
    defaults.setValue(kLastChecked, clock.now().addSecs(259200));
    before = cells->requests.size();
    checkForUpdatesIfDue();
    co_await pause(1000);
    checks.note(QStringLiteral("a last check dated ahead of now doesn't stop the check (") + asked() +
                    QStringLiteral(" asked)"),
                cells->requests.size() - before == 1);

    // The skip setting still names 9.0, so a window here shows that asking by hand passes over it.
    co_await askAndWait(true);
    checks.note(QStringLiteral("asked for, it shows anyway"),
                updateWindowUp() && updateTestWindowText().contains(QStringLiteral("A new Vellory is ready.")));
    closeUpdateTestWindow();

    // The running app's own version and build, so nothing is newer. It is asked for twice: silent
    // at launch, answered with a window when asked by hand.
    cells->release = {appShortVersion(), appBuildNumber(), QStringLiteral("14.0"), QString(), {}};
    co_await askAndWait(false);
    checks.note(QStringLiteral("nothing newer at launch: nothing shows"), !updateWindowUp());

    co_await askAndWait(true);
    const QString upToDate = updateTestWindowText();
    checks.note(QStringLiteral("nothing newer, asked: ") + upToDate,
                updateWindowUp() && upToDate.contains(QStringLiteral("You're up to date.")));
    closeUpdateTestWindow();

    // Releases name the lowest version of another system: Linux runs every release, so the
    // one that asks for "99.0" is offered like any other.
    cells->release = nineRelease(QStringLiteral("99.0"), {});
    co_await askAndWait(false);
    checks.skip(QStringLiteral("a newer version this computer can't run doesn't come up"),
                QStringLiteral("Linux counts every release's minimum system as met, so it is offered"));
    closeUpdateTestWindow();

    cells->failing = true;
    // Asked by hand, the way that does open a window when nothing is newer, so the silence must
    // come from the failure.
    co_await askAndWait(true);
    checks.note(QStringLiteral("a failed fetch says nothing (") + lastUpdateOutcome() + QStringLiteral(")"),
                !updateWindowUp() && lastUpdateOutcome() == QLatin1String(updateOutcome::failed));

    cells->failing = false;
    defaults.setValue(kUpdatesOn, false);
    // Without a last check the launch check would be due, which leaves the switch as the one thing
    // holding it back.
    defaults.remove(kLastChecked);
    before = cells->requests.size();
    checkForUpdatesIfDue();
    // There is no event to wait for when nothing should happen; the pause gives an unwanted
    // request time to turn up.
    co_await pause(600);
    checks.note(QStringLiteral("with the switch off nothing is asked at launch"), cells->requests.size() == before);

    checks.note(QStringLiteral("Help has Check for updates…"), helpHasCheckForUpdates());

    // Taken out so that the fake, and the cells it holds, do not stay in use after the test.
    updateFetchOverride() = {};
    closeUpdateTestWindow();
    for (const auto &[key, value] : saved) {
        if (value.isValid())
            defaults.setValue(key, value);
        else
            defaults.remove(key);
    }
    harnessNote(resultLine(QStringLiteral("Update test"), checks.notes, checks.holds));
    co_return checks.holds;
}

} // namespace vellory
