#pragma once
// What this process creates is its user's alone (mask 077): settings, state, stems, logs. The
// files and folders it makes for the user, where the user chose (exports, drag-out copies,
// shared copies), follow the mask the user started it with, as every other program's do.
#include <sys/types.h>

namespace vellory {

// Records the mask the process was started with, then makes everything it creates private.
// Once, as the process starts, before any thread makes a file.
void makeOwnFilesPrivate();

// The mask recorded by makeOwnFilesPrivate; before that, the process's current one.
mode_t startMask();
// The modes of a file and of a folder made for the user: full access less the start mask, the
// owner always keeping what the app needs to finish and reach them (read and write, and enter).
mode_t userFileMode();
mode_t userFolderMode();

} // namespace vellory
