#pragma once
#include "platform/result.h"

#include <QByteArray>
#include <QString>
#include <limits>
#include <sys/types.h>

namespace vellory {

// The whole content of `path` when it is a regular file of at most `limit` bytes. Anything
// else (a pipe, a device, a folder) is refused at once, never waited on; a file larger than
// `limit` is refused before its bytes are read. Memory asked for follows the file's real
// size, not the limit. Failures read "cannot open <path>: <why>", "<path> is not a regular
// file", "<path> is larger than <limit> bytes" or "cannot read <path>: <why>".
Result<QByteArray> readRegularFile(const QString &path, qint64 limit = std::numeric_limits<qint64>::max());

// Copies what is left to read of `in` into `out`: 0 once all is written, else the errno that
// stopped it. Neither descriptor is closed.
int copyAllBytes(int in, int out);

// Writes all of `bytes` to `fd`, going on after a signal or a short write; false on any error.
bool writeAllBytes(int fd, const QByteArray &bytes);

// Writes what is left to read of `in` into `to` of the folder `toDir` as a new file, never over
// anything there nor through a link at that name, made with mode `mode` (the user's alone while
// it is written) and, with `keepDates`, given the dates of `in`. 0, or the errno that stopped it;
// nothing is left at `to` when it fails. `in` stays open.
int copyToNewFileAt(int in, int toDir, const char *to, mode_t mode, bool keepDates);

} // namespace vellory
