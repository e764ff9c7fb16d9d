/*
 * Feeds a release file from the private temp folder to the app's own update check, and sees
 * whether a window shows just when version and build call for one. The fetch override and the
 * stored skipped version are shared with the rest of the app, so both are remembered before the
 * first run and put back after the report. A run has to end before the window is looked at, and
 * the window is closed between runs, so that one left open isn't taken for a new one.
 */
#include "selfcheck/session26/live_update_check.h"

#include "platform/defaults.h"
#include "platform/harness_note.h"
#include "platform/maker_addresses.h"
#include "platform/temp_folder.h"
#include "selfcheck/core/waits.h"
#include "selfcheck/examples/checks.h"
#include "ui/updates/update_window.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QWidget>

namespace vellory {
namespace {

const QString kSkippedKey = QStringLiteral("updatesSkippedVersion");

QString liveTrueFalse(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

bool updateWindowShows()
{
    const QPointer<QWidget> &window = updateWindow();
    return window && window->isVisible();
}

void closeUpdateWindow()
{
    // The window may already be gone, in which case there is nothing to do. Deletion waits for the
    // event loop, so the close is what takes it off the screen.
    if (QPointer<QWidget> &window = updateWindow()) {
        window->close();
        window->deleteLater();
    }
}

} // namespace

QCoro::Task<> runUpdateCheck(bool manual)
{
    // Named, not temporaries of the awaited call: the compiler's coroutines have released
    // captures of such temporaries twice.
    auto done = std::make_shared<bool>(false);
    // Holds its own share of the flag, because the check may call back after the wait below has
    // given up and this coroutine has ended.
    std::function<void()> onDone = [done] { *done = true; };
    checkForUpdates(manual, onDone);
    std::function<bool()> ended = [done] { return *done; };
    // One second more than the check's own limit, so that a check that times out can still report
    // its end. Dividing as a double keeps part seconds: 2500 ms would wait up to 3.5.
    co_await waitUntil(double(kUpdateCheckLimitMs) / 1000 + 1, ended);
    co_await pause(400);
}

// The release and the run are taken by value and live in the coroutine; the checks are a
// reference, which the caller has to keep alive until this has ended.
QCoro::Task<> noteSkipRule(Session24Tests::Checks &checks, LatestRelease release, bool offeredHere,
                           UpdateCheckRun run)
{
    const QString skipText = QStringLiteral("a skipped version stays hidden on the daily check");
    if (!offeredHere) {
        checks.skip(skipText, QStringLiteral("this build is not offered the live file, so it has nothing to skip"));
        co_return;
    }
    Defaults::shared().setValue(kSkippedKey, release.version);
    co_await run(false);
    const bool hiddenDaily = !updateWindowShows();
    // Closed before the second run, or a window wrongly shown by the first would make the asked
    // check look right.
    closeUpdateWindow();
    co_await run(true);
    const bool showsAsked = updateWindowOffers(release);
    closeUpdateWindow();
    checks.note(skipText + QStringLiteral(" (") + liveTrueFalse(hiddenDaily) +
                    QStringLiteral(") and shows on a check that is asked for (") + liveTrueFalse(showsAsked) +
                    QStringLiteral("); skipping is by version (") + release.version + QLatin1Char(')'),
                hiddenDaily && showsAsked);
}

// The version decides first, and the build counts only between equal versions: with 1.2 on both
// sides, build 5 is offered to build 4 but not to build 5.
bool liveReleaseOffered(const LatestRelease &release, const QString &version, qint64 build)
{
    switch (compareVersions(release.version, version)) {
    case VersionOrder::descending: return true;
    case VersionOrder::ascending: return false;
    case VersionOrder::same: return build < release.build;
    }
    return false;
}

// Gives none for a missing, unreadable, oversized or unparsable file alike. The caller's bytes are
// written only when the release could be read, and are then exactly what was parsed.
std::optional<LatestRelease> readLiveRelease(QByteArray *bytes)
{
    const QString root = privateTempRoot();
    if (root.isEmpty())
        return std::nullopt;
    const QString path = QDir(root).filePath(QString::fromLatin1(kLiveReleaseFileName));
    // A plain file of ours only: the private folder is ours, a link in it is not followed.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Asks for one byte more than the limit: getting it proves the file is too big without reading
    // the rest.
    const QByteArray read = file.read(kReleaseFileMaxBytes + 1);
    if (read.size() > kReleaseFileMaxBytes)
        return std::nullopt;
    std::optional<LatestRelease> release = LatestRelease::fromJson(read);
    if (release && bytes)
        *bytes = read;
    return release;
}

// None for the skipped version means that the key wasn't there, so it is removed and not stored as
// an empty text.
void restoreUpdateState(UpdateFetch fetch, const std::optional<QString> &skipped)
{
    updateFetchOverride() = std::move(fetch);
    if (skipped)
        Defaults::shared().setValue(kSkippedKey, *skipped);
    else
        Defaults::shared().remove(kSkippedKey);
    closeUpdateWindow();
}

bool updateWindowOffers(const LatestRelease &release)
{
    return updateWindowShows() && updateWindowTexts().contains(versionLine(release));
}

QCoro::Task<bool> session26LiveUpdateTest(AppModel &)
{
    Session24Tests::Checks checks;
    QByteArray bytes;
    const std::optional<LatestRelease> found = readLiveRelease(&bytes);
    if (!found) {
        harnessNote(QStringLiteral("Live update test: no live-latest.json in the test app's temp folder, or it can't "
                                   "be read. Holds: false"));
        co_return false;
    }
    const LatestRelease release = *found;
    const qint64 thisBuild = appBuildNumber();
    const QString buildText = QString::number(release.build);

    // Stops at three for the text, so 7 notes read as "3 notes"; the condition goes by the full
    // number.
    const qsizetype notes = std::min<qsizetype>(release.notes.size(), 3);
    checks.note(QStringLiteral("the live file is version ") + release.version + QStringLiteral(", build ") + buildText +
                    QStringLiteral(", for ") + QSysInfo::productType() + QLatin1Char(' ') + release.minimumOS +
                    QStringLiteral(" or later, with ") + QString::number(notes) + QStringLiteral(" notes and a file at ") +
                    release.url,
                release.build > 2 && !release.url.isEmpty() && release.notes.size() >= 3);

    // Judged against a fixed version 1.0, build 2, so the answer doesn't depend on the build that
    // runs the test. The second line sets the release against itself, where equal builds must give
    // no offer.
    const bool build2Offered = liveReleaseOffered(release, QStringLiteral("1.0"), 2);
    const bool itselfDeclined = !liveReleaseOffered(release, release.version, release.build);
    checks.note(QStringLiteral("build 2 is offered it (") + liveTrueFalse(build2Offered) + QStringLiteral("); build ") +
                    buildText + QStringLiteral(" itself is not (") + liveTrueFalse(itselfDeclined) + QLatin1Char(')'),
                build2Offered && itselfDeclined);

    const QUrl link = downloadURL(release);
    const QString getIt =
        QStringLiteral("Get it goes to ") + (link.isEmpty() ? QStringLiteral("the download") : link.toString());
    const QString downloadHost = MakerAddresses::shared().downloadHost;
    if (downloadHost.isEmpty()) {
        checks.skip(getIt, QStringLiteral("this build names no download host"));
    } else {
        // Put through QUrl so that a port or capitals in the configured text don't matter and host
        // is compared with host.
        const QString host = QUrl(QStringLiteral("https://") + downloadHost).host().toLower();
        checks.note(getIt, link.toString() == release.url && link.host().toLower() == host);
        checks.skip(QStringLiteral("its file is a disk image (") + QFileInfo(link.path()).suffix() + QLatin1Char(')'),
                    QStringLiteral("no disk images here"));
    }

    // Both are read before anything is changed, as the lines below overwrite them.
    const UpdateFetch fetchFound = updateFetchOverride();
    const QVariant skippedValue = Defaults::shared().value(kSkippedKey);
    const std::optional<QString> skippedFound =
        skippedValue.isValid() ? std::optional<QString>(skippedValue.toString()) : std::nullopt;
    // Answers within the call itself, with its own copy of the bytes, so these runs need no
    // network.
    updateFetchOverride() = [bytes](const QNetworkRequest &, std::function<void(FetchAnswer)> answer) {
        answer({FetchAnswer::Kind::body, bytes});
    };
    Defaults::shared().remove(kSkippedKey);
    closeUpdateWindow();

    co_await runUpdateCheck(false);
    // Either answer can be right, depending on the build that runs this, so the window is compared
    // with what is wanted and not simply with true.
    const bool wanted = liveReleaseOffered(release, appShortVersion(), thisBuild);
    const bool shows = updateWindowShows();
    checks.note(QStringLiteral("this build (") + QString::number(thisBuild) +
                    QStringLiteral("), on its daily check with the live file: a window shows ") + liveTrueFalse(shows) +
                    QStringLiteral(" (wanted ") + liveTrueFalse(wanted) + QStringLiteral("); it came to \"") +
                    lastUpdateOutcome() + QLatin1Char('"'),
                shows == wanted);
    closeUpdateWindow();

    co_await noteSkipRule(checks, release, wanted, runUpdateCheck);

    const bool holds = checks.report(QStringLiteral("Live update test"));
    // The skip rule may have left this release stored as skipped; this undoes that along with the
    // fetch override.
    restoreUpdateState(fetchFound, skippedFound);
    co_return holds;
}

} // namespace vellory
