#pragma once
// Small, independent measurements used to prove that the fixtures sound as they claim:
// what ffprobe sees, pitch-class energy, the strongest key, pitch and tempo.
#include <QMap>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vellory::fixtures::checks {

// ffprobe's view of the first audio stream and the container: keys "codec_name",
// "sample_rate", "channels", "duration" (of the format). Empty when ffprobe refuses it.
QMap<QString, QString> probe(const QString &path);

// Spectral-peak magnitude per pitch class (C = 0) of 60 Hz – 2 kHz, from Hann-windowed spectra of the
// samples between `from` and `to` seconds (to <= 0: the end), normalised to sum 1.
std::array<double, 12> chroma(const std::vector<float> &samples, double from = 0, double to = 0);

// The best of the 24 major and minor key profiles (Krumhansl–Kessler) for a chroma:
// tonic pitch class and minor flag.
std::pair<int, bool> strongestKey(const std::array<double, 12> &chroma);

// Fundamental frequency (YIN) of a 2048-sample window centred at `at` seconds, with the
// window's aperiodicity (0 = perfectly periodic); nothing when no period is found.
std::optional<std::pair<double, double>> pitchAt(const std::vector<float> &samples, double at);

// Onset strength (spectral flux) on 128-sample hops; value h describes the time h × hop.
std::vector<double> onsetStrength(const std::vector<float> &samples);
inline constexpr int kOnsetHop = 128;

// Tempo from the onset strength's autocorrelation, searched between minBpm and maxBpm.
double tempoBetween(const std::vector<double> &onsets, double minBpm, double maxBpm);

// Share of the spectral energy above `hz`.
double energyAbove(const std::vector<float> &samples, double hz);

} // namespace vellory::fixtures::checks
