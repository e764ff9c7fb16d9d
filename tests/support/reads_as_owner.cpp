#include "support/reads_as_owner.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_asOwner{false};
std::atomic<int> g_readsRefused{0};

bool refusedAsOwner(int dirfd, const char *path, int flags)
{
    if (!g_asOwner.load() || (flags & O_ACCMODE) == O_WRONLY)
        return false;
    struct stat st;
    if (::fstatat(dirfd, path, &st, (flags & O_NOFOLLOW) ? AT_SYMLINK_NOFOLLOW : 0) != 0)
        return false;
    if (!S_ISREG(st.st_mode) || (st.st_mode & S_IRUSR) != 0)
        return false;
    ++g_readsRefused;
    return true;
}

int openUnlessRefused(int dirfd, const char *path, int flags, va_list rest)
{
    // The mode is there only when the call makes a file.
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, unsigned)) : 0;
    if (refusedAsOwner(dirfd, path, flags)) {
        errno = EACCES;
        return -1;
    }
    return int(::syscall(SYS_openat, dirfd, path, flags, mode));
}

} // namespace

// Stand in for the C library's own in this program, for every caller: ours, Qt's.
extern "C" int open(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openUnlessRefused(AT_FDCWD, path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openUnlessRefused(AT_FDCWD, path, flags, rest);
    va_end(rest);
    return fd;
}

namespace vellory::testing {

ReadsAsOwner::ReadsAsOwner()
{
    g_readsRefused = 0;
    g_asOwner = true;
}

ReadsAsOwner::~ReadsAsOwner() { g_asOwner = false; }

int ReadsAsOwner::refused() const { return g_readsRefused.load(); }

} // namespace vellory::testing
