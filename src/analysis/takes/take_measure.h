#pragma once
// The six values that tell how well one take went, measured after its split.
#include "analysis/features/pitch_note.h"
#include "analysis/listening/best_take_file.h"
#include "analysis/stems/stem_file.h"
#include "songs/musical_key.h"

#include <QString>
#include <atomic>
#include <optional>
#include <vector>

namespace vellory {

// How far the notes lie from the key's scale (or from the nearest semitone without a key),
// in cents averaged by note length, 0 … 100; none with fewer than 6 notes.
std::optional<double> takeTuningCents(const std::vector<PitchNote> &notes, const std::optional<MusicalKey> &key);

// Steadiness of the onsets against an eighth-note grid at `bpm`, 0 … 1, over 24 grid
// phases; none with fewer than 8 onsets or a tempo of 0 or less.
std::optional<double> takeTiming(const std::vector<double> &onsets, double bpm);

// The unweighted level in dB of the recording's last quarter second (at most 5512 samples
// at 22050 Hz of the last 0.3 s); none for 1 s or less or an unreadable file; -100 for
// digital silence. Blocks while it reads.
std::optional<double> endLoudness(const QString &recordingPath, double seconds,
                                  const std::atomic<bool> *stop = nullptr);

// The level of the samples the way endLoudness measures them; none with fewer than 101.
std::optional<double> endLevel(const std::vector<float> &samples);

// Whether a recording ending at `end` dB stops while still loud against its record.
bool isCutOff(std::optional<double> end, const StemRecord &record);

// The whole measure of one take; none without a stem record. Blocks while it reads.
std::optional<TakeMeasure> makeTakeMeasure(const std::vector<PitchNote> &notes, const std::optional<MusicalKey> &key,
                                           std::optional<int> bpm, const std::optional<StemRecord> &stems,
                                           const QString &recordingPath, const std::atomic<bool> *stop = nullptr);

} // namespace vellory
