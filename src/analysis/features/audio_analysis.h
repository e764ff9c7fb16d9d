#pragma once
#include "analysis/features/musical_key.h"
#include "platform/result.h"

#include <QString>
#include <atomic>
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

// Up to `seconds` of the file from `start` (a negative start reads from 0), all audio
// tracks mixed to one channel at kSampleRate. Fails when the file cannot be read. Once
// `stop` is set decoding ends early with what was read so far.
Result<std::vector<float>> readMono(const QString &path, double start, double seconds,
                                    const std::atomic<bool> *stop = nullptr);

// Key and tempo of up to 90 seconds from `start`. Nothing only when the file could not
// be read (logged) or once `stop` is set (not logged); too little or silent audio gives an
// estimate without tempo or key. `meanSquare`, where given, gets the mean square of the samples
// read (0 for none), so a caller weighing the file's level need not decode it again.
// `samplesRead`, where given, gets the samples themselves, for a second look at them without
// decoding the file again.
std::optional<Estimate> estimateFromFile(const QString &path, double start, const std::atomic<bool> *stop = nullptr,
                                         double *meanSquare = nullptr, std::vector<float> *samplesRead = nullptr);
// The same over a read already made: readMono's result for that start and kKeyTempoSeconds.
std::optional<Estimate> estimateFromRead(const Result<std::vector<float>> &samples, const std::atomic<bool> *stop = nullptr,
                                         double *meanSquare = nullptr, std::vector<float> *samplesRead = nullptr);

// Never fails; the caller's samples are left as they are.
Estimate estimate(std::span<const float> samples);

// How surely the samples repeat at the beat of `bpm`, in the terms of an estimate's tempo fields
// (the strength at its lag over the mean of the tempo range, and the strengths at half and
// double it): from the energy onsets or the note changes, whichever repeats more there. All 0
// for too little or silent sound.
struct BeatStrength
{
    double confidence = 0;
    double strengthHalf = 0;
    double strengthDouble = 0;
};
BeatStrength beatStrengthAt(std::span<const float> samples, double bpm);

// The tempo of the attacks alone, in an estimate's tempo fields (no key; no tempo for too little
// or silent sound): the onsets that rise across the whole spectrum at once. A pluck, a strum, a
// struck key or a drum's hit is one impulse that sounds in every band; speech alternates the
// hiss of its consonants, high up, with its voiced syllables below, and each on its own repeats
// at the syllables' rate, which can lie near an instrument's beat and pull its reading.
Estimate attackTempo(std::span<const float> samples);

// The samples' mean square, 0 for none.
double meanSquareOf(std::span<const float> samples);

} // namespace vellory::AudioAnalysis
