#include "analysis/listening/features_stage.h"

#include "analysis/listening/listener_job.h"
#include "analysis/listening/start_audio.h"

namespace vellory {

namespace {

static_assert(StartAudio::kRate == MemoFeatures::kRate && StartAudio::kSeconds == MemoFeatures::kSeconds);

bool hearsVoice(const QStringList &labels)
{
    for (const QString &label : labels)
        if (voiceLabels().contains(label))
            return true;
    return false;
}

} // namespace

FeaturesStage::FeaturesStage(Keep keep, Decode decode) : m_keep(std::move(keep)), m_decode(std::move(decode)) {}

MemoFeatures FeaturesStage::featuresOf(const Result<std::vector<float>> &decoded, const QStringList &labels,
                                       std::optional<int> tempo)
{
    MemoFeatures features;
    if (!decoded)
        return features;
    if (hearsVoice(labels))
        features.notes = MemoFeatures::makeNotes(*decoded);
    features.chords = MemoFeatures::makeChords(*decoded, tempo);
    return features;
}

ListeningStage::KeepStep FeaturesStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    std::optional<Result<std::vector<float>>> own;
    if (m_decode || !job.startAudio)
        own.emplace(m_decode ? m_decode(job.memo.url, stop) : StartAudio::decode(job.memo.url, stop));
    const Result<std::vector<float>> &decoded = own ? *own : job.startAudio->read(job.memo.url, stop);
    if (stop.load())
        return {};
    MemoFeatures features = featuresOf(decoded, job.labels, job.bpm);
    if (stop.load())
        return {}; // a stopped job keeps nothing
    return [keep = m_keep, id = job.memo.id, features = std::move(features)] {
        if (keep)
            keep(id, features);
    };
}

} // namespace vellory
