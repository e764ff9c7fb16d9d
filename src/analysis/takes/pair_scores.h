#pragma once
// The cached pair scores of the connection side, as the takes and "What fits this?" read
// them. The connection side supplies the real one; main thread.
#include <QString>
#include <optional>

namespace vellory {

// How alike two memos sound, 0 … 1, and where the matching stretch starts in each; moment A
// belongs to the first id of the pair's key.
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
    // The cached score under "a|b", the two ids in text order; none when never compared.
    virtual std::optional<PairLikeness> score(const QString &key) const = 0;
    // Raised whenever new scores are stored.
    virtual int revision() const = 0;
};

// The key of a pair: the two ids in text order joined by "|".
inline QString pairKey(const QString &a, const QString &b) { return a < b ? a + u'|' + b : b + u'|' + a; }

} // namespace vellory
