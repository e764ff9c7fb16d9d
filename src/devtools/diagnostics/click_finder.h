#pragma once
// Looks for audible clicks in sound the app played: sudden sample-to-sample steps that
// stand out from the sound around them, sorted into steps near an audible action (a start,
// a seek, a pause, a loop) and steps elsewhere. Pure computation; nothing is kept.
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vellory::ClickFinder {

struct Found
{
    int events = 0;
    int clicks = 0;
    double worstAtEvents = 0;
    double worstElsewhere = 0;
    QStringList shapes;
    int cuts = 0;
    double worstInSound = 0;
    std::vector<std::vector<float>> inSound;
    double worstOneSided = 0;
};

using Piece = std::pair<double, std::vector<float>>; // start time in seconds, mono samples

// The pieces are one run of samples; only the first piece's start time is used.
Found find(const std::vector<Piece> &pieces, const std::vector<double> &events, const QStringList &names,
           double sampleRate, float threshold);

// Two synthetic signals with known answers: a cut to silence is a click and a cut, a
// 240-sample fade is neither.
bool examples();

// The largest |x| from `lower` to `upper`, both included, after clamping `upper` into the
// samples and raising `lower` to 0; none for an empty range.
std::optional<float> peakMagnitude(qsizetype lower, qsizetype upper, const std::vector<float> &samples);

// The readers: a recording's own worst one-sided ratio (its first 120 s at 48 kHz; 0 on any
// failure), the whole file at 48 kHz (channel 0; empty on any failure or past 2^32 - 4096
// frames), the best normalised match of a short piece in a signal, and how far one read
// of 2n frames from `start` differs from two reads of n (none on any failure).
double worstOneSided(const QString &path);
std::vector<float> samples48k(const QString &path);
double bestMatch(const std::vector<float> &piece, const std::vector<float> &signal);
std::optional<float> splitReadDifference(const QString &path, qint64 start, quint32 count);

} // namespace vellory::ClickFinder
