#pragma once
// The cloud drives the import screens know, and where each keeps its files on this
// computer. Only looked at: nothing here writes into a drive's folder.
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

namespace vellory {

enum class ImportBrand { voiceMemos, folder, googleDrive, dropbox, iCloud, oneDrive };

struct CloudService
{
    enum Kind { googleDrive, dropbox, iCloud, oneDrive };

    // Where the drive's files are: its own folder, the place its app keeps folders in (the
    // app is installed but no folder was seen), or not on this computer.
    struct Place
    {
        enum class Kind { folder, cloudStorage, missing };
        Kind kind = Kind::missing;
        QString path;
        bool operator==(const Place &) const = default;
    };

    Kind kind = googleDrive;
    bool operator==(const CloudService &) const = default;

    static QList<CloudService> allCases();
    static std::optional<CloudService> fromRawValue(const QString &raw);
    QString rawValue() const;
    QString displayName() const;
    ImportBrand brand() const;
    // Folder names under the home folder, in the order they are tried.
    QStringList knownFolders() const;
    // Executables and desktop-entry names of the drive's app on this system.
    QStringList appIdentifiers() const;

    QString pickMessage() const;
    QString missingTitle() const;
    QString browserStep() const;
    QString appLine() const;
    QUrl webURL() const;
    QUrl appURL() const;

    // What the probe looks at; the defaults are the real home (from the user database),
    // $XDG_RUNTIME_DIR, and the PATH and desktop entries for the apps.
    struct Probe
    {
        QString home;
        QString runtimeDir;
        std::function<bool(const QString &identifier)> appInstalled;
    };
    static Probe systemProbe();
    // Looks afresh at every call and logs one "Cloud check" line.
    Place findPlace() const;
    Place findPlace(const Probe &probe) const;

    // Self-check hook: when set, findPlace answers with it and looks at nothing.
    static std::function<Place(const CloudService &)> &placeOverride();
};

// iCloud Drive has no folder and no client on Linux: the one place that says so.
bool cloudServiceAvailableHere(const CloudService &service);

} // namespace vellory
