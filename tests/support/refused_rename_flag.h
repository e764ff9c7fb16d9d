#pragma once
// A test program whose file system refuses renames with a flag (the no-replace one above all),
// as some file systems do: while one of these lives, every renameat2 given one of the flags
// named fails with `error`. Only programs built with refused_rename_flag.cpp have it.
#include <cerrno>

namespace vellory::testing {

class RefusedRenameFlag
{
public:
    explicit RefusedRenameFlag(int error = EINVAL, unsigned flags = ~0u);
    ~RefusedRenameFlag();
    RefusedRenameFlag(const RefusedRenameFlag &) = delete;
    RefusedRenameFlag &operator=(const RefusedRenameFlag &) = delete;
    // How many renames with a flag were refused since this one began.
    int refused() const;
};

// The same program's file system refusing hard links too, as one without links does: while one
// of these lives, every linkat fails with EPERM.
class RefusedLinks
{
public:
    RefusedLinks();
    ~RefusedLinks();
    RefusedLinks(const RefusedLinks &) = delete;
    RefusedLinks &operator=(const RefusedLinks &) = delete;
};

} // namespace vellory::testing
