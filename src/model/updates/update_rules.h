#pragma once
// The rules of the update check, with no network and no window: the release record and
// its strict reading, the version order, the system test, the download-link check, the
// due rule, the decision and the one request.
#include <QByteArray>
#include <QDateTime>
#include <QNetworkRequest>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <optional>

namespace vellory {

struct LatestRelease
{
    QString version;
    qint64 build = 0;
    QString minimumOS;
    QString url;
    QStringList notes;

    friend bool operator==(const LatestRelease &, const LatestRelease &) = default;

    // A JSON object with the five keys, each of its own type ("build" a whole number);
    // other keys are ignored. Anything else reads as nothing.
    static std::optional<LatestRelease> fromJson(const QByteArray &bytes);
    QByteArray toJson() const;
};

// The most of a release file the check reads; a longer body is unreadable.
inline constexpr qsizetype kReleaseFileMaxBytes = 64 * 1024;
// The whole check's time limit.
inline constexpr qint64 kUpdateCheckLimitMs = 5000;

// "https://<web host>/updates/latest.json" and "https://<web host>/updates"; empty when
// the build names no web host.
QUrl latestReleaseURL();
QUrl updatesPageURL();

// The one request: GET of the release file, no cache, no cookies, three headers, 5 s.
QNetworkRequest latestReleaseRequest();

enum class VersionOrder { ascending, same, descending };
VersionOrder compareVersions(const QString &a, const QString &b);
bool meetsMinimumOS(const QString &minimum, qint64 major, qint64 minor, qint64 patch);

// The notes the update window lists: the first three, in order.
QStringList listedReleaseNotes(const LatestRelease &release);

// The release's own link when it is https on one of the maker's hosts, else the updates page.
QUrl downloadURL(const std::optional<LatestRelease> &release);

// The running build: the short version ("0" when missing) and the build number (0 when
// missing or not a whole number), from the texts compiled in.
QString shortVersionFrom(const QString &text);
qint64 buildNumberFrom(const QString &text);
QString appShortVersion();
qint64 appBuildNumber();

// The launch check is due: no last check (or not a date), one dated ahead of now, or one
// at least 86400 s ago.
bool updateCheckDue(const QVariant &lastChecked, const QDateTime &now);

// Newer than the running build and runnable here. `systemMet` is the system test's answer.
bool releaseOffered(const LatestRelease &release, const QString &runningVersion, qint64 runningBuild, bool systemMet);

// The six outcomes of a check.
namespace updateOutcome {
inline const char *const newer = "newer";
inline const char *const skipped = "skipped";
inline const char *const upToDate = "up to date";
inline const char *const nothingNew = "nothing new";
inline const char *const failed = "failed";
inline const char *const unreadable = "unreadable";
} // namespace updateOutcome

// What a decoded release leads to: the outcome, and whether a window shows (with the
// release for "newer", without for "up to date").
struct UpdateDecision
{
    QString outcome;
    bool showWindow = false;
    bool withRelease = false;
    bool activate = false;
};
UpdateDecision decideUpdate(bool offered, const QString &skippedVersion, const QString &releaseVersion, bool manual);

// The built-in examples check.
bool updateCheckExamplesHold();

} // namespace vellory
