#pragma once
// The heavy pass's features stage for memos without stems: a simple melody and the chord
// changes from the memo's own recording, for comparing it with other memos.
#include "analysis/connections/memo_features.h"
#include "analysis/listening/listening_stage.h"
#include "platform/result.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vellory {

class FeaturesStage final : public ListeningStage
{
public:
    using Keep = std::function<void(const QString &memoID, const MemoFeatures &features)>;
    using Decode = std::function<Result<std::vector<float>>(const QString &path, const std::atomic<bool> &stop)>;
    // `decode` reads the first 120 s of a file, every audio track mixed to mono at 11025 Hz.
    explicit FeaturesStage(Keep keep, Decode decode = {});
    KeepStep run(const ListenerJob &job, const std::atomic<bool> &stop) override;

    // The features of decoded samples: notes only when a voice is among the labels (else
    // absent), chords always; neither when the audio could not be read.
    static MemoFeatures featuresOf(const Result<std::vector<float>> &decoded, const QStringList &labels,
                                   std::optional<int> tempo);

private:
    Keep m_keep;
    Decode m_decode;
};

} // namespace vellory
