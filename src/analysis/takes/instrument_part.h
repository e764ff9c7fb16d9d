#pragma once
// How much of a recording an instrument plays, read without the splitter: a voice sings one
// pitch at a time, so in each frame the power on the strongest harmonic series is the most a
// voice can hold, and what lies off it belongs to whatever else sounds. Used to tell a music
// stem that kept the instrument from one the splitter left nearly empty.
#include <QString>
#include <atomic>
#include <optional>
#include <span>

namespace vellory::InstrumentPart {

struct Energies
{
    double recording = 0; // mean square of the samples read
    double offLine = 0;   // of it, the mean square off each frame's strongest harmonic series, of
                          // what lies below 4.5 kHz
};

// Energies of samples at `rate` (frames of 2048 samples, fundamentals 90 Hz to 2.2 kHz, up to
// 24 harmonics below 4.5 kHz).
Energies measure(std::span<const float> samples, int rate);

// The same for up to 90 s of the file from `start`; none when it cannot be read.
std::optional<Energies> measureFile(const QString &path, double start, const std::atomic<bool> *stop = nullptr);

// An instrument part worth the name: at least this share of the recording lies off the line.
inline constexpr double kPlayedShare = 0.15;
// A music stem holding less than this share of the recording's instrument part is nearly empty:
// the splitter put the instrument into the voice stem.
inline constexpr double kKeptShare = 0.1;

// Whether a music stem of mean square `musicStem` keeps the instrument part of a recording with
// `recording` energies; true when the recording has no instrument part to keep.
bool stemKeepsTheMusic(double musicStem, const Energies &recording);

} // namespace vellory::InstrumentPart
