#pragma once
// The system calls through which the WAV writer makes and fills its ".part" files, for its own
// source and its tests: a test puts a disk that fills or refuses in their place, so a full,
// read-only or forbidden destination can be had without mounting one. The app never changes them.
#include <sys/types.h>
#include <unistd.h>

namespace vellory::WavWriter {

struct PartFileCalls
{
    // Makes `name` in the open folder `dirfd`, as openat does.
    int (*open)(int dirfd, const char *name, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void *data, size_t size);
    // Takes a part away again, as unlinkat does (a read-only disk refuses it).
    int (*unlink)(int dirfd, const char *name, int flags) = ::unlinkat;
};

// The calls in use (the system's own unless a test set others); read on the writer's thread,
// so a test sets them before the run starts and puts them back after it ends.
PartFileCalls &partFileCalls();
PartFileCalls systemPartFileCalls();

} // namespace vellory::WavWriter
