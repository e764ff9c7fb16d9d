#pragma once
// The cached pair scores of the connection side, as the takes and "What fits this?" read
// them. The connection side supplies the real one; main thread.
#include "analysis/connections/memo_pair.h"

#include <optional>

namespace vellory {

// How alike two memos sound, 0 … 1, and where the matching stretch starts in each; moment A
// belongs to the pair's first id (`MemoPair::a`).
struct PairLikeness
{
    double score = 0;
    std::optional<double> momentA;
    std::optional<double> momentB;
    bool operator==(const PairLikeness &) const = default;
};

class PairScores
{
public:
    virtual ~PairScores() = default;
    // The cached score of a pair (made with `MemoPair::of`); none when never compared.
    virtual std::optional<PairLikeness> score(const MemoPair &pair) const = 0;
    // Raised whenever new scores are stored.
    virtual int revision() const = 0;
};

} // namespace vellory
