#pragma once
// The details a copy of a recording carries out of the app, and the texts made from them
// for the WAV and M4A files.
#include "songs/musical_key.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace vellory {

struct ExportMetadata
{
    QString title;
    std::optional<QString> song;
    QDateTime date;
    std::optional<MusicalKey> key;
    std::optional<int> bpm;
    std::optional<QString> part;
    std::optional<QString> notes;

    // "Fm", "C#m", "Bb"; none without a key.
    std::optional<QString> keyText() const;
    // "Key Fmin, 92 bpm, Chorus"; none when there is no key, no tempo and no part text.
    std::optional<QString> commentText() const;
    // "yyyy-MM-dd" of the date in the machine's time zone.
    QString dateText() const;

    friend bool operator==(const ExportMetadata &, const ExportMetadata &) = default;
};

} // namespace vellory
