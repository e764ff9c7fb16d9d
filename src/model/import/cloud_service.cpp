/*
 * Describes four cloud drives to the import screens and works out where a drive's files are on
 * this computer. A service is a small value holding just its kind, and its texts, links and lookup
 * names are switched from that kind. findPlace builds a probe of the system, unless the override
 * hook is set, and looks first for an online-account mount, then for a known folder under the home
 * folder, then for an installed app. The first two give a folder to read, and the app alone gives
 * only the home folder as a place to start.
 */
#include "model/import/cloud_service.h"

#include "model/import/drop_files.h"
#include "platform/logger.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

namespace vellory {
namespace {

// The mounts the desktop's virtual file system makes for online accounts.
QString cloudMountPrefix(CloudService::Kind kind)
{
    // An empty prefix means no mount is looked for; findPlace must test for it, since every name
    // starts with an empty string.
    switch (kind) {
    case CloudService::googleDrive: return QStringLiteral("google-drive:");
    case CloudService::oneDrive: return QStringLiteral("onedrive:");
    case CloudService::dropbox:
    case CloudService::iCloud: return {};
    }
    return {};
}

// The name is tried as an executable on the PATH, then as a desktop entry, so "com.dropbox.Client"
// also matches com.dropbox.Client.desktop.
bool cloudAppOnSystem(const QString &identifier)
{
    if (!QStandardPaths::findExecutable(identifier).isEmpty())
        return true;
    return !QStandardPaths::locate(QStandardPaths::ApplicationsLocation, identifier + QStringLiteral(".desktop")).isEmpty();
}

} // namespace

QList<CloudService> CloudService::allCases()
{
    return {{googleDrive}, {dropbox}, {iCloud}, {oneDrive}};
}

std::optional<CloudService> CloudService::fromRawValue(const QString &raw)
{
    // The match is exact and case-sensitive: "drive" gives Google Drive, while "Drive" or an empty
    // string gives nullopt. A kind left out of allCases could not be read back from its raw value.
    for (const CloudService &service : allCases())
        if (service.rawValue() == raw)
            return service;
    return std::nullopt;
}

QString CloudService::rawValue() const
{
    switch (kind) {
    case googleDrive: return QStringLiteral("drive");
    case dropbox: return QStringLiteral("dropbox");
    case iCloud: return QStringLiteral("icloud");
    case oneDrive: return QStringLiteral("onedrive");
    }
    return {};
}

QString CloudService::displayName() const
{
    switch (kind) {
    case googleDrive: return QStringLiteral("Google Drive");
    case dropbox: return QStringLiteral("Dropbox");
    case iCloud: return QStringLiteral("iCloud Drive");
    case oneDrive: return QStringLiteral("OneDrive");
    }
    return {};
}

// Relies on both enums listing the drives in the same order, with two other brands ahead of them:
// dropbox is 1 here and 3 in ImportBrand. Adding or moving a value in one enum needs the same
// change in the other.
ImportBrand CloudService::brand() const { return ImportBrand(int(kind) + 2); }

QStringList CloudService::knownFolders() const
{
    switch (kind) {
    case googleDrive: return {QStringLiteral("Google Drive"), QStringLiteral("GoogleDrive")};
    case dropbox: return {QStringLiteral("Dropbox")};
    case oneDrive: return {QStringLiteral("OneDrive")};
    case iCloud: return {};
    }
    return {};
}

QStringList CloudService::appIdentifiers() const
{
    switch (kind) {
    case googleDrive: return {QStringLiteral("google-drive-ocamlfuse"), QStringLiteral("insync")};
    case dropbox: return {QStringLiteral("dropbox"), QStringLiteral("com.dropbox.Client")};
    case oneDrive: return {QStringLiteral("onedrive"), QStringLiteral("onedriver")};
    case iCloud: return {};
    }
    return {};
}

QString CloudService::pickMessage() const
{
    return QStringLiteral("Pick the folder in your ") + displayName() + QStringLiteral(" that holds your recordings.");
}

QString CloudService::missingTitle() const { return QStringLiteral("Get your memos out of ") + displayName(); }

QString CloudService::browserStep() const
{
    return QStringLiteral("1. Open ") + displayName() + QStringLiteral(" in your browser.");
}

QString CloudService::appLine() const
{
    // A service with no app for this system has nothing to get: a synced folder does the same.
    if (!cloudServiceAvailableHere(*this))
        return QStringLiteral("Or sync it to a folder on this computer, and Vellory can read the folder itself.");
    return QStringLiteral("Or get the ") + displayName() + QStringLiteral(" desktop app and Vellory can read the folder itself.");
}

QUrl CloudService::webURL() const
{
    switch (kind) {
    case googleDrive: return QUrl(QStringLiteral("https://drive.google.com/"));
    case dropbox: return QUrl(QStringLiteral("https://www.dropbox.com/home"));
    case iCloud: return QUrl(QStringLiteral("https://www.icloud.com/iclouddrive/"));
    case oneDrive: return QUrl(QStringLiteral("https://onedrive.live.com/"));
    }
    return {};
}

QUrl CloudService::appURL() const
{
    switch (kind) {
    case googleDrive: return QUrl(QStringLiteral("https://www.google.com/drive/download/"));
    case dropbox: return QUrl(QStringLiteral("https://www.dropbox.com/install-linux"));
    case oneDrive: return QUrl(QStringLiteral("https://www.microsoft.com/microsoft-365/onedrive/download"));
    case iCloud: return webURL(); // no app here: the web page is the only way
    }
    return {};
}

// findPlace asks this before using a mount or an installed app, but not before trying home
// folders; iCloud stays missing there because its knownFolders list is empty.
bool cloudServiceAvailableHere(const CloudService &service) { return service.kind != CloudService::iCloud; }

CloudService::Probe CloudService::systemProbe()
{
    return {realHomeFolder(), qEnvironmentVariable("XDG_RUNTIME_DIR"), cloudAppOnSystem};
}

std::function<CloudService::Place(const CloudService &)> &CloudService::placeOverride()
{
    // One hook for the whole process, handed out by reference: assign a function to set it and an
    // empty one to clear it.
    static std::function<Place(const CloudService &)> hook;
    return hook;
}

CloudService::Place CloudService::findPlace() const
{
    // Tested here as well as in the overload, so a set hook also spares building the system probe.
    if (placeOverride())
        return placeOverride()(*this);
    return findPlace(systemProbe());
}

CloudService::Place CloudService::findPlace(const Probe &probe) const
{
    if (placeOverride())
        return placeOverride()(*this);
    // The online-account mounts stand where a drive's app would keep its folders.
    std::optional<QStringList> listing;
    // With an empty runtime folder the path would become a relative "gvfs" under the current
    // directory. The listing then stays unset, which is logged differently from an empty one.
    if (!probe.runtimeDir.isEmpty()) {
        const QDir mounts(QDir(probe.runtimeDir).filePath(QStringLiteral("gvfs")));
        if (mounts.exists() && QFileInfo(mounts.path()).isReadable())
            listing = mounts.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    }
    QString found;
    const QString prefix = cloudMountPrefix(kind);
    if (cloudServiceAvailableHere(*this) && listing && !prefix.isEmpty()) {
        QStringList names = *listing;
        // Sorted so that with two accounts mounted the same one is picked on each call.
        std::sort(names.begin(), names.end());
        for (const QString &name : names)
            if (name.startsWith(prefix)) {
                found = QDir(QDir(probe.runtimeDir).filePath(QStringLiteral("gvfs"))).filePath(name);
                break;
            }
    }
    // Home folders are tried only when no mount matched, so a mounted account wins over a synced
    // folder.
    if (found.isEmpty())
        for (const QString &name : knownFolders())
            if (const QString path = QDir(probe.home).filePath(name); QFileInfo(path).isDir()) {
                found = path;
                break;
            }
    bool installed = false;
    // An empty std::function would throw when called; a probe without one counts as no app
    // installed.
    if (probe.appInstalled)
        for (const QString &identifier : appIdentifiers())
            if (probe.appInstalled(identifier)) {
                installed = true;
                break;
            }
    // Counts all entries in the mounts folder, not just this drive's.
    const QString listed =
        listing ? QString::number(listing->size()) + QStringLiteral(" folders") : QStringLiteral("not allowed");
    appLogger().log("Cloud check: %{public}s CloudStorage listing %{public}s, folder %{public}s, app %{public}s",
                    displayName(), listed, QString::fromLatin1(found.isEmpty() ? "not found" : "found"),
                    QString::fromLatin1(installed ? "installed" : "not installed"));
    if (!found.isEmpty())
        return {Place::Kind::folder, found};
    // Reached only when no folder was found, so an installed app never hides a real folder.
    if (installed && cloudServiceAvailableHere(*this))
        return {Place::Kind::cloudStorage, probe.home};
    // A default Place has kind missing and an empty path.
    return {};
}

} // namespace vellory
