#pragma once
// M4A files with their details: the audio of an M4A source copied unchanged, or any other
// source encoded as AAC at its own rate and channel count (one or two). The details are the
// container's items (title, album, date, encoding tool, comment, tempo).
#include "platform/result.h"

#include <QString>
#include <atomic>
#include <optional>

namespace vellory::audio {

struct M4AItems
{
    QString title;
    std::optional<QString> album;
    QString date;
    QString tool;
    std::optional<QString> comment;
    std::optional<int> bpm;
};

// Writes `path`, which the caller names afresh (a file there is overwritten). Setting `stop`
// cancels (a cancellation failure); a half-written file is left for the caller to remove.
Status writeM4A(const QString &source, const QString &path, const M4AItems &items, bool copyAudio,
                const std::atomic<bool> *stop = nullptr);

} // namespace vellory::audio
