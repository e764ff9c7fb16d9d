#pragma once
// A test program whose file system refuses renames with a flag (the no-replace one above all),
// as some file systems do: while one of these lives, every renameat2 given a flag fails with
// `error`. Only programs built with refused_rename_flag.cpp have it.
#include <cerrno>

namespace vellory::testing {

class RefusedRenameFlag
{
public:
    explicit RefusedRenameFlag(int error = EINVAL);
    ~RefusedRenameFlag();
    RefusedRenameFlag(const RefusedRenameFlag &) = delete;
    RefusedRenameFlag &operator=(const RefusedRenameFlag &) = delete;
    // How many renames with a flag were refused since this one began.
    int refused() const;
};

} // namespace vellory::testing
