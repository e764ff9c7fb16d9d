#include "platform/work_priority.h"

#include <pthread.h>
#include <sched.h>

namespace vellory {

// Linux: the batch class is mildly disfavoured against ordinary threads and, unlike a higher
// nice value, an unprivileged thread may leave it again.
bool setWorkPriority(WorkPriority priority)
{
    sched_param param{};
    param.sched_priority = 0;
    const int policy = priority == WorkPriority::utility ? SCHED_BATCH : SCHED_OTHER;
    return pthread_setschedparam(pthread_self(), policy, &param) == 0;
}

WorkPriority currentWorkPriority()
{
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0)
        return WorkPriority::userInitiated;
    return policy == SCHED_BATCH ? WorkPriority::utility : WorkPriority::userInitiated;
}

} // namespace vellory
