#include "model/launch_sweep.h"

#include "analysis/stems/stem_leftovers.h"
#include "export/file_placing.h"
#include "export/write_guard.h"
#include "library/recordings_database.h"
#include "platform/app_identity.h"
#include "platform/logger.h"
#include "platform/settings_file.h"
#include "platform/temp_folder.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vellory::LaunchSweep {

namespace {

// Far deeper than any folder of ours.
constexpr int kDeepest = 16;

// The open item `fd` keeps only its owner's permissions, when it is ours; true when changed.
bool keepOwnerOnly(int fd, const struct stat &st)
{
    if (st.st_uid != ::geteuid() || (st.st_mode & 077) == 0)
        return false;
    return ::fchmod(fd, st.st_mode & 0700) == 0;
}

int privateBelow(int dirfd, int depth)
{
    const std::optional<std::vector<QByteArray>> names = namesInFolder(dirfd);
    if (!names)
        return 0;
    int changed = 0;
    for (const QByteArray &name : *names) {
        // O_NOFOLLOW: a link is never opened, so nothing it points at is touched.
        const int fd = ::openat(dirfd, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st{};
        if (::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
            changed += keepOwnerOnly(fd, st) ? 1 : 0;
            if (S_ISDIR(st.st_mode) && depth < kDeepest)
                changed += privateBelow(fd, depth + 1);
        }
        ::close(fd);
    }
    return changed;
}

} // namespace

int makeTreePrivate(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    int changed = 0;
    struct stat st{};
    if (::fstat(fd, &st) == 0) {
        changed += keepOwnerOnly(fd, st) ? 1 : 0;
        changed += privateBelow(fd, 0);
    }
    ::close(fd);
    return changed;
}

void clearTemporaryLeftovers(const Clock &clock, const QString &settingsInUse)
{
    // Share copies of earlier runs go after a day.
    removeOldTempItems({QStringLiteral("Vellory-share-")}, 86400, clock);
    // Archives are unpacked only while a drop runs and the database is copied only while it is
    // read, and neither runs yet: any left are from a run that was ended midway.
    removeTempItems({QStringLiteral("Vellory-unzip-")});
    if (const int copies = MemoLibrary::removeLeftoverDatabaseCopies(); copies > 0)
        appLogger().log("Launch: removed %{public}ld database copies an earlier run left", qint64(copies));
    // Settings an earlier run kept here when its settings folder could not be used; a window
    // started since this one began may still be using its own.
    if (const int kept = removeLeftoverSettingsFiles(settingsInUse, processStartTime()); kept > 0)
        appLogger().log("Launch: removed %{public}ld settings files earlier runs kept in the temporary folder",
                        qint64(kept));
}

void clearFileLeftovers(const QDateTime &launchedAt, const QString &settingsPath)
{
    if (const int parts = removeLeftoverParts(); parts > 0)
        appLogger().log("Launch: removed %{public}ld part files an earlier export left", qint64(parts));
    if (const int writing = removeLeftoverWritingFiles(launchedAt); writing > 0)
        appLogger().log("Launch: removed %{public}ld writing files of splits an earlier run ended", qint64(writing));
    const int mended = makeTreePrivate(dataFolder()) + makeTreePrivate(QFileInfo(settingsPath).absolutePath());
    if (mended > 0)
        appLogger().log("Launch: made %{public}ld files and folders of ours private", qint64(mended));
}

} // namespace vellory::LaunchSweep
