#pragma once
// Transposition-free steps of melodies and chord lists and their best local alignment.
// Lean on purpose: the pair table runs these for every pair of memos, so the alignment
// keeps two rolling rows (score, matched steps and path length travel together), reuses
// per-thread buffers and never allocates per cell. Pure; any thread.
#include "analysis/features/memo_features.h"
#include "analysis/features/pitch_note.h"

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace vellory {

struct MelodyStep
{
    double interval = 0;
    double ratio = 0;
};

struct Alignment
{
    int matched = 0;
    int length = 0;
};

namespace ConnectionEngine {

std::vector<MelodyStep> melodySteps(std::span<const MelodyNote> notes);
std::optional<Alignment> alignMelodySteps(std::span<const MelodyStep> a, std::span<const MelodyStep> b, double gap);
std::optional<Alignment> alignChordSteps(std::span<const int> a, std::span<const int> b, double gap,
                                         double mismatch = -1.2);

// (matched notes, similarity 0 … 1); 0 for lists too short to compare.
std::pair<int, double> noteMelodyMatch(std::span<const MelodyNote> a, std::span<const MelodyNote> b);
// (matched steps, similarity 0 … 1).
std::pair<int, double> featureChordMatch(std::span<const int> a, std::span<const int> b);

} // namespace ConnectionEngine

// Steps between consecutive chord codes, 0 … 47. A list holding a code outside 0 … 23
// gives no steps, so it measures 0.
std::vector<int> chordSteps(std::span<const int> chords);
// The chord-file measure: (matched steps, similarity 0 … 1).
std::pair<int, double> chordMatch(std::span<const int> a, std::span<const int> b);

} // namespace vellory
