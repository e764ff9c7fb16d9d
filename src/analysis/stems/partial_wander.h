#pragma once
#include "analysis/stems/pitch_contours.h"

#include <span>

namespace vellory {

// How far a contour's partials wander against one another, in cents. Per frame, the pitch its
// clear partials agree on (the median of each one's frequency over its number); per partial, its
// offset from its place on that pitch, taken about its own slow course (a constant offset, as a
// piano string's stretch, is no wander); then the median over the partials of that offset's
// spread. One vibrating body's partials are locked to its period: they move together, and a
// vibrato moves them all alike. A section's players each bow their own pitch and vibrato, so
// each partial of their sum is pulled about its own way by the beating of theirs. A partial is
// read only where it is clear: far over the floor beside it and shaped as one sinusoid seen
// through the window (an accompanying note's partial in its bins widens it and pulls its peak).
// NaN where fewer than two partials are read in enough frames.
double partialWanderCents(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

// Whether a contour's partials wander (partialWanderCents) further than any voice's alone do:
// as a section's beating pulls them, or an accompanying note's too close to be told apart.
bool wandersLikeASection(double cents);

// Whether a contour's partials wander (wandersLikeASection) in each half of it where enough of
// them are read: a section's beating pulls them about all through the note, where one step of a
// partial (an accompanying note's coming in beside it) reads as wander over the whole only.
bool wandersThroughout(const PitchContour &contour, std::span<const float> power, int bins, double binHz);

// Whether a held contour's partials beat as a section's do: they wander (wandersLikeASection)
// and their balance flutters (`flutterDb`, followedBalanceFlutterDb) past what any voice's alone
// does (over an accompaniment's partials, a voice's rarely does both).
bool beatsLikeASection(double wanderCents, double flutterDb);

} // namespace vellory
