#pragma once
// The transport symbols of the playback views: "play.fill", "pause.fill", "backward.end.fill",
// "forward.end.fill" and "xmark". Registered once; safe to call again.
namespace vellory {

void registerPlaybackSymbols();

} // namespace vellory
