/*
 * Replaces openat and openat64 for the whole program: each call first scans the descriptors, then
 * goes to the kernel. An ExecKeptDescriptors takes a baseline and switches the scans on, and they
 * note what an exec would keep beyond it. The notes are global and reset by each constructor, so
 * let one instance live at a time.
 */
#include "support/exec_kept_descriptors.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Far above what a test opens at once.
constexpr int kLimit = 4096;

std::atomic<bool> g_watching{false};
std::atomic<int> g_looks{0};
std::array<std::atomic<bool>, kLimit> g_before{};
// Entries are set by look() and cleared by the next constructor, so a descriptor closed meanwhile
// stays noted.
std::array<std::atomic<bool>, kLimit> g_kept{};

bool keptOverExec(int fd)
{
    // fcntl gives -1 for a number that is not open, which counts as not kept.
    const int flags = ::fcntl(fd, F_GETFD);
    return flags >= 0 && (flags & FD_CLOEXEC) == 0;
}

void look()
{
    if (!g_watching.load())
        return;
    ++g_looks;
    for (int fd = 0; fd < kLimit; ++fd)
        if (!g_before[fd].load() && keptOverExec(fd))
            g_kept[fd] = true;
}

int openAt(int dirfd, const char *path, int flags, va_list rest)
{
    // The mode is there only when the call makes a file.
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, unsigned)) : 0;
    look();
    // A raw system call, because calling openat here would lead back into the replacement below.
    return int(::syscall(SYS_openat, dirfd, path, flags, mode));
}

} // namespace

// Stand in for the C library's own in this program, for every caller: ours, Qt's.
extern "C" int openat(int dirfd, const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openAt(dirfd, path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int openat64(int dirfd, const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openAt(dirfd, path, flags, rest);
    va_end(rest);
    return fd;
}

namespace vellory::testing {

ExecKeptDescriptors::ExecKeptDescriptors()
{
    g_looks = 0;
    for (int fd = 0; fd < kLimit; ++fd) {
        g_kept[fd] = false;
        g_before[fd] = keptOverExec(fd);
    }
    // Switched on last, so that no look compares against a half-filled baseline.
    g_watching = true;
}

ExecKeptDescriptors::~ExecKeptDescriptors() { g_watching = false; }

std::set<int> ExecKeptDescriptors::kept() const
{
    std::set<int> kept;
    for (int fd = 0; fd < kLimit; ++fd)
        if (g_kept[fd].load())
            kept.insert(fd);
    return kept;
}

int ExecKeptDescriptors::looks() const { return g_looks.load(); }

} // namespace vellory::testing
