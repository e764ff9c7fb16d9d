#pragma once
// "What fits this?": the memos that sound closest to one memo, read only from the pair
// scores already cached (nothing is compared on the way).
#include "library/memo.h"

#include <QList>
#include <QString>
#include <optional>

namespace vellory {

class PairScores;

struct WhatFitsEntry
{
    QString id;                    // the other memo
    std::optional<double> moment;  // seconds into the other memo where the match starts
    bool operator==(const WhatFitsEntry &) const = default;
};

// A pair scoring this much or more is listed.
inline constexpr double kWhatFitsFloor = 0.354;
inline constexpr int kWhatFitsShown = 5;

// Of `memos` (the library's memos not removed), every other one whose cached score with
// `memoID` is at least the floor: best first, equal scores by the other id in text order,
// at most five. One score look-up per memo.
QList<WhatFitsEntry> whatFitsFrom(const QString &memoID, const QList<Memo> &memos, const PairScores &scores);

} // namespace vellory
