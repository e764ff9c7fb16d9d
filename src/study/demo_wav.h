#pragma once
// A demo's WAV copy: the render as 48 kHz stereo 24-bit PCM, no details. Written into a hidden
// ".part" file beside the destination and renamed into place without replacing anything, so a
// half-written file never carries the name and an existing file is never overwritten. Any
// thread but the main one; each call owns its files.
#include "platform/result.h"
#include "songs/naming_scheme.h"
#include "study/demo_audio.h"

#include <QSet>
#include <QString>

namespace vellory {

Status writeDemoWAV(const std::vector<float> &left, const std::vector<float> &right, const QString &destination);

// The file name (with ".wav") for `base` in `folder`: made unique against the names there
// (extensions set aside, letter case ignored) in `scheme`'s way.
QString demoExportName(const QString &folder, const QString &base, NamingScheme scheme);

} // namespace vellory
