/*
 * Turns the start of a memo's recording into notes and chords for one listening job. run()
 * decodes, works out the features and returns a step that hands them to m_keep, so nothing is kept
 * until the caller runs that step. The stop flag is read after each of the two long parts, and a
 * stopped job returns an empty step.
 */
#include "analysis/listening/features_stage.h"

#include "analysis/listening/listener_job.h"
#include "platform/audio/audio_file.h"

namespace vellory {

namespace {

Result<std::vector<float>> decodeStart(const QString &path, const std::atomic<bool> &stop)
{
    audio::DecodeRequest request;
    request.sampleRate = MemoFeatures::kRate;
    request.duration = MemoFeatures::kSeconds;
    request.stop = &stop;
    return audio::readMono(path, request);
}

// One label found in voiceLabels() is enough.
bool hearsVoice(const QStringList &labels)
{
    for (const QString &label : labels)
        if (voiceLabels().contains(label))
            return true;
    return false;
}

} // namespace

FeaturesStage::FeaturesStage(Keep keep, Decode decode) : m_keep(std::move(keep)), m_decode(std::move(decode))
{
    if (!m_decode)
        m_decode = decodeStart;
}

MemoFeatures FeaturesStage::featuresOf(const Result<std::vector<float>> &decoded, const QStringList &labels,
                                       std::optional<int> tempo)
{
    MemoFeatures features;
    // A failed read still gives features, only empty ones, so run() returns a keep step for it
    // too.
    if (!decoded)
        return features;
    if (hearsVoice(labels))
        features.notes = MemoFeatures::makeNotes(*decoded);
    features.chords = MemoFeatures::makeChords(*decoded, tempo);
    return features;
}

ListeningStage::KeepStep FeaturesStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    const Result<std::vector<float>> decoded = m_decode(job.memo.url, stop);
    if (stop.load())
        return {};
    MemoFeatures features = featuresOf(decoded, job.labels, job.bpm);
    if (stop.load())
        return {}; // a stopped job keeps nothing
    // Captures copies and no `this`, so the step does not depend on the stage or the job still
    // being there.
    return [keep = m_keep, id = job.memo.id, features = std::move(features)] {
        if (keep)
            keep(id, features);
    };
}

} // namespace vellory
