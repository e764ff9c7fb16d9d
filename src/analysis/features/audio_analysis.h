#pragma once
#include "analysis/features/musical_key.h"
#include "platform/result.h"

#include <QString>
#include <array>
#include <optional>
#include <span>
#include <vector>

namespace vellory::AudioAnalysis {

// Every analysis hears one channel of 32-bit float samples at this rate.
inline constexpr int kSampleRate = 22050;
// Key and tempo hear at most this much of a recording, from their start.
inline constexpr double kKeyTempoSeconds = 90;

// A raw key and tempo estimate, before any threshold.
struct Estimate
{
    std::optional<double> bpm;   // 60 … 180
    double tempoConfidence = 0;  // chosen autocorrelation peak over the average
    double strengthHalf = 0;     // evidence for half the tempo
    double strengthDouble = 0;   // evidence for double the tempo
    std::optional<MusicalKey> key;
    double keyConfidence = 0;    // best key's correlation minus the second best's
    double keyClarity = 0;       // spread of the pitch-class profile over its mean

    friend bool operator==(const Estimate &, const Estimate &) = default;
};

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

// Up to `seconds` of the file from `start` (a negative start reads from 0), all audio
// tracks mixed to one channel at kSampleRate. Fails when the file cannot be read.
Result<std::vector<float>> readMono(const QString &path, double start, double seconds);

// Key and tempo of up to 90 seconds from `start`. Nothing only when the file could not
// be read (logged); too little or silent audio gives an estimate without tempo or key.
std::optional<Estimate> estimateFromFile(const QString &path, double start);

// Never fails; the caller's samples are left as they are.
Estimate estimate(std::span<const float> samples);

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

// Sound makers of the built-in examples, at kSampleRate.
std::vector<float> clickTrack(double bpm, double seconds);
std::vector<float> toneSequence(const std::vector<double> &frequencies, double noteSeconds, double seconds);
std::vector<float> noise(double seconds);

} // namespace vellory::AudioAnalysis

namespace vellory {

// The estimator's built-in examples: click tracks keep their tempo, two arpeggios their
// key, and noise keeps neither. Logs one line per example.
bool audioAnalysisSelfCheck();

} // namespace vellory
