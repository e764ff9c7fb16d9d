#pragma once
// The stem model slot as a split's thread sees it.
#include "analysis/stems/stem_model.h"

#include <memory>
#include <thread>

namespace vellory {

inline std::shared_ptr<StemSplitter> fromBackground(StemModelSlot &slot)
{
    std::shared_ptr<StemSplitter> got;
    std::thread([&] { got = slot.model(); }).join();
    return got;
}

} // namespace vellory
