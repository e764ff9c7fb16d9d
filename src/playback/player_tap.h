#pragma once
// A listener on the player's sound: each rendered block after time-pitch and varispeed,
// before the output gain (so a player muted for a check still feeds it). The self-checks'
// sound measures stand on it.
#include <QtGlobal>

namespace vellory {

class PlayerTap
{
public:
    virtual ~PlayerTap() = default;
    // Render thread: no lock, no allocation. `interleaved` holds `frames` stereo frames at
    // the output's rate; `firstFrame` counts the output's frames before this block.
    virtual void heard(const float *interleaved, int frames, qint64 firstFrame) = 0;
};

} // namespace vellory
