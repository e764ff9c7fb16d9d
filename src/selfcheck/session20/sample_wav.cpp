/*
 * Builds a WAV file in memory from a list of tone frequencies and can save it to a path. The
 * samples come from noteSequence, and their number sets the sizes in the header, so they are made
 * first.
 */
#include "selfcheck/session20/sample_wav.h"

#include "selfcheck/kit/fixtures.h"

#include <QSaveFile>
#include <QtEndian>
#include <cmath>

namespace vellory {
namespace {

constexpr int kSampleWavRate = 44100;

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendU16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

std::vector<double> octaveUp(const std::vector<double> &riff)
{
    std::vector<double> out;
    for (double hz : riff)
        out.push_back(hz * 2);
    return out;
}

} // namespace

QByteArray sampleWavBytes(const std::vector<double> &frequencies, double seconds, double amplitude)
{
    const std::vector<float> tones = noteSequence(frequencies, seconds, amplitude, kSampleWavRate);
    const quint32 frames = quint32(tones.size());
    QByteArray out;
    out.reserve(int(44 + 2 * frames));
    out.append("RIFF", 4);
    // For 44100 frames this is 36 + 88200 = 88236, the whole file of 88244 bytes less its first 8.
    appendU32(out, 36 + 2 * frames);
    out.append("WAVE", 4);
    out.append("fmt ", 4);
    appendU32(out, 16);
    appendU16(out, 1);
    appendU16(out, 1);
    appendU32(out, kSampleWavRate);
    appendU32(out, kSampleWavRate * 2);
    appendU16(out, 2);
    appendU16(out, 16);
    out.append("data", 4);
    appendU32(out, 2 * frames);
    for (float value : tones)
        appendU16(out, quint16(qint16(std::trunc(double(value) * 32000))));
    return out;
}

void writeSampleWav(const std::vector<double> &frequencies, const QString &path, double seconds, double amplitude)
{
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(sampleWavBytes(frequencies, seconds, amplitude));
    file.commit();
}

const std::vector<SampleSignal> &sampleSignals()
{
    // The riffs must come before the table, which is built from them once.
    static const std::vector<double> first{220.0, 261.63, 329.63, 261.63};
    static const std::vector<double> second{196.0, 246.94, 293.66, 392.0};
    static const std::vector<SampleSignal> riffs{
        {first, 0.4}, {octaveUp(first), 0.3}, {second, 0.4}, {octaveUp(second), 0.3}};
    return riffs;
}

} // namespace vellory
