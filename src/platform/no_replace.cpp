#include "platform/no_replace.h"

#include "platform/logger.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellory {

namespace {

std::atomic<bool> &fallbackTold()
{
    static std::atomic<bool> told{false};
    return told;
}

// Renames only where nothing is, and checks that what stands at `to` afterwards is what was moved.
int checkedRename(int fromDir, const char *from, int toDir, const char *to, const struct stat &moving)
{
    struct stat at;
    if (::fstatat(toDir, to, &at, AT_SYMLINK_NOFOLLOW) == 0)
        return EEXIST;
    if (errno != ENOENT)
        return errno;
    if (::renameat(fromDir, from, toDir, to) != 0)
        return errno == ENOTEMPTY ? EEXIST : errno;
    if (::fstatat(toDir, to, &at, AT_SYMLINK_NOFOLLOW) != 0 || at.st_dev != moving.st_dev || at.st_ino != moving.st_ino)
        return EEXIST;
    return 0;
}

} // namespace

int renameNoReplaceAt(int fromDir, const char *from, int toDir, const char *to)
{
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    if (!fallbackTold().exchange(true))
        appLogger().log("Rename: the file system refuses to rename without replacing; renaming only onto a name "
                        "nothing has, checked before and after");
    struct stat moving;
    if (::fstatat(fromDir, from, &moving, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(moving.st_mode))
        return checkedRename(fromDir, from, toDir, to, moving);
    if (::linkat(fromDir, from, toDir, to, 0) == 0) {
        ::unlinkat(fromDir, from, 0);
        return 0;
    }
    // A file system without links.
    if (errno == EPERM || errno == EOPNOTSUPP)
        return checkedRename(fromDir, from, toDir, to, moving);
    return errno;
}

namespace detail {
void forgetNoReplaceFallbackTold() { fallbackTold().store(false); }
} // namespace detail

} // namespace vellory
