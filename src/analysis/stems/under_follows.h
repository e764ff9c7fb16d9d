#pragma once
#include "analysis/stems/octave_evidence.h"

namespace vellory {

// Whether the partials where a voice an octave under a contour has its odd harmonics (half its
// pitch, one and a half and two and a half times it: underPartialsFollow) move with the contour
// cent for cent over a held note's drift, so that the contour is that voice's second harmonic.
// Only a voice's own partials follow its pitch that closely: an instrument's note held under a
// singer keeps its own pitch, and noise peaks near those places follow only as far as a bin. The
// drift must be enough to tell and stay within one held note: a contour spreading as far as a
// glide (or a change of note its contour ran across) carries whatever stands near those places
// along with it.
bool followsLikeTheVoiceUnderIt(const UnderPartialsFollow &follow);

} // namespace vellory
