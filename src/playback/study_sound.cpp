/*
 * Snaps the three values to their grids and keeps neutral entries out of the remembered map.
 * Loading clamps before it tests for neutral, so a stored speed of 1.01 becomes 1 and is dropped;
 * saving only filters and writes the other values as they are.
 */
#include "playback/study_sound.h"

#include "store/state_file.h"

#include <cmath>

namespace vellory {

namespace {
// Rounds first, then limits: 1.07 / 0.05 = 21.4 goes to step 21, which is 1.05. Infinity gives the
// neutral value too, not the nearer limit.
double onSteps(double value, double step, double low, double high, double neutral)
{
    if (!std::isfinite(value))
        return neutral;
    return std::min(std::max(std::round(value / step) * step, low), high);
}
} // namespace

StudySound StudySound::clamped(double speed, double pitch, double varispeed)
{
    StudySound s;
    s.speed = float(onSteps(speed, 0.05, 0.5, 2.0, 1.0));
    s.varispeed = float(onSteps(varispeed, 0.05, 0.5, 2.0, 1.0));
    s.pitch = std::isfinite(pitch) ? float(std::min(std::max(std::round(pitch * 10) / 10, -12.0), 12.0)) : 0.0f;
    return s;
}

RememberedSounds withoutNeutral(const RememberedSounds &sounds)
{
    RememberedSounds out;
    for (auto it = sounds.begin(); it != sounds.end(); ++it) {
        if (!it->isNeutral())
            out.insert(it.key(), *it);
    }
    return out;
}

RememberedSounds loadRememberedSounds()
{
    RememberedSounds out;
    const auto loaded = loadStateFile<RememberedSounds>(QString::fromLatin1(kSoundFileName));
    if (!loaded)
        return out;
    for (auto it = loaded->begin(); it != loaded->end(); ++it) {
        const StudySound s = StudySound::clamped(it->speed, it->pitch, it->varispeed);
        if (!s.isNeutral())
            out.insert(it.key(), s);
    }
    return out;
}

void saveRememberedSounds(const RememberedSounds &sounds)
{
    saveStateFile(withoutNeutral(sounds), QString::fromLatin1(kSoundFileName));
}

} // namespace vellory
