#pragma once
// Riffs of known sound for the import truth check: quarter-second tones repeated to a
// length, as mono 16-bit PCM WAV at 44.1 kHz with the canonical 44-byte header.
#include <QByteArray>
#include <QString>
#include <vector>

namespace vellory {

// The whole file: header (sizes 36 + 2n and 2n), then each frame's value, the tone times its
// 10 ms edges times `amplitude` times 32000, cut toward zero. Empty frequencies: no frames.
QByteArray sampleWavBytes(const std::vector<double> &frequencies, double seconds, double amplitude);
// Writes those bytes in one go, replacing any file there; a failed write is ignored.
void writeSampleWav(const std::vector<double> &frequencies, const QString &path, double seconds, double amplitude);

struct SampleSignal
{
    std::vector<double> frequencies;
    double amplitude = 0;
};
// The four samples in order: the first riff, it an octave up, the second riff, it an octave up.
const std::vector<SampleSignal> &sampleSignals();

} // namespace vellory
