#pragma once
#include "analysis/stems/chapter.h"
#include "platform/result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

struct ListenerJob;

// A memo's audio, one entry per second (read at 11025 Hz).
struct SecondFeatures
{
    std::vector<float> rms;                   // loudness
    std::vector<std::array<float, 12>> chroma; // pitch-class energy
};

// Why a passage was chosen.
struct GoodBitWhy
{
    std::vector<std::vector<double>> others; // other places it comes back: start, end (seconds)
    double repetition = 0;
    double energy = 0;
    double fullness = 0;
    double lateness = 0;
    bool operator==(const GoodBitWhy &) const = default;
};

// A passage worth hearing again.
struct GoodBit
{
    double start = 0;
    double end = 0;
    double score = 0;
    std::optional<GoodBitWhy> why;
    std::optional<QString> line;
    bool operator==(const GoodBit &) const = default;
};

// Finds the good bits of a memo from its per-second features, chapters and sound
// labels. Supplied by the good-bits part of the app; pure, any thread.
class GoodBitFinder
{
public:
    virtual ~GoodBitFinder() = default;
    virtual std::vector<GoodBit> find(const SecondFeatures &features, const QList<Chapter> &chapters,
                                      const QStringList &labels) = 0;
};

// Reads a memo file's per-second features; fails when the audio cannot be read.
using SecondFeaturesLoader = std::function<Result<SecondFeatures>(const QString &path)>;

// The good bits of a memo file: its features read by `load`, then the finder over them
// with the memo's chapters and labels. A failed read is passed on unchanged.
Result<std::vector<GoodBit>> findGoodBits(const QString &path, const QList<Chapter> &chapters,
                                          const QStringList &labels, const SecondFeaturesLoader &load,
                                          GoodBitFinder &finder);
// The same with a heavy job's memo file, chapters and labels.
Result<std::vector<GoodBit>> findGoodBits(const ListenerJob &job, const SecondFeaturesLoader &load,
                                          GoodBitFinder &finder);

} // namespace vellory
