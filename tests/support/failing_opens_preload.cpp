// Loaded (LD_PRELOAD) into the app's own executable that a test starts: every open for reading
// of a file whose name is VELLORY_FAILING_OPEN's ("CloudRecordings.db:5": the name, then the
// errno) fails with that errno, as on a failing disk (EIO) or at the descriptor limit (EMFILE).
// Everything else goes on as before.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The name and errno, read once; 0 when none fails.
struct Failing
{
    char name[256] = {};
    int error = 0;
    Failing()
    {
        const char *spec = std::getenv("VELLORY_FAILING_OPEN");
        const char *colon = spec ? std::strrchr(spec, ':') : nullptr;
        if (!colon || size_t(colon - spec) >= sizeof name)
            return;
        std::memcpy(name, spec, size_t(colon - spec));
        error = std::atoi(colon + 1);
    }
};

const Failing &failing()
{
    static const Failing f;
    return f;
}

bool fails(const char *path, int flags)
{
    const Failing &f = failing();
    if (f.error == 0 || !path || (flags & O_ACCMODE) != O_RDONLY)
        return false;
    const char *slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, f.name) == 0;
}

int openAt(int dirfd, const char *path, int flags, va_list rest)
{
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(rest, unsigned)) : 0;
    if (fails(path, flags)) {
        errno = failing().error;
        return -1;
    }
    return int(::syscall(SYS_openat, dirfd, path, flags, mode));
}

} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openAt(AT_FDCWD, path, flags, rest);
    va_end(rest);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list rest;
    va_start(rest, flags);
    const int fd = openAt(AT_FDCWD, path, flags, rest);
    va_end(rest);
    return fd;
}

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
