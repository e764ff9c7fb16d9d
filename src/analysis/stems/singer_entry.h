#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>
#include <vector>

namespace vellory {

// Where a singer joins a struck or plucked note at its own pitch, the one contour both make:
// the frame (from the contour's first) where a level dying away from the note's onset lifts off
// its line and holds or swells for a quarter second, as a voice's does while a string's or a
// hammer's note only fades, and where the pitch starts to move more from frame to frame than the
// note's did; the contour goes on half a second past it. -1 where there is none.
int singerEntryFrame(const PitchContour &contour);

// The frame a voice takes over a struck note's contour at: a singer's entry on a dying note, or,
// where none, a voice held over the note from its strum on (held_voice.h). -1 where neither is.
int voiceJoinFrame(const PitchContour &contour);

// `contours` with each one a singer joined cut at that frame (voiceJoinFrame), so that the
// struck note and the voice held on at its pitch are judged apart. Only contours turned down as
// a voice's whole (`voiced` false) are cut: a sung note that swells again after an accent stays one.
std::vector<PitchContour> cutAtSingersEntries(std::vector<PitchContour> contours, const std::vector<bool> &voiced);

// The same with the window's spectrum (`power` as pitchContours reads it): where neither shows in
// the contour's whole level, a voice held over the note in its upper harmonics
// (voiceHeldInUpperHarmonicsFrame).
int voiceJoinFrame(const PitchContour &contour, std::span<const float> power, int bins, double binHz);
std::vector<PitchContour> cutAtSingersEntries(std::vector<PitchContour> contours, const std::vector<bool> &voiced,
                                              std::span<const float> power, int bins, double binHz);

} // namespace vellory
