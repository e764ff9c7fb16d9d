#pragma once
#include <span>

namespace vellory {

// One voice-like pitch of a frame as the tracker weighs it against the frame's others.
struct VoiceCandidate
{
    double hz = 0;
    double likelihood = 0; // how likely its contour is a voice's (voice_judge.h)
    int first = -1, last = -1; // its contour's first and last frames, -1 where unknown
};

// A low pitch's harmonic sum takes in the partials of a voice sounding on one of its harmonics,
// and an instrument's note under the singer may simply be louder: salience alone then gives the
// frame to the note under the voice. Where the frame's loudest voice-like pitch (`loudest`) is
// one the judge barely lets in, and a pitch well above it is one the judge takes for a voice with
// clearly more likelihood (half as much again), that one is the singer's. So is a pitch a twelfth
// above it that the judge takes for a voice and is surer of at all, where the two contours start
// and end together: a note under the singer whose contour took in the voice's partials on its
// third harmonics, and so came and went with the voice. The index of the likeliest such pitch, or -1.
int surerVoiceAbove(std::span<const VoiceCandidate> pitches, int loudest);

// Whether pitch `i` lies a twelfth under one the judge takes for a voice and is surer of, their
// contours starting and ending together: a note under the singer whose contour took in the voice's
// partials, and so no voice of its own beside it.
bool underASurerTwelfth(std::span<const VoiceCandidate> pitches, size_t i);

} // namespace vellory
