#pragma once
// The loudness a waveform's full height stands for: the memo's loudest passage, but never less
// than 20 dB above the line under which the listener counts sound as silence. Without it a memo
// of only room tone or hiss is scaled up to fill the height and looks as loud as a song; with it
// such a memo is drawn flat, and a quiet memo as quiet as it is. Used by the overview waveform
// and the timeline's peaks alike.
#include "analysis/listening/silence_flags.h"

#include <cmath>

namespace vellory {

inline constexpr double kWaveformFloorDb = kSilenceDb + 20.0;

// The root mean square (full scale 1) that a waveform's top stands for at the least.
inline double waveformFloorRms() { return std::pow(10.0, kWaveformFloorDb / 20.0); }

} // namespace vellory
