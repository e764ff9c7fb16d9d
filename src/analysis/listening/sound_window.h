#pragma once
#include "analysis/stems/scored_window.h"

namespace vellory::SoundLabeler {

// The labeler's window is the record chapter scores are packed from.
using Window = ScoredWindow;

} // namespace vellory::SoundLabeler
