#pragma once
#include "analysis/features/pitch_note.h"

#include <span>
#include <utility>
#include <vector>

namespace vellory {

// How alike two melodies are, from the shape of the tune only: the steps between
// successive notes and the change of rhythm from one note to the next, so a transposed
// or slowed-down take scores as high as an exact copy. All functions are pure.
namespace MelodyMatch {

struct Step
{
    double interval = 0; // next pitch minus this one, folded into −12 … 12
    double ratio = 0;    // log2 of the next gap over the previous gap (each at least 0.05 s)

    friend bool operator==(const Step &, const Step &) = default;
};

// n notes give n − 2 steps; fewer than 3 notes give none.
std::vector<Step> steps(const std::vector<PitchNote> &notes);

// The lowest average cost per step of matching the whole query somewhere inside the
// reference; +∞ when either is empty.
double distance(std::span<const Step> query, std::span<const Step> reference);

// 0 (unrelated) … 1 (the same tune). Symmetric.
double similarity(const std::vector<PitchNote> &a, const std::vector<PitchNote> &b);

} // namespace MelodyMatch

// Notes from (pitch, seconds) pairs: each starts where the one before began plus its
// duration, lasts 0.9 of its duration, strength 0.8.
std::vector<PitchNote> pitchNotes(const std::vector<std::pair<double, double>> &pitchesAndDurations);

// The built-in examples: a tune against itself transposed and slower, against itself
// with one note dropped, and against an unrelated tune. Logs the three scores.
bool melodySelfCheck();

} // namespace vellory
