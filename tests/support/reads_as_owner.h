#pragma once
// A test program, run as root, that reads files as their owner would: while one of these lives,
// a regular file whose owner may not read it (mode 000, say, as a copy made as root can leave a
// file for the user) can't be opened for reading, and the open fails with EACCES, as it does
// for a user who is not root. Renames and everything else go on as before. Only programs built
// with reads_as_owner.cpp have it.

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

} // namespace vellory::testing
