#include "platform/no_replace.h"

#include "platform/logger.h"
#include "platform/regular_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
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

std::function<void()> &windowHook()
{
    static std::function<void()> hook;
    return hook;
}

void inTheWindow()
{
    if (const std::function<void()> &hook = windowHook())
        hook();
}

bool sameItem(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Removes the empty folder we made at `name`, and only that one.
void removeOwnClaim(int dir, const char *name, const struct stat &claim)
{
    struct stat at;
    if (::fstatat(dir, name, &at, AT_SYMLINK_NOFOLLOW) == 0 && sameItem(at, claim))
        ::unlinkat(dir, name, AT_REMOVEDIR);
}

// A folder: its new name is made first (a folder of ours, which nothing else can then make), and
// the folder is put in its place, by a swap where the file system has one (what comes back is
// checked to be ours, and swapped back when it is not), else by a rename onto our own folder.
int moveFolder(int fromDir, const char *from, int toDir, const char *to)
{
    if (::mkdirat(toDir, to, 0700) != 0)
        return errno;
    // Held open, so that no folder made after it is removed can be taken for it.
    const int held = ::openat(toDir, to, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat claim;
    if (held < 0 || ::fstat(held, &claim) != 0) {
        const int err = errno;
        if (held >= 0)
            ::close(held);
        return err;
    }
    const auto done = [&](int answer) {
        ::close(held);
        return answer;
    };
    inTheWindow();
    if (::renameat2(fromDir, from, toDir, to, RENAME_EXCHANGE) == 0) {
        struct stat back;
        if (::fstatat(fromDir, from, &back, AT_SYMLINK_NOFOLLOW) == 0 && sameItem(back, claim)) {
            ::unlinkat(fromDir, from, AT_REMOVEDIR);
            return done(0);
        }
        // Another process took our folder away and made its own there: it gets its name back.
        ::renameat2(fromDir, from, toDir, to, RENAME_EXCHANGE);
        return done(EEXIST);
    }
    if (errno != EINVAL && errno != ENOSYS) {
        const int err = errno;
        removeOwnClaim(toDir, to, claim);
        return done(err);
    }
    if (::renameat(fromDir, from, toDir, to) != 0) {
        const int err = errno;
        removeOwnClaim(toDir, to, claim);
        return done(err == ENOTEMPTY ? EEXIST : err);
    }
    return done(0);
}

// Copies the regular file at `from` (a link there is never followed) as the new file `to`.
int copyOutOf(int fromDir, const char *from, int toDir, const char *to, mode_t mode)
{
    // Never blocks on a pipe put at the name meanwhile; only a regular file is copied.
    const int in = ::openat(fromDir, from, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errno;
    struct stat st;
    int err = ::fstat(in, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    if (err == 0)
        err = copyToNewFileAt(in, toDir, to, mode, true);
    ::close(in);
    return err;
}

// Where no links are made: a file is copied into a new file at `to` (which never replaces), a
// link or a pipe made anew there; then the old name goes.
int moveWithoutLinks(int fromDir, const char *from, int toDir, const char *to, const struct stat &moving, int linkError)
{
    if (S_ISREG(moving.st_mode)) {
        if (const int err = copyOutOf(fromDir, from, toDir, to, moving.st_mode & 0777))
            return err;
    } else if (S_ISLNK(moving.st_mode)) {
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(fromDir, from, target, sizeof target - 1);
        if (length < 0)
            return errno;
        target[length] = '\0';
        if (::symlinkat(target, toDir, to) != 0)
            return errno;
    } else if (S_ISFIFO(moving.st_mode)) {
        if (::mkfifoat(toDir, to, moving.st_mode & 0777) != 0)
            return errno;
    } else {
        return linkError;
    }
    ::unlinkat(fromDir, from, 0);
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
        appLogger().log("Rename: the file system refuses to rename without replacing; making the new name first, "
                        "or linking or copying to it");
    struct stat moving;
    if (::fstatat(fromDir, from, &moving, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    if (S_ISDIR(moving.st_mode))
        return moveFolder(fromDir, from, toDir, to);
    inTheWindow();
    if (::linkat(fromDir, from, toDir, to, 0) == 0) {
        ::unlinkat(fromDir, from, 0);
        return 0;
    }
    // A file system without links.
    if (errno == EPERM || errno == EOPNOTSUPP)
        return moveWithoutLinks(fromDir, from, toDir, to, moving, errno);
    return errno;
}

int moveFileNoReplaceAt(int fromDir, const char *from, int toDir, const char *to, mode_t copyMode)
{
    const int err = renameNoReplaceAt(fromDir, from, toDir, to);
    if (err != EXDEV)
        return err;
    if (const int copied = copyOutOf(fromDir, from, toDir, to, copyMode))
        return copied;
    ::unlinkat(fromDir, from, 0);
    return 0;
}

namespace detail {
void forgetNoReplaceFallbackTold() { fallbackTold().store(false); }
void setFallbackWindowHook(std::function<void()> hook) { windowHook() = std::move(hook); }
} // namespace detail

} // namespace vellory
