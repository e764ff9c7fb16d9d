#pragma once
#include "analysis/stems/pitch_contours.h"

namespace vellory {

// What one pitch contour shows of its source, measured over its whole length. A sung or hummed
// note holds its level and its pitch drifts slowly by a few cents; a plucked or struck string
// falls in level after each onset, fading evenly while it rings, and holds its pitch, or flickers
// quickly where two of its partials beat within one bin.
struct ContourCues
{
    int count = 0;              // frames with a pitch
    int steps = 0;              // frame-to-frame steps of the lightly smoothed pitch
    double meanStep = 0;        // cents per hop of the lightly smoothed pitch
    double range = 0;           // cents between its lowest and highest smoothed pitch
    double share = 0;           // mean share of its frames' partials on its harmonics
    double fallShare = 1;       // share of frame-to-frame steps in which its level fell
    double driftCents = 0;      // a heavily smoothed pitch's (over about 160 ms) spread around its mean
    double slowWanderCents = 0; // and around a straight line
    double fastJitterCents = 0; // the pitch's spread around that heavily smoothed pitch
    double levelFallDb = 0;     // how far a straight line through its level (dB) falls over its length
    double levelWobbleDb = 0;   // and the level's spread around that line
};

ContourCues contourCues(const PitchContour &contour);

// Whether a short contour's movement is only quick flicker about a still pitch while its level
// dies, as where the partials of two strings beat in a chord's tail. A voice's glide or bend moves
// its slow pitch, and a short sung note with one stray frame still holds its level.
bool beatsBrieflyAsItDies(const ContourCues &cues);

// How contour `k`'s level moves with the contours sounding beside it: the median correlation of
// its level's changes (over two frames) with theirs, over those that overlap it by at least
// `leastFrames` frames at a pitch no whole multiple or fraction of its own (those are its own
// partials read again). The notes of a strummed or struck chord start and die together; a
// voice's level goes its own way. NaN where no such contour overlaps it.
double levelFateWithOthers(const std::vector<PitchContour> &contours, size_t k, int leastFrames = 8);

} // namespace vellory
