#pragma once
// The one rename that never replaces what is already at its new name.

#include <functional>
#include <sys/types.h>

namespace vellory {

// Renames `from` (relative to the folder `fromDir`, or a path with AT_FDCWD) to `to` (likewise
// relative to `toDir`), never over anything already there. Where the file system refuses the
// no-replace flag, the same rule is kept by steps that each fail on a name already taken, logged
// the first time a run needs them: a file, link or pipe is linked at its new name and its old
// name removed (without links, a file is copied to a new file there, a link or pipe made anew);
// a folder's new name is made first as an empty folder of ours, and the folder swapped or
// renamed onto it. 0, or why not (an errno).
int renameNoReplaceAt(int fromDir, const char *from, int toDir, const char *to);

// Moves the file `from` to `to` as renameNoReplaceAt does, and where the two lie on different file
// systems, copies a regular file (never through a link at either name, never over anything) to
// a new file of mode `copyMode` with the same dates, then removes `from`.
int moveFileNoReplaceAt(int fromDir, const char *from, int toDir, const char *to, mode_t copyMode);

namespace detail {
// Tests: the next fallback is logged again, as a run's first.
void forgetNoReplaceFallbackTold();
// Tests: called by a fallback after it has found or made `to` free and before it puts anything
// there, where another process may act; nothing once given an empty function.
void setFallbackWindowHook(std::function<void()> hook);
} // namespace detail

} // namespace vellory
