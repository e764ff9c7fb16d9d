#pragma once
#include "analysis/features/pitch_model.h"
#include "analysis/features/pitch_note.h"

#include <QString>
#include <optional>
#include <vector>

namespace vellory {

// The melody reader hears at most this much of a memo, from its start.
inline constexpr double kMelodySeconds = 600;
inline constexpr float kMelodyOnsetThreshold = 0.5f;
inline constexpr float kMelodyFrameThreshold = 0.3f;

// One melodic line from the model's frame-wise activations: notes picked from onset
// peaks and then from leftover energy, each frame given to the loudest note over it,
// runs of at least 11 frames kept, fine pitch from the contour, near neighbours joined.
// Lists of unequal length are read only as far as each goes. Pure.
std::vector<PitchNote> notesFromPitchFrames(const FrameList &frames, const FrameList &onsets, const FrameList &contour,
                                            float onsetThreshold, float frameThreshold);

// The melody of an audio file (the heavy pass passes the voice stem): the first 600 s
// at 22050 Hz through the pitch model and the note picking. Nothing when the audio
// cannot be read, the model cannot be loaded or its run fails; an empty list when the
// audio holds no notes. Blocking: call it off the main thread; concurrent calls share
// the one loaded model. Once `stop` is set the read and the model give up early (nothing).
std::optional<std::vector<PitchNote>> readMelody(const QString &path, const std::atomic<bool> *stop = nullptr);

} // namespace vellory
