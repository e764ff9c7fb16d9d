#pragma once
// Where a recording is silent: one flag per 0.05 s window (551 samples at 11025 Hz), true
// when the window's RMS is below -45 dBFS. Any thread; reading the file takes a while, so
// callers on the main thread run it in the background.
#include <QString>
#include <optional>
#include <vector>

namespace vellory {

inline constexpr int kSilenceRate = 11025;
inline constexpr int kSilenceWindow = 551;
inline constexpr double kSilenceDb = -45.0;

// The flags of samples at kSilenceRate; a last window shorter than kSilenceWindow gives none.
// An RMS at or below 1e-9 counts as -180 dB.
std::vector<bool> silenceFlagsOfSamples(const std::vector<float> &samples);
// The file's audio tracks read as mono at kSilenceRate; nothing when it has no audio track or
// cannot be read.
std::optional<std::vector<bool>> silenceFlags(const QString &path);

} // namespace vellory
