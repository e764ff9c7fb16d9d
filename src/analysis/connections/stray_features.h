#pragma once
// A short numeric portrait of how a memo sounds (key, melody pitch classes and steps, tempo,
// sound labels: 30 values), the distance of two portraits, and the ranking of the other
// memos by how close they sit to one memo. Pure; any thread.
#include "analysis/features/pitch_note.h"
#include "songs/musical_key.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

using StrayVector = std::vector<double>;
using StrayFeatures = QHash<QString, StrayVector>; // memo id -> its vector

inline constexpr int kStrayVectorSize = 30;

// The nine label names the vector reads, in order; compared exactly.
const QStringList &strayLabelNames();

// Blocks: key (3), melody pitch classes (12), tempo (1), labels (9), melody steps (5).
// Missing data leaves its block at zero.
StrayVector strayFeatureVector(const std::optional<MusicalKey> &key, std::optional<int> bpm, const QStringList &labels,
                               const std::vector<PitchNote> &notes);

// Euclidean distance over the shorter vector's length; NaN when a compared value is NaN.
double featureDistance(const StrayVector &a, const StrayVector &b);

// The order of every distance list here: smaller first, NaN after every number, equal
// distances by memo id in text order. Sorting NaN like a number would break the sort.
bool nearerFirst(const std::pair<QString, double> &a, const std::pair<QString, double> &b);

// Every other memo of the map with its distance to `memoID`, nearest first; empty when the
// map has no vector for it.
QList<std::pair<QString, double>> rankMemosNear(const QString &memoID, const StrayFeatures &features);

// The ids of the first `limit` of the ranking whose distance is at most `maxDistance`.
QStringList nearestMemos(const QString &memoID, const StrayFeatures &features, int limit, double maxDistance);

// The ranking's built-in examples.
bool whatFitsExamplesHold();

} // namespace vellory
