/*
 * Finds the default Recordings folder and keeps a bookmark to the chosen one in the shared
 * defaults. Saving writes the bookmark's bytes under one key, and resolving reads them back, turns
 * them into a path and saves again when the bookmark is stale. The scope class then brackets a
 * read of that path with the start and stop of folder access.
 */
#include "library/recordings_folder.h"

#include "platform/bookmark.h"
#include "platform/defaults.h"
#include "platform/logger.h"

#include <QDir>
#include <QMetaType>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace vellory {

namespace {

// The home folder of the user database's entry for this user; $HOME only without one.
QString realHomeFolder()
{
    // sysconf gives -1 when the system sets no limit, so the buffer then falls back to 16384
    // bytes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size_t(size > 0 ? size : 16384));
    struct passwd entry;
    struct passwd *found = nullptr;
    // A user without an entry gives 0 with `found` null, so both are checked. The strings of
    // `entry` lie in `buffer`, so the path is decoded before that goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && found->pw_dir[0] != '\0')
        return QFile::decodeName(found->pw_dir);
    return QDir::homePath();
}

} // namespace

QString defaultRecordingsFolder()
{
    return QDir(realHomeFolder())
        .filePath(QStringLiteral("Library/Group Containers/group.com.apple.VoiceMemos.shared/Recordings"));
}

Result<QByteArray> saveRecordingsBookmark(const QString &folder)
{
    const Result<Bookmark> bookmark = Bookmark::create(folder);
    if (!bookmark)
        return Result<QByteArray>::fail(bookmark.error());
    const QByteArray data = bookmark->data();
    Defaults::shared().setValue(QLatin1String(kRecordingsFolderBookmarkKey), data);
    appLogger().log("Saved read only bookmark (%{public}ld bytes)", qint64(data.size()));
    return data;
}

bool hasRecordingsBookmark()
{
    // The type is tested, not the length: an empty byte array counts as a bookmark, a string does
    // not.
    return Defaults::shared().value(QLatin1String(kRecordingsFolderBookmarkKey)).typeId() == QMetaType::QByteArray;
}

std::optional<QString> resolveRecordingsBookmark()
{
    const QVariant stored = Defaults::shared().value(QLatin1String(kRecordingsFolderBookmarkKey));
    if (stored.typeId() != QMetaType::QByteArray)
        return std::nullopt;

    const Result<Bookmark> bookmark = Bookmark::fromData(stored.toByteArray());
    const Result<Bookmark::Resolution> resolved =
        bookmark ? bookmark->resolve() : Result<Bookmark::Resolution>::fail(bookmark.error());
    if (!resolved) {
        appLogger().error("Could not resolve bookmark: %{public}s", resolved.error());
        return std::nullopt;
    }
    appLogger().log("Resolved saved bookmark, stale: %{bool,public}d", resolved->stale);

    if (resolved->stale) {
        // Access is held while the new bookmark is made, and stopped only if this call started it,
        // which keeps starts and stops paired.
        const bool started = startFolderAccess(resolved->path);
        saveRecordingsBookmark(resolved->path); // a failure leaves the old data for the next launch
        if (started)
            stopFolderAccess(resolved->path);
    }
    return resolved->path;
}

FolderAccessScope::FolderAccessScope(QString folder) : m_folder(std::move(folder))
{
    // `folder` has been moved from by now, so the member is used.
    m_started = startFolderAccess(m_folder);
    appLogger().log("startFolderAccess: %{bool,public}d", m_started);
}

FolderAccessScope::~FolderAccessScope()
{
    if (m_started)
        stopFolderAccess(m_folder);
}

} // namespace vellory
