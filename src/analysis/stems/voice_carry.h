#pragma once
#include "analysis/stems/pitch_contours.h"

#include <vector>

namespace vellory {

// A breathy or faint voice's weak harmonics rank under an instrument's chord and its undertones
// in some frames, so the contour of its note starts late, breaks off or ends early though its
// pitch goes on among the frame's less salient pitches. Carries each voiced stretch on, forward
// and back, into the frames without a voice beside it, while a pitch of those frames keeps within
// a small step of the last and keeps most of the salience of the stretch's edge, no more than it:
// a strum that lifts a chord's note at the voice's pitch over the voice is the chord's, not the
// voice's, and a note ringing on where the singer stops dies away.
// `f0` (Hz, 0 where no voice), `share` and `salience` are per frame; `pitches` per frame as
// pitchContours gives them.
void carryVoiceOn(std::vector<float> &f0, std::vector<float> &share, std::vector<double> &salience,
                  const std::vector<std::vector<FrameCandidate>> &pitches);

} // namespace vellory
