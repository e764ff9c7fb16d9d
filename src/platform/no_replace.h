#pragma once
// The one rename that never replaces what is already at its new name.

namespace vellory {

// Renames `from` (relative to the folder `fromDir`, or a path with AT_FDCWD) to `to` (likewise
// relative to `toDir`), never over anything already there. Where the file system refuses the
// no-replace flag, the same rule is kept by other means, logged the first time a run needs them:
// a file, link or pipe is linked at its new name (which never replaces) and its old name
// removed; a folder, or anything on a file system without links, is renamed only when nothing is
// at `to` just before, and `to` is then checked to be what was moved. 0, or why not (an errno).
int renameNoReplaceAt(int fromDir, const char *from, int toDir, const char *to);

namespace detail {
// Tests: the next fallback is logged again, as a run's first.
void forgetNoReplaceFallbackTold();
} // namespace detail

} // namespace vellory
