#pragma once
#include "platform/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

class Clock;

// The app's own temporary folder, private to the user: "vellory-<uid>" in
// $XDG_RUNTIME_DIR when that is a real folder of ours with mode 0700, else in the
// system's temporary folder. Made with mode 0700; an existing one must be a real
// folder (not a link) owned by us, or a fresh folder of our own is used instead
// (and the refusal logged). Empty only when no private folder can be made at all.
QString privateTempRoot();

// The folder `name` of the open folder `dirfd` (or a path, with AT_FDCWD) opened for reading, never
// through a link at its name: -1 with errno ELOOP for a link, ENOTDIR for anything not a folder.
int openFolderNoFollow(int dirfd, const char *name);

// The names in the open folder `dirfd`, less "." and ".."; nothing when it cannot be listed.
// The descriptor stays open and unmoved.
std::optional<std::vector<QByteArray>> namesInFolder(int dirfd);

// Makes `path` a private folder: creates it with mode 0700, or accepts an existing
// real folder owned by us (taking away any group or other permissions).
Result<QString> ensurePrivateFolder(const QString &path);

// Makes the folder `path` with any folders missing above it, each one made with mode 0700 (the
// user's alone from the start); the folders already there stay as they are. False when it is
// not a folder at the end.
bool makePrivateFolders(const QString &path);

// A fresh path in the private folder: `prefix` + a new upper-case UUID
// ("Vellory-drag-…", "Vellory-…"). Nothing is made yet.
QString tempItemPath(const QString &prefix);
// The same, made as a folder with mode 0700.
Result<QString> makeTempFolder(const QString &prefix);

struct HeldTempFolder;

// Held by a run while it works in a temporary folder of its own: the sweeps below leave alone a
// folder another running window holds, and take one whose run ended (its lock went with it).
class TempFolderHold
{
public:
    TempFolderHold() = default;
    // Holds the folder at `path` when it is a real folder; else holds nothing.
    explicit TempFolderHold(const QString &path);
    ~TempFolderHold();
    TempFolderHold(TempFolderHold &&other) noexcept;
    TempFolderHold &operator=(TempFolderHold &&other) noexcept;
    TempFolderHold(const TempFolderHold &) = delete;
    TempFolderHold &operator=(const TempFolderHold &) = delete;

    // Holds the folder just made at `making`, a name no sweep gives a run's folder, and only then
    // renames it to `named`: no sweep ever finds it unheld by that name. Holds nothing (and the
    // folder keeps its making name) when a sweep took it first.
    static TempFolderHold namingHeld(const QString &making, const QString &named);

    bool holds() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A fresh temporary folder of this run, held from before its name shows in the private folder.
struct HeldTempFolder
{
    QString path;
    TempFolderHold hold;
};
// As makeTempFolder, but held: made under a name no sweep gives a run's folder, held, and only
// then given its own name, so no sweep can take it between making and holding. Fails rather
// than give a folder it does not hold.
Result<HeldTempFolder> makeHeldTempFolder(const QString &prefix);

// The app's private folder in the user's cache (the app's folder name in $XDG_CACHE_HOME, else in
// ~/.cache), for copies the temporary folder can't take: the folders missing on the way made with
// mode 0700, the last one a real folder of ours with mode 0700, or a failure saying why not.
Result<QString> privateCacheRoot();
// As makeHeldTempFolder, in the private folder `root` rather than the temporary one.
Result<HeldTempFolder> makeHeldTempFolderIn(const QString &root, const QString &prefix);

// Removes `path` and everything under it without ever following a symbolic link: a
// link is removed as a link, its target stays. False when anything could not be removed.
bool removeTreeNoFollow(const QString &path);

// Removes the items of `folder` that are ours (by owner), whose names start with one of
// `prefixes` and whose modification date is more than `maxAgeSeconds` before `now`. Never follows links.
// A folder goes only when no run holds it, and stays locked by the sweep for its whole removal.
// Items it cannot read or remove are skipped; a folder it cannot list gives 0.
// Returns the number removed. Each sweep also takes what a run ended midway left while making
// a held folder of the prefix.
int removeOldTempItems(const QString &folder, const QStringList &prefixes, const QDateTime &now,
                       qint64 maxAgeSeconds = 86400);
// Removes every item of ours in the private folder whose name starts with one of `prefixes`,
// whatever its age: for leftovers no other run can still be using. Never follows links.
int removeTempItems(const QStringList &prefixes);
// The same for the folders of ours in the private folder whose name `wanted` accepts.
int removeTempFolders(const std::function<bool(const QString &name)> &wanted);
// The same in the folder `root` (a private one of ours, as privateCacheRoot gives).
int removeTempFoldersIn(const QString &root, const std::function<bool(const QString &name)> &wanted);
// The same in the private folder, at the clock's time.
int removeOldTempItems(const QStringList &prefixes, qint64 maxAgeSeconds, const Clock &clock);
int removeOldTempItems(const QStringList &prefixes, qint64 maxAgeSeconds = 86400);

} // namespace vellory
