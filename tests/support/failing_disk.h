#pragma once
// A destination disk that fails as a real one does, under the WAV writer's part files: while
// one of these lives, the part files from the `fromFile`-th made (counted from 1) on, up to the
// `toFile`-th when given, are refused when opened, or take their first write (the header) and
// then fail, as a disk that fills mid-file does; the files after `toFile` are written again. The errno is the disk's: ENOSPC, EDQUOT, EROFS, EACCES, EPERM… Only the part
// files of the WAV writer see it; set it before a run starts and let it go after it ends.
#include "export/wav_writer_internal.h"

#include <atomic>
#include <cerrno>
#include <limits>

namespace vellory::testing {

class FailingDisk
{
public:
    enum class At { open, write };
    FailingDisk(int errnoValue, At at, int fromFile = 1, int toFile = std::numeric_limits<int>::max())
    {
        s_errno = errnoValue;
        s_at = at;
        s_from = fromFile;
        s_to = toFile;
        s_opened = 0;
        s_failing = -1;
        WavWriter::partFileCalls() = WavWriter::PartFileCalls{&open, &write};
    }
    ~FailingDisk() { WavWriter::partFileCalls() = WavWriter::systemPartFileCalls(); }
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;
    // How many part files were asked for since this one began.
    int partsAsked() const { return s_opened; }

private:
    static int open(int dirfd, const char *name, int flags, mode_t mode)
    {
        const int nth = ++s_opened;
        const bool failing = nth >= s_from && nth <= s_to;
        if (failing && s_at == At::open) {
            errno = s_errno;
            return -1;
        }
        const int fd = WavWriter::systemPartFileCalls().open(dirfd, name, flags, mode);
        s_failing = failing ? fd : -1;
        s_writes = 0;
        return fd;
    }
    static ssize_t write(int fd, const void *data, size_t size)
    {
        if (fd == s_failing && s_writes++ >= 1) {
            errno = s_errno;
            return -1;
        }
        return WavWriter::systemPartFileCalls().write(fd, data, size);
    }

    static inline int s_errno = ENOSPC;
    static inline At s_at = At::write;
    static inline int s_from = 1;
    static inline int s_to = std::numeric_limits<int>::max();
    static inline std::atomic<int> s_opened = 0;
    static inline std::atomic<int> s_failing = -1;
    static inline std::atomic<int> s_writes = 0;
};

} // namespace vellory::testing
