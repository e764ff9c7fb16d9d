#include "support/reads_as_owner.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_asOwner{false};
std::atomic<int> g_readsRefused{0};

// The failing reads of one file.
constexpr int kNameBytes = 256;
// A bare file name without its folder. It is filled in before g_failingError becomes nonzero, and
// takesFailure checks that error before it reads the name.
char g_failingName[kNameBytes];
std::atomic<int> g_failingError{0}; // 0 while none fails
std::atomic<bool> g_failingAtRead{false};
std::atomic<int> g_failuresLeft{0};
std::atomic<int> g_failures{0};
std::atomic<int> g_failingFd{-1}; // opened to fail at its first read
std::atomic<bool> g_failingPages{false};
std::atomic<bool> g_changingAtRead{false};
std::atomic<int> g_changingFd{-1}; // opened to change at its first read
// Never set back to 0, so every change in the process gives a new modification time.
std::atomic<int> g_changes{0};
std::atomic<bool> g_failingToWrite{false};
std::atomic<bool> g_writeOpenFailed{false}; // the open to read that follows fails too
constexpr int kPageFds = 16;
std::atomic<int> g_pageFds[kPageFds]; // opened read-write, their pages past the first to fail
constexpr off_t kFirstPage = 4096;

bool namesFailingFile(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, g_failingName) == 0;
}

// Takes one of the failures left, when the open of `path` is one to fail.
bool takesFailure(const char *path, int flags)
{
    if (g_failingError.load() == 0 || (flags & O_ACCMODE) != O_RDONLY || !namesFailingFile(path))
        return false;
    // The exchange reloads `left` when another thread got in first, so the count never drops below
    // 0. With 2 left, two matching opens fail and the third goes through.
    for (int left = g_failuresLeft.load(); left > 0;)
        if (g_failuresLeft.compare_exchange_weak(left, left - 1))
            return true;
    return false;
}

// Refuses what a file's owner would be refused even when the tests run as root, whom the kernel
// lets past permission bits. A file of mode 0200 is refused for reading or read-write, one of mode
// 0400 is not. When the stat fails, the real open is left to report why.
bool refusedAsOwner(int dirfd, const char *path, int flags)
{
    if (!g_asOwner.load() || (flags & O_ACCMODE) == O_WRONLY)
        return false;
    struct stat st;
    // With O_NOFOLLOW the link itself is examined, as the open would treat it.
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
    if (g_failingToWrite.load() && namesFailingFile(path)) {
        const bool toWrite = (flags & O_ACCMODE) == O_RDWR;
        // A read-write open fails and arms one more failure, which the next read-only open of the
        // name uses up; a second read-only open then succeeds. The number of failures left plays
        // no part here.
        if (toWrite || ((flags & O_ACCMODE) == O_RDONLY && g_writeOpenFailed.exchange(false))) {
            g_writeOpenFailed = toWrite;
            ++g_failures;
            errno = g_failingError.load();
            return -1;
        }
        return int(::syscall(SYS_openat, dirfd, path, flags, mode));
    }
    // Page failures are taken from the count by the reads themselves, so the open must not use one
    // up.
    const bool failing = !g_failingPages.load() && takesFailure(path, flags);
    if (failing && g_changingAtRead.load()) {
        const int fd = int(::syscall(SYS_openat, dirfd, path, flags, mode));
        if (fd >= 0)
            g_changingFd = fd;
        return fd;
    }
    if (failing && !g_failingAtRead.load()) {
        ++g_failures;
        errno = g_failingError.load();
        return -1;
    }
    // In the mode that fails at the read, this open succeeds and only its descriptor is
    // remembered, for read() to find.
    const int fd = int(::syscall(SYS_openat, dirfd, path, flags, mode));
    if (failing && fd >= 0)
        g_failingFd = fd;
    if (fd >= 0 && g_failingPages.load() && (flags & O_ACCMODE) == O_RDWR && namesFailingFile(path))
        for (std::atomic<int> &slot : g_pageFds) {
            // -1 marks a free slot. When all 16 are taken the descriptor goes untracked and its
            // reads succeed.
            int none = -1;
            if (slot.compare_exchange_strong(none, fd))
                break;
        }
    return fd;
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

extern "C" ssize_t read(int fd, void *buffer, size_t size)
{
    int changing = fd;
    // The exchange lets one read only act on the mark. The check on `fd` matters because -1, the
    // empty mark, would otherwise match a read of an invalid descriptor.
    if (fd >= 0 && g_changingFd.compare_exchange_strong(changing, -1)) {
        ++g_failures;
        // Leaves the access time alone and sets the modification time to 1'000'000'001 s for the
        // first change, one second more for each after it. The read then goes on as usual, so the
        // caller gets its bytes from a file that has just changed.
        const struct timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000 + ++g_changes, 0}};
        ::futimens(fd, times);
    }
    int failing = fd;
    if (fd >= 0 && g_failingFd.compare_exchange_strong(failing, -1)) {
        ++g_failures;
        errno = g_failingError.load();
        return -1;
    }
    return ssize_t(::syscall(SYS_read, fd, buffer, size));
}

// A positional read of a page to fail takes one of the failures left.
bool pageReadFails(int fd, off_t offset)
{
    // Judged by where the read starts: offset 0 passes even when it runs on past 4096 bytes, while
    // offset 4096 can fail.
    if (!g_failingPages.load() || offset < kFirstPage || fd < 0)
        return false;
    bool tracked = false;
    for (const std::atomic<int> &slot : g_pageFds)
        tracked = tracked || slot.load() == fd;
    if (!tracked)
        return false;
    for (int left = g_failuresLeft.load(); left > 0;)
        if (g_failuresLeft.compare_exchange_weak(left, left - 1)) {
            ++g_failures;
            return true;
        }
    return false;
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t size, off_t offset)
{
    if (pageReadFails(fd, offset)) {
        errno = g_failingError.load();
        return -1;
    }
    return ssize_t(::syscall(SYS_pread64, fd, buffer, size, offset));
}

extern "C" ssize_t pread(int fd, void *buffer, size_t size, off_t offset) { return pread64(fd, buffer, size, offset); }

// A descriptor closed before its read failed is another file's once reused.
extern "C" int close(int fd)
{
    // Marks are dropped before the real close, as another thread could be given the same number
    // right after it. A mismatch overwrites the expected value, so each exchange starts from a new
    // copy of `fd`.
    int failing = fd;
    g_failingFd.compare_exchange_strong(failing, -1);
    int changing = fd;
    g_changingFd.compare_exchange_strong(changing, -1);
    for (std::atomic<int> &slot : g_pageFds) {
        int mine = fd;
        slot.compare_exchange_strong(mine, -1);
    }
    return int(::syscall(SYS_close, fd));
}

namespace vellory::testing {

ReadsAsOwner::ReadsAsOwner()
{
    g_readsRefused = 0;
    g_asOwner = true;
}

ReadsAsOwner::~ReadsAsOwner() { g_asOwner = false; }

int ReadsAsOwner::refused() const { return g_readsRefused.load(); }

FailingReads::FailingReads(int error, const char *fileName, At at, int times)
{
    // The last byte is never written and stays zero, so the name is always terminated.
    std::strncpy(g_failingName, fileName, kNameBytes - 1);
    g_failingAtRead = at == At::read;
    g_failuresLeft = times;
    g_failures = 0;
    g_failingFd = -1;
    // Static storage starts the slots at 0, which is a valid descriptor, so they must be set to -1
    // to count as free.
    for (std::atomic<int> &slot : g_pageFds)
        slot = -1;
    g_failingPages = at == At::pageRead;
    g_changingAtRead = at == At::changeAtRead;
    g_changingFd = -1;
    g_failingToWrite = at == At::openToWrite;
    g_writeOpenFailed = false;
    // Set last, once the name and the mode are in place. For changeAtRead the value only switches
    // takesFailure on and is never handed to a caller.
    g_failingError = at == At::changeAtRead ? EIO : error; // nonzero: the seam is on
}

FailingReads::~FailingReads()
{
    g_failingError = 0;
    g_failingPages = false;
    g_changingAtRead = false;
    g_changingFd = -1;
    g_failingFd = -1;
    for (std::atomic<int> &slot : g_pageFds)
        slot = -1;
}

int FailingReads::failed() const { return g_failures.load(); }

} // namespace vellory::testing
