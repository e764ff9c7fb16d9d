#pragma once
#include "store/json_codec.h"

#include <QMap>
#include <QString>
#include <vector>

namespace vellory {

// One note of a memo's melody.
struct PitchNote
{
    double start = 0;    // seconds from the start of the audio
    double length = 0;   // seconds
    double pitch = 0;    // MIDI note number with a fraction: 60.25 is 25 cents above middle C
    double strength = 0; // the note's mean activation in the model's note output, 0 … 1

    // All four are required.
    static auto jsonMembers()
    {
        return std::tuple(json::member("start", &PitchNote::start), json::member("length", &PitchNote::length),
                          json::member("pitch", &PitchNote::pitch), json::member("strength", &PitchNote::strength));
    }

    friend bool operator==(const PitchNote &, const PitchNote &) = default;
};

// melody.json: memo id to its notes in time order. Its reader treats another version as empty.
struct MelodyFile
{
    static constexpr int kVersion = 1;
    int version = kVersion;
    QMap<QString, std::vector<PitchNote>> memos;

    static auto jsonMembers()
    {
        return std::tuple(json::member("version", &MelodyFile::version), json::member("memos", &MelodyFile::memos));
    }

    friend bool operator==(const MelodyFile &, const MelodyFile &) = default;
};

} // namespace vellory
