/*
 * Joins a loader of per-second features to a finder of good bits, for a plain path or for a heavy
 * job.
 */
#include "analysis/listening/good_bit_finder.h"

#include "analysis/listening/listener_job.h"

namespace vellory {

Result<std::vector<GoodBit>> findGoodBits(const QString &path, const QList<Chapter> &chapters,
                                          const QStringList &labels, const SecondFeaturesLoader &load,
                                          GoodBitFinder &finder)
{
    Result<SecondFeatures> features = load(path);
    // The finder is not called without features, so a caller can tell a failed read from a memo
    // with no good bits.
    if (!features)
        return Failure{features.error()};
    return finder.find(*features, chapters, labels);
}

Result<std::vector<GoodBit>> findGoodBits(const ListenerJob &job, const SecondFeaturesLoader &load, GoodBitFinder &finder)
{
    return findGoodBits(job.memo.url, job.chapters, job.labels, load, finder);
}

} // namespace vellory
