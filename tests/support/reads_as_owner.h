#pragma once
// A test program, run as root, that reads files as their owner would: while one of these lives,
// a regular file whose owner may not read it (mode 000, say, as a copy made as root can leave a
// file for the user) can't be opened for reading, and the open fails with EACCES, as it does
// for a user who is not root. Renames and everything else go on as before. Only programs built
// with reads_as_owner.cpp have it.
#include <limits>

namespace vellory::testing {

class ReadsAsOwner
{
public:
    ReadsAsOwner();
    ~ReadsAsOwner();
    ReadsAsOwner(const ReadsAsOwner &) = delete;
    ReadsAsOwner &operator=(const ReadsAsOwner &) = delete;
    // How many opens were refused since this one began.
    int refused() const;
};

// The same program's reads of one file failing for a cause that isn't the file's: while one of
// these lives, the first `times` opens for reading of a file named `fileName` (its last path
// component) fail with `error`, as at the descriptor limit (EMFILE, ENFILE), out of memory
// (ENOMEM) or interrupted (EINTR); or, at `read`, the open goes through and its first read fails
// with `error`, as a failing disk's does (EIO); or, at `pageRead`, every positional read past the
// first 4 KiB of such a file opened to read and write (as SQLite opens a database and reads its
// pages) fails with `error`, `times` counting those reads: its first page (the schema) reads;
// or, at `changeAtRead`, nothing fails, but the first read of each of the first `times` opens
// sets the file's modification time anew, as a program writing it meanwhile would (`error` unused);
// or, at `openToWrite`, every open of such a file to read and write fails with `error`, and so
// does the open to read alone made straight after such a failure (SQLite's second try), while
// other opens to read go through.
class FailingReads
{
public:
    enum class At { open, read, pageRead, changeAtRead, openToWrite };
    FailingReads(int error, const char *fileName, At at = At::open, int times = std::numeric_limits<int>::max());
    ~FailingReads();
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;
    // How many opens or reads failed since this one began.
    int failed() const;
};

} // namespace vellory::testing
