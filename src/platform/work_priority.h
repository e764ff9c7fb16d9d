#pragma once

namespace vellory {

// How eagerly the calling thread's background work is scheduled: background work yields to
// whatever the user waits for. Switching back and forth needs no privilege, so a pooled thread
// can take either for each job it runs.
enum class WorkPriority { utility, userInitiated };

// Sets the calling thread's priority; false when the system refused.
bool setWorkPriority(WorkPriority priority);
// The calling thread's priority as the system holds it.
WorkPriority currentWorkPriority();

} // namespace vellory
