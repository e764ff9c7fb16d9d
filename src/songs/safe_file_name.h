#pragma once
// Any text made usable as one file or folder name: never empty, no "/" or ":", no runs of
// white space, at most 120 characters, under 248 UTF-16 units decomposed and at most 200 UTF-8
// bytes (cut between user-perceived characters), no dots or spaces at its ends (so never "." or "..").
#include <QString>

namespace vellory {

QString safeFileName(const QString &text);

} // namespace vellory
