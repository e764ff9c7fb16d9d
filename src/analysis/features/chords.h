#pragma once
#include "analysis/features/memo_chords.h"

#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vellory {

using ChromaVector = std::array<double, 12>;

// Chords hear at most this much of a memo's music.
inline constexpr double kChordSeconds = 600;

// 24 triad templates (root 1.0, third 0.9, fifth 0.8), built once and shared.
const std::array<ChromaVector, 24> &chordTemplates();

struct ChordChroma
{
    std::vector<ChromaVector> frames; // one per 2048 samples
    std::vector<double> strength;     // onset strength per frame
    double hop = 0;                   // seconds per frame
};

// Chords of one channel at 22050 Hz, beat by beat, with the memo's tempo when known.
// Pure; too little audio gives empty chords.
MemoChords estimateChords(std::span<const float> samples, std::optional<int> bpm);

// Transition codes of neighbouring chords: the root step and both qualities, 48 codes,
// the same in every key.
std::vector<int> chordTransitionCodes(const std::vector<int> &chords);

struct ChordSimilarity
{
    int matches = 0;
    double score = 0; // 0 … 1
};
// Local alignment of two sequences' transitions; sequences of four chords or fewer score 0.
ChordSimilarity chordSimilarity(const std::vector<int> &a, const std::vector<int> &b);

// The steps of the estimate, each pure.
ChordChroma chordChroma(std::span<const float> samples);
std::vector<std::optional<ChromaVector>> beatChroma(const std::vector<ChromaVector> &frames,
                                                    const std::vector<double> &strength, std::optional<int> bpm,
                                                    double hop);
std::vector<std::optional<int>> chordPath(const std::vector<std::optional<ChromaVector>> &beats);
// The path's runs as changes: quiet runs and one-beat runs are skipped, and a run of the
// chord recorded last adds to it.
MemoChords chordChanges(const std::vector<std::optional<int>> &path);
std::vector<int> mainChords(const std::vector<int> &changes);

// "Am", "F", "Db", "G#m": minor roots spelled as minor keys, major roots as major keys.
QString chordName(int chord);
// Relative to C: "vi", "IV", "bVII".
QString chordNumeral(int chord);

// The self-check's music: each chord four beats at 100 bpm (or as given), notes 60 + r,
// 64 + r − m, 67 + r and 48 + r with three partials, faded over 441 samples at both ends.
std::vector<float> chordExampleAudio(const std::vector<int> &loop, int repeats, double bpm = 100,
                                     int beatsPerChord = 4);

// The chord estimate's built-in examples; logs one line.
bool chordSelfCheck();

} // namespace vellory
