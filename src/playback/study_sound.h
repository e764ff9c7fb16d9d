#pragma once
// The study sound of a memo (speed, pitch, varispeed) and the file that remembers it per memo.
#include "store/json_codec.h"

#include <QMap>
#include <QString>

namespace vellory {

struct StudySound
{
    float speed = 1;     // tempo factor, pitch kept; 0.5 … 2 in steps of 0.05
    float pitch = 0;     // semitones; -12 … 12 in steps of 0.1
    float varispeed = 1; // tape factor, speed and pitch together; 0.5 … 2 in steps of 0.05

    bool operator==(const StudySound &) const = default;
    bool isNeutral() const { return speed == 1.0f && pitch == 0.0f && varispeed == 1.0f; }
    // Any three values pulled onto the steps and into range (NaN counts as neutral).
    static StudySound clamped(double speed, double pitch, double varispeed);

    static auto jsonMembers()
    {
        return std::tuple(json::member("speed", &StudySound::speed), json::member("pitch", &StudySound::pitch),
                          json::member("varispeed", &StudySound::varispeed));
    }
};

using RememberedSounds = QMap<QString, StudySound>;

inline constexpr char kSoundFileName[] = "sound.json";

// sound.json: a missing file gives nothing; one that does not decode is set aside. Every value
// is clamped and the neutral ones dropped.
RememberedSounds loadRememberedSounds();
// The map without its neutral sounds, written as sound.json.
void saveRememberedSounds(const RememberedSounds &sounds);
RememberedSounds withoutNeutral(const RememberedSounds &sounds);

} // namespace vellory
