#pragma once
// The estimator's inner steps, for audio_analysis.cpp and its tests only.
#include "analysis/features/audio_analysis.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vellory::AudioAnalysis {

struct Tempo
{
    double bpm = 0;
    double confidence = 0;
    double strengthHalf = 0;
    double strengthDouble = 0;
};

struct KeyFound
{
    MusicalKey key;
    double confidence = 0;
    double clarity = 0;
};

// Krumhansl–Kessler key profiles, from the tonic upwards in semitones.
extern const std::array<double, 12> majorKeyProfile;
extern const std::array<double, 12> minorKeyProfile;

std::optional<Tempo> tempo(std::span<const float> samples);
// The tempo's last steps: the strongest peak of lags 28 … 87 of the envelope's
// autocorrelation `ac` (maxLag + 2 entries, lags below 13 zero), refined and checked.
std::optional<Tempo> tempoFromAutocorrelation(const std::vector<double> &ac);
// Strength of the autocorrelation `ac` (of maxLag + 2 entries) around `lag` frames,
// over its mean G of the lags 28 … 87.
double tempoStrength(double lag, const std::vector<double> &ac, double mean);
// Pitch-class energies from peak-picked 8192-point spectra (C = 0).
std::optional<std::array<double, 12>> chroma(std::span<const float> samples);
std::optional<KeyFound> key(std::span<const float> samples);
// The key's last steps: the profile against the 24 rotated key profiles.
std::optional<KeyFound> keyFromChroma(const std::array<double, 12> &profile);

} // namespace vellory::AudioAnalysis
