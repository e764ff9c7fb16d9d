/*
 * Builds heavy pass stages whose callbacks hand each result to the Listener. They hold the
 * `listener` function rather than a pointer and call it for each result, so one that arrives when
 * there is no Listener is dropped.
 */
#include "model/listening/listening_stages.h"

#include "analysis/goodbits/good_bit_stages.h"
#include "analysis/listening/features_stage.h"
#include "analysis/listening/listener.h"

namespace vellory {

ListeningStages appListeningStages(const std::function<Listener *()> &listener)
{
    ListeningStages stages;
    stages.goodBits = std::make_shared<GoodBitsStage>([listener](const QString &memoID, const std::vector<GoodBit> &bits) {
        if (Listener *l = listener())
            l->keepGoodBits(memoID, bits);
    });
    auto nothingCheck = std::make_shared<NothingCheckStage>([listener](const QString &memoID, const JunkProfile &profile) {
        if (Listener *l = listener())
            l->keepJunkProfile(memoID, profile);
    });
    stages.nothingCheck = nothingCheck;
    // Shares the stage object above; the captured pointer keeps it alive for as long as this
    // function is held.
    stages.readsNow = [nothingCheck](const QString &path, const std::atomic<bool> &stop) {
        return nothingCheck->readsNow(path, stop);
    };
    stages.features = std::make_shared<FeaturesStage>([listener](const QString &memoID, const MemoFeatures &features) {
        if (Listener *l = listener())
            l->keepFeatures(features, memoID);
    });
    return stages;
}

} // namespace vellory
