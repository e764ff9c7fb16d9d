#pragma once
// Picking the best take of a group, and the star rules over the picks. Pure; any thread.
#include "analysis/features/pitch_note.h"
#include "analysis/listening/best_take_file.h"

#include <QList>
#include <QSet>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace vellory {

// A take's score, 0 … 1, against the median length M of its group: tuning 0.3, timing 0.2,
// no clipping 0.15, a low noise floor 0.15, and lasting as long as M without being cut 0.2.
double takeScore(const TakeMeasure &measure, double medianSeconds);

// Whether a measure can take part in a pick: every number finite and in its range. A
// hand-edited file may hold anything.
bool isSoundMeasure(const TakeMeasure &measure);

// The best take of a group (memo id and measure, in group order): the highest score, the
// earlier take on a tie; none with fewer than two sound measures.
std::optional<QString> pickBestTake(const QList<std::pair<QString, TakeMeasure>> &takes);

// Twelve notes of a C major line with the given pitch offset, onset jitter and spacing.
std::vector<PitchNote> exampleMelody(double cents, double jitter, double spacing);

// The picking examples: "good" among six, "drifty" without it, none from one take. Logs one line.
bool bestTakeSelfCheck();

// The user's star lists as sets.
struct StarSets
{
    QSet<QString> starred;
    QSet<QString> removed;
    bool operator==(const StarSets &) const = default;
};

// Stars (or takes the star from) each memo: a pick only ever enters `removed`, any other
// memo only `starred`.
void applyStarChange(bool star, const QSet<QString> &ids, const QSet<QString> &picks, StarSets &sets);

// The star rule: starred, or picked and not taken away.
bool showsStar(const QString &id, const QSet<QString> &picks, const StarSets &sets);

// The star examples.
bool starSelfCheck();

} // namespace vellory
