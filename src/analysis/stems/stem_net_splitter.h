#pragma once
#include "analysis/stems/stem_model.h"
#include "platform/ml/stem_net.h"

namespace vellory {

// The published stem model run by our own pass behind the stem model's contract: its vocals are
// the voice, the sum of its other sources the music.
class StemNetSplitter : public StemSplitter
{
public:
    explicit StemNetSplitter(std::shared_ptr<const ml::StemNet> net) : m_net(std::move(net)) {}
    Result<StemFeatures> predict(const StemFeatures &input) override;
    QString modelID() const override { return QString::fromLatin1(kNetStemModelID); }
    WindowEnds windowEnds() const override { return WindowEnds::asTrained; }

private:
    std::shared_ptr<const ml::StemNet> m_net;
};

} // namespace vellory
