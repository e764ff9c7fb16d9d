/*
 * Defines renameat2 and linkat for the whole program; each consults process-wide atomics that the
 * guard classes set and clear, then either fails with errno set or passes the call to the kernel.
 */
#include "support/refused_rename_flag.h"

#include <atomic>
#include <cstdio>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> g_error{0};
std::atomic<unsigned> g_flags{0};
std::atomic<int> g_refused{0};
std::atomic<bool> g_noLinks{false};
} // namespace

// Stands in for the C library's own in this program, for every caller: ours, Qt's.
extern "C" int renameat2(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, unsigned int flags) noexcept
{
    // One shared bit is enough; a rename with flags 0 goes through even under a mask of ~0u.
    if ((flags & g_flags.load()) != 0) {
        if (const int error = g_error.load()) {
            ++g_refused;
            errno = error;
            return -1;
        }
    }
    // A raw syscall, since calling renameat2 by name would re-enter this function.
    return int(::syscall(SYS_renameat2, olddirfd, oldpath, newdirfd, newpath, flags));
}

extern "C" int linkat(int olddirfd, const char *oldpath, int newdirfd, const char *newpath, int flags) noexcept
{
    if (g_noLinks.load()) {
        errno = EPERM;
        return -1;
    }
    return int(::syscall(SYS_linkat, olddirfd, oldpath, newdirfd, newpath, flags));
}

namespace vellory::testing {

RefusedRenameFlag::RefusedRenameFlag(int error, unsigned flags)
{
    g_refused = 0;
    g_flags = flags;
    // Stored last because a nonzero error is what switches refusal on, after the count is reset.
    g_error = error;
}

RefusedRenameFlag::~RefusedRenameFlag() { g_error = 0; }

int RefusedRenameFlag::refused() const { return g_refused.load(); }

RefusedLinks::RefusedLinks() { g_noLinks = true; }

RefusedLinks::~RefusedLinks() { g_noLinks = false; }

} // namespace vellory::testing
