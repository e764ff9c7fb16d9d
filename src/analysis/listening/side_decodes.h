#pragma once
#include "platform/shared_allowance.h"

#include <atomic>

namespace vellory {

// Bounds how many side decodes (the good bits and the nothing check, which read a memo's
// recording beside its split) run at once across every heavy listen: one place each, served
// first come, first served. A waiter whose memo was skipped gives up its place in the line, so
// skipped work never holds a heavy job's thread.
class SideDecodes : public SharedAllowance
{
public:
    explicit SideDecodes(int free) : SharedAllowance(free) {}

    // The process's slots, fixed at first use from the processor count and the heavy width.
    static SideDecodes &shared();
    // What is left of the processors after the heavy width and four more; at least 1.
    static int initialFree(int processors, int heavyWidth);

    // True once the caller holds a slot; false, holding none, when `stop` was set first.
    bool enter(const std::atomic<bool> *stop = nullptr) { return take(1, stop) == 1; }
    void leave() { giveBack(1); }

    // Holds one slot for its lifetime, unless `stop` came first.
    class Slot
    {
    public:
        Slot(SideDecodes &decodes, const std::atomic<bool> &stop) : m_share(decodes, 1, &stop) {}
        bool held() const { return m_share.held() > 0; }

    private:
        SharedAllowance::Share m_share;
    };
};

} // namespace vellory
