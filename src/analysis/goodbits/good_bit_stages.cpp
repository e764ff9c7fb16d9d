#include "analysis/goodbits/good_bit_stages.h"

#include "analysis/goodbits/good_bit_rules.h"
#include "analysis/goodbits/second_feature_meter.h"
#include "analysis/listening/heard_file_check.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/recording_audio.h"
#include "analysis/listening/start_audio.h"

namespace vellory {

GoodBitsStage::GoodBitsStage(Keep keep, SecondFeaturesLoader load, std::shared_ptr<GoodBitFinder> finder)
    : m_keep(std::move(keep)), m_load(std::move(load)), m_finder(std::move(finder))
{
    if (!m_finder)
        m_finder = std::make_shared<ChromaGoodBitFinder>();
}

ListeningStage::KeepStep GoodBitsStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    // The whole-file read also gathers the start of the recording for the nothing check and
    // the features of the same listen, so the memo is decoded at this rate once.
    const std::shared_ptr<StartAudio> start = job.startAudio;
    const std::shared_ptr<RecordingAudio> recording = job.recording;
    const SecondFeaturesLoader load = m_load ? m_load : SecondFeaturesLoader([&stop, start, recording](const QString &path) -> Result<SecondFeatures> {
        // The listen's one decode of the recording, when it holds this rate.
        if (recording && recording->decodes(SecondFeatureMeter::kRate)) {
            const std::shared_ptr<const RecordingAudio::Decoded> decoded = recording->read(stop);
            if (const auto samples = decoded->held ? decoded->at(SecondFeatureMeter::kRate) : nullptr) {
                if (decoded->failure)
                    return *decoded->failure;
                if (decoded->stopped || stop.load())
                    return Failure::cancellation();
                return SecondFeatureMeter::seconds(*samples);
            }
        }
        if (!start)
            return SecondFeatureMeter::load(path, &stop);
        static_assert(SecondFeatureMeter::kRate == StartAudio::kRate);
        Result<SecondFeatures> read =
            SecondFeatureMeter::load(path, &stop, [&start](const std::vector<float> &run) { start->gather(run); });
        start->finishGathering(bool(read) && !stop.load());
        return read;
    });
    Result<std::vector<GoodBit>> bits = findGoodBits(job, load, *m_finder);
    if (!bits || stop.load())
        return {};
    return [keep = m_keep, id = job.memo.id, found = std::move(bits).value()] {
        if (keep)
            keep(id, found);
    };
}

NothingCheckStage::NothingCheckStage(Keep keep, Decode decode) : m_keep(std::move(keep)), m_decode(std::move(decode)) {}

Result<std::vector<float>> NothingCheckStage::decodeStart(const QString &path, const std::atomic<bool> &stop)
{
    return StartAudio::decode(path, stop);
}

bool NothingCheckStage::readsNow(const QString &path, const std::atomic<bool> &stop) const
{
    const Result<std::vector<float>> decoded = m_decode ? m_decode(path, stop) : decodeStart(path, stop);
    return decoded && !decoded->empty();
}

JunkProfile NothingCheckStage::profileOf(const QString &path, const Result<std::vector<float>> &decoded)
{
    if (!decoded)
        return failedReadOf(path);
    // The file's size, date and fingerprint as it was heard, taken while its start is fresh
    // from this read, so a file whose bytes change since is heard again.
    JunkProfile profile = JunkProfile::measure(*decoded);
    noteHeardFile(profile, path);
    return profile;
}

ListeningStage::KeepStep NothingCheckStage::run(const ListenerJob &job, const std::atomic<bool> &stop)
{
    // The listen's shared start of the recording, unless a decode was given.
    std::optional<Result<std::vector<float>>> own;
    if (m_decode || !job.startAudio)
        own.emplace(m_decode ? m_decode(job.memo.url, stop) : decodeStart(job.memo.url, stop));
    const Result<std::vector<float>> &decoded = own ? *own : job.startAudio->read(job.memo.url, stop);
    if (stop.load())
        return {};
    return [keep = m_keep, id = job.memo.id, profile = profileOf(job.memo.url, decoded)] {
        if (keep)
            keep(id, profile);
    };
}

} // namespace vellory
