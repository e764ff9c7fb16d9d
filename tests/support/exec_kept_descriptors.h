#pragma once
// A test program that looks, at every openat any code of it makes, at the descriptors a program
// started at that moment would keep (those without close-on-exec): while one of these lives,
// each such descriptor that was not already open when it began is noted. A descriptor that
// lives only between two system calls is seen as long as an openat comes in between, as every
// walk of folders does. Only programs built with exec_kept_descriptors.cpp have it.
#include <set>

namespace vellory::testing {

class ExecKeptDescriptors
{
public:
    ExecKeptDescriptors();
    ~ExecKeptDescriptors();
    ExecKeptDescriptors(const ExecKeptDescriptors &) = delete;
    ExecKeptDescriptors &operator=(const ExecKeptDescriptors &) = delete;
    // The descriptors noted since this one began.
    std::set<int> kept() const;
    // How many openat calls were looked at since this one began: none means nothing was seen.
    int looks() const;
};

} // namespace vellory::testing
