/*
 * Sizes the process-wide set of side-decode slots, once, from the processor count.
 */
#include "analysis/listening/side_decodes.h"

#include "analysis/parallel_width.h"

#include <QThread>
#include <algorithm>

namespace vellory {

SideDecodes &SideDecodes::shared()
{
    static SideDecodes decodes(initialFree(QThread::idealThreadCount(), parallelWidth("heavyWidth", 5)));
    return decodes;
}

// 16 processors with a heavy width of 5 leave 7 slots; 8 would leave -1, raised to 1.
int SideDecodes::initialFree(int processors, int heavyWidth) { return std::max(1, processors - heavyWidth - 4); }

} // namespace vellory
