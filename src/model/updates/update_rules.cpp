/*
 * Reads a release file into a record, weighs it against the running build and system, and settles
 * what a check shows and where a download leads. The steps pass values on: fromJson yields the
 * release, releaseOffered compares it, with the system test's answer handed in, decideUpdate turns
 * that offer into an outcome, and downloadURL picks the link. Versions are compared number by
 * number, and text that is no number counts as 0. The maker's hosts come from MakerAddresses at
 * each call, so a build without them yields empty addresses and not errors.
 */
#include "model/updates/update_rules.h"

#include "platform/maker_addresses.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>
#include <limits>

namespace vellory {

namespace {

// The host goes in as an authority, so it may carry a port. A missing or malformed host gives an
// empty QUrl, which the callers pass on as it is.
QUrl onWebHost(const QString &path)
{
    const QString host = MakerAddresses::shared().webHost;
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(host);
    url.setPath(path);
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

// Goes through QUrl to drop a port and even out the case: "Example.net:8443" becomes
// "example.net". Empty text gives an empty host, which downloadURL has to guard against.
QString hostOf(const QString &authority)
{
    QUrl url;
    url.setAuthority(authority);
    return url.host().toLower();
}

// A decimal whole number with at most one leading sign; anything else counts as 0.
qint64 versionPiece(const QString &piece)
{
    // The pattern decides before toLongLong does, because that call also accepts spaces around the
    // digits.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    if (!whole.match(piece).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = piece.toLongLong(&ok);
    // Digits beyond 64 bits pass the pattern but fail the conversion, and count as 0 too.
    return ok ? n : 0;
}

// A JSON number that is a whole number in 64 bits (the reader keeps numbers as doubles).
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Up to 2^53 a double holds every whole number, so larger sizes are refused and the cast below
    // fits in 64 bits. 2.0 passes as 2; 2.5 does not.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9007199254740992.0)
        return std::nullopt;
    return qint64(d);
}

} // namespace

std::optional<LatestRelease> LatestRelease::fromJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("version"));
    const QJsonValue minimumOS = object.value(QLatin1String("minimumOS"));
    const QJsonValue url = object.value(QLatin1String("url"));
    const QJsonValue notes = object.value(QLatin1String("notes"));
    const std::optional<qint64> build = wholeNumber(object.value(QLatin1String("build")));
    // A missing key reads as an undefined value and fails the same tests as a wrong type. Empty
    // texts pass: a record with an empty url is valid, and downloadURL then falls back to the
    // updates page.
    if (!version.isString() || !minimumOS.isString() || !url.isString() || !notes.isArray() || !build)
        return std::nullopt;
    LatestRelease release{version.toString(), *build, minimumOS.toString(), url.toString(), {}};
    for (const QJsonValue &note : notes.toArray()) {
        // One wrong note refuses the whole record, since toString would quietly turn it into an
        // empty text. An empty list is fine.
        if (!note.isString())
            return std::nullopt;
        release.notes.append(note.toString());
    }
    return release;
}

// The build is written as a double, the form fromJson reads, so it comes back unchanged only
// within 2^53.
QByteArray LatestRelease::toJson() const
{
    QJsonObject object{{QStringLiteral("version"), version},
                       {QStringLiteral("build"), double(build)},
                       {QStringLiteral("minimumOS"), minimumOS},
                       {QStringLiteral("url"), url},
                       {QStringLiteral("notes"), QJsonArray::fromStringList(notes)}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QUrl latestReleaseURL() { return onWebHost(QStringLiteral("/updates/latest.json")); }
QUrl updatesPageURL() { return onWebHost(QStringLiteral("/updates")); }

QNetworkRequest latestReleaseRequest()
{
    QNetworkRequest request(latestReleaseURL());
    // The answer has to come from the server and is not stored, so an old cached file cannot hide
    // a new release.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Manual means that stored cookies are not sent and cookies in the reply are not kept.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(int(kUpdateCheckLimitMs));
    // Set by hand because Qt otherwise fills in its own agent text and the system's language.
    request.setRawHeader("User-Agent", "Vellory");
    request.setRawHeader("Accept-Language", "*");
    request.setRawHeader("Accept", "application/json");
    return request;
}

// The first differing piece decides, as a number and not as text: "1.10" is above "1.9" because 10
// > 9. The shorter version is filled up with zeros, so "1.0" equals "1". Empty pieces are dropped,
// which makes "1..2" read as "1.2".
VersionOrder compareVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    const QStringList right = b.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 x = i < left.size() ? versionPiece(left[i]) : 0;
        const qint64 y = i < right.size() ? versionPiece(right[i]) : 0;
        if (x != y)
            return x < y ? VersionOrder::ascending : VersionOrder::descending;
    }
    return VersionOrder::same;
}

// Equal versions meet the minimum. An empty minimum has no pieces and counts as 0, so it holds no
// system back.
bool meetsMinimumOS(const QString &minimum, qint64 major, qint64 minor, qint64 patch)
{
    const QString system = QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(patch);
    return compareVersions(system, minimum) != VersionOrder::ascending;
}

QUrl downloadURL(const std::optional<LatestRelease> &release)
{
    if (!release || release->url.isEmpty())
        return updatesPageURL();
    // Strict mode makes a malformed link invalid where the default mode would try to repair it.
    const QUrl url(release->url, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https"))
        return updatesPageURL();
    const QString host = url.host().toLower();
    const MakerAddresses &maker = MakerAddresses::shared();
    const QString download = hostOf(maker.downloadHost);
    const QString web = hostOf(maker.webHost);
    // The empty test is needed because an unset maker host is empty too and would match a link
    // without a host. Hosts must be equal in full; a longer name that begins with the maker's is
    // refused.
    if (host.isEmpty() || (host != download && host != web))
        return updatesPageURL();
    return url;
}

QString shortVersionFrom(const QString &text) { return text.isEmpty() ? QStringLiteral("0") : text; }

qint64 buildNumberFrom(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(text).hasMatch())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? n : 0;
}

QString appShortVersion() { return shortVersionFrom(builtShortVersion()); }
qint64 appBuildNumber() { return buildNumberFrom(builtBuildNumber()); }

bool updateCheckDue(const QVariant &lastChecked, const QDateTime &now)
{
    // The type is tested before converting, because a QVariant holding text could also turn into a
    // date.
    if (lastChecked.typeId() != QMetaType::QDateTime || !lastChecked.toDateTime().isValid())
        return true;
    const QDateTime last = lastChecked.toDateTime();
    // Happens when the clock was set back; without this the check would wait until the clock
    // caught up with the old date.
    if (last > now)
        return true;
    // Exactly 86,400,000 ms is already due; one less is not.
    return last.msecsTo(now) >= 86400LL * 1000;
}

// The build number matters only between equal versions: 1.1 build 8 is offered over 1.1 build 7,
// while 1.2 is offered over 1.1 whatever the builds.
bool releaseOffered(const LatestRelease &release, const QString &runningVersion, qint64 runningBuild, bool systemMet)
{
    switch (compareVersions(release.version, runningVersion)) {
    case VersionOrder::ascending: return false;
    case VersionOrder::same: return release.build > runningBuild && systemMet;
    case VersionOrder::descending: return systemMet;
    }
    return false;
}

// A manual check gets a window whatever the result and asks for activation; an automatic one shows
// a window only for a release that is newer and not skipped.
UpdateDecision decideUpdate(bool offered, const QString &skippedVersion, const QString &releaseVersion, bool manual)
{
    if (!offered)
        return manual ? UpdateDecision{updateOutcome::upToDate, true, false, true}
                      : UpdateDecision{updateOutcome::nothingNew, false, false, false};
    // Qt treats a null and an empty QString as equal, so without the null test a release with an
    // empty version would count as skipped when nothing was.
    if (!manual && !skippedVersion.isNull() && skippedVersion == releaseVersion)
        return {updateOutcome::skipped, false, false, false};
    return {updateOutcome::newer, true, true, manual};
}

QStringList listedReleaseNotes(const LatestRelease &release) { return release.notes.mid(0, 3); }

// Runs without a network: the request is built and inspected but not sent. Returns at the first
// example that fails.
bool updateCheckExamplesHold()
{
    const auto order = [](const char *a, const char *b) {
        return compareVersions(QString::fromLatin1(a), QString::fromLatin1(b));
    };
    if (order("1.10", "1.9") != VersionOrder::descending || order("1.0", "1") != VersionOrder::same
        || order("1.1", "1.0") != VersionOrder::descending || order("1.1", "1.1") != VersionOrder::same
        || order("1.1", "1.2") != VersionOrder::ascending)
        return false;
    const LatestRelease four{QStringLiteral("1.1"), 7, QStringLiteral("14.0"), QString(),
                             {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}};
    if (listedReleaseNotes(four) != QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        return false;
    // 15.0.3 against 15.1 differs at the second piece, 0 < 1, so the system is too old.
    if (!meetsMinimumOS(QStringLiteral("14.0"), 14, 0, 0) || meetsMinimumOS(QStringLiteral("15.1"), 15, 0, 3))
        return false;
    const auto decoded = LatestRelease::fromJson(
        R"({"version":"1.0","build":2,"minimumOS":"14.0","url":"","notes":["One.","Two."]})");
    if (!decoded
        || *decoded != LatestRelease{QStringLiteral("1.0"), 2, QStringLiteral("14.0"), QString(),
                                     {QStringLiteral("One."), QStringLiteral("Two.")}})
        return false;
    const QUrl page = updatesPageURL();
    const QString download = hostOf(MakerAddresses::shared().downloadHost);
    const auto linked = [&](const QString &url) {
        LatestRelease release = four;
        release.url = url;
        return downloadURL(release);
    };
    if (downloadURL(four) != page)
        return false;
    // Without a download host these links could not be formed, so they are tried only when the
    // build names one.
    if (!download.isEmpty()) {
        const QString image = QStringLiteral("https://%1/Vellory-1.1.dmg").arg(download);
        if (linked(image).toString() != image || linked(QStringLiteral("http://%1/Vellory-1.1.dmg").arg(download)) != page
            || linked(QStringLiteral("https://%1.example.net/Vellory-1.1.dmg").arg(download)) != page)
            return false;
    }
    if (linked(QStringLiteral("file:///Applications")) != page)
        return false;
    const QNetworkRequest request = latestReleaseRequest();
    return request.url() == latestReleaseURL() && request.rawHeader("User-Agent") == "Vellory"
           && request.transferTimeout() == int(kUpdateCheckLimitMs)
           && request.attribute(QNetworkRequest::CookieLoadControlAttribute).toInt() == QNetworkRequest::Manual
           && request.attribute(QNetworkRequest::CookieSaveControlAttribute).toInt() == QNetworkRequest::Manual;
}

} // namespace vellory
