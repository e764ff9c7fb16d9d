#include "analysis/listening/heavy_listen.h"

#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/listener_job.h"
#include "analysis/listening/recording_audio.h"
#include "analysis/listening/side_decodes.h"
#include "analysis/listening/start_audio.h"
#include "analysis/stems/split_engine.h"
#include "analysis/stems/stem_places.h"
#include "platform/processors_taken.h"
#include "store/state_file.h"

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace vellory {

namespace {

bool shares(const QStringList &labels, const QStringList &set)
{
    for (const QString &label : labels)
        if (set.contains(label))
            return true;
    return false;
}

// Runs a supplied stage and hands on its keep step; false when the listen must end. With
// `working`, the stage may update what the later stages read.
bool runSupplied(ListeningStage *stage, const ListenerJob &job, const HeavyKeeps &keeps, const std::atomic<bool> &stop,
                 ListenerJob *working = nullptr)
{
    if (!stage)
        return !stop.load();
    ListeningStage::KeepStep keep = working ? stage->runAndHandOn(*working, stop) : stage->run(job, stop);
    if (stop.load())
        return false;
    if (keep && keeps.supplied)
        keeps.supplied(std::move(keep));
    return true;
}

// The good bits and the nothing check need only the recording: they run on a thread of their
// own beside the split, one after the other, each holding a side-decode slot while it works.
// The listen takes their keep steps in stage order; the thread is joined when the listen ends.
class SideStages
{
public:
    SideStages(const ListenerJob &job, ListeningStage *bits, ListeningStage *junk, SideDecodes &decodes,
               const std::atomic<bool> &stop)
    {
        if (!bits && !junk)
            return;
        m_thread = std::thread([this, job, bits, junk, &decodes, &stop] {
            runOne(bits, job, decodes, stop, 0);
            runOne(junk, job, decodes, stop, 1);
        });
    }
    ~SideStages()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    SideStages(const SideStages &) = delete;
    SideStages &operator=(const SideStages &) = delete;

    // The keep step of the good bits (0) or the nothing check (1), once that stage is done.
    ListeningStage::KeepStep take(int which)
    {
        std::unique_lock lock(m_lock);
        m_ready.wait(lock, [&] { return m_done[which]; });
        return std::move(m_keeps[which]);
    }

private:
    void runOne(ListeningStage *stage, const ListenerJob &job, SideDecodes &decodes, const std::atomic<bool> &stop,
                int which)
    {
        ListeningStage::KeepStep keep;
        if (stage && !stop.load()) {
            SideDecodes::Slot slot(decodes, stop);
            if (slot.held() && !stop.load()) {
                const ProcessorTaken taken;
                keep = stage->run(job, stop);
            }
        }
        {
            std::lock_guard lock(m_lock);
            m_keeps[which] = std::move(keep);
            m_done[which] = true;
        }
        m_ready.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_ready;
    ListeningStage::KeepStep m_keeps[2];
    bool m_done[2] = {false, false};
    std::thread m_thread;
};

} // namespace

std::shared_ptr<RecordingAudio> recordingFor(const ListenerJob &job)
{
    // Only a split reads the recording more than once (its measure, then its windows); the
    // side stages' rate joins its decode.
    if (!job.split)
        return nullptr;
    std::vector<int> rates{StemEngine::kRate};
    if (job.bits || job.junk || job.features)
        rates.push_back(StartAudio::kRate);
    return std::make_shared<RecordingAudio>(job.memo.url, std::move(rates), job.memo.duration);
}

const QStringList &melodySounds()
{
    static const QStringList labels{QStringLiteral("Humming"), QStringLiteral("Vocals"), QStringLiteral("Whistling")};
    return labels;
}

const QStringList &musicSounds()
{
    static const QStringList labels{QStringLiteral("Guitar"), QStringLiteral("Bass"), QStringLiteral("Keys"),
                                    QStringLiteral("Beat"), QStringLiteral("Perc")};
    return labels;
}

QString wordsSourcePath(const Memo &memo, const std::optional<StemRecord> &stems, const QString &voicePath)
{
    const bool builtInStems = !stems || stems->model == QLatin1String(kStemModelID);
    return builtInStems ? memo.url : voicePath;
}

const QStringList &wordSounds()
{
    static const QStringList labels{QStringLiteral("Vocals"), QStringLiteral("Humming")};
    return labels;
}

void heavyListen(const ListenerJob &job, const HeavyEngines &engines, const ListeningStages &stages,
                 const HeavyKeeps &keeps, const std::atomic<bool> &stop)
{
    if (stop.load())
        return;
    // The listen's stages hold a processor; while it waits for its split, the split has it.
    const ProcessorTaken taken;
    // What this listen finds (the split record, the melody) goes on to the later stages; the
    // recording's start is decoded once for every stage that reads it.
    ListenerJob done = job;
    if (!done.startAudio)
        done.startAudio = std::make_shared<StartAudio>();
    if (!done.recording)
        done.recording = recordingFor(job);
    done.startAudio->readFrom(done.recording);
    bool hasStems = job.splitDone;
    SideStages side(done, job.bits ? stages.goodBits.get() : nullptr, job.junk ? stages.nothingCheck.get() : nullptr,
                    engines.sideDecodes ? *engines.sideDecodes : SideDecodes::shared(), stop);
    if (job.split && engines.split) {
        Result<StemRecord> record = engines.split(job.memo, done.recording, keeps.splitFraction, stop);
        if (stop.load() || (!record && record.failure().kind == ErrorKind::cancelled))
            return; // nothing of a stopped split is kept
        const bool diskTrouble = !record && isDiskTrouble(record.failure());
        // Stems that find no room are tried again next run; the user hears of it once.
        if (diskTrouble)
            tellSaveTrouble(SaveTrouble{QStringLiteral("stems"), record.failure()});
        hasStems = bool(record);
        keeps.split(record ? std::optional<StemRecord>(*record) : std::nullopt, diskTrouble);
        if (record)
            done.stems = *record;
    }
    for (int which : {0, 1}) {
        const bool asked = which == 0 ? job.bits && stages.goodBits : job.junk && stages.nothingCheck;
        if (!asked)
            continue;
        ListeningStage::KeepStep keep = side.take(which);
        if (stop.load())
            return;
        if (keep && keeps.supplied)
            keeps.supplied(std::move(keep));
    }
    if (!hasStems) {
        if (job.features)
            runSupplied(stages.features.get(), done, keeps, stop);
        return;
    }
    // Every stage that reads the recording itself is done: the later ones read the stems.
    if (done.recording)
        done.recording->letGo();
    // The stems heard replace the labels, key and tempo that the later stages read.
    if (job.heard && !runSupplied(stages.stemsHeard.get(), done, keeps, stop, &done))
        return;

    const QString &id = job.memo.id;
    // The words need only their audio and the labels heard in the stems: they are heard beside the
    // melody and chords and kept after them, in the same order as ever. An early return waits
    // for them (the future's end), and they see the same stop.
    // The labels the memo shows must hold a voice too: the stems' labels count every window of
    // the voice stem, however faint, and an instrument's leftovers there can sound like a voice
    // to the classifier, where the shown labels weigh the stems' levels.
    const bool voiceShown = !done.stems || !done.stems->shown || shares(*done.stems->shown, wordSounds());
    std::future<Result<QList<HeardLine>>> words;
    if (job.lyrics && job.locale && shares(done.labels, wordSounds()) && voiceShown && engines.words)
        words = std::async(std::launch::async, [&engines, path = wordsSourcePath(job.memo, done.stems, engines.voicePath(id)),
                                                locale = *job.locale, &stop] {
            return engines.words(path, locale, stop);
        });
    if (job.melody) {
        std::vector<PitchNote> notes;
        if (shares(done.labels, melodySounds()) && engines.melody)
            notes = engines.melody(engines.voicePath(id), stop).value_or(std::vector<PitchNote>());
        if (stop.load())
            return;
        keeps.melody(notes);
        done.notes = notes;
    }
    if (job.chords) {
        MemoChords chords;
        if (shares(done.labels, musicSounds()) && engines.chords)
            chords = engines.chords(engines.musicPath(id), done.bpm, stop).value_or(MemoChords());
        if (stop.load())
            return;
        keeps.chords(chords);
    }
    if (job.lyrics && job.locale) {
        const Result<QList<HeardLine>> heard = [&]() -> Result<QList<HeardLine>> {
            if (!words.valid())
                return QList<HeardLine>();
            const ProcessorTaken::Waiting waiting; // the words' own threads hold theirs
            return words.get();
        }();
        if (stop.load())
            return;
        // A memo whose own transcription failed (its stem could not be read) keeps an empty
        // list, so it is not tried again. With no model to hear with (none found, or one that
        // would not load) nothing is kept, so its words are heard once a model loads.
        std::optional<QList<HeardLine>> lines;
        if (heard)
            lines = *heard;
        else if (heard.kind() != ErrorKind::unsupported && heard.kind() != ErrorKind::cancelled && engines.speechLocale
                 && engines.speechLocale())
            lines.emplace();
        if (lines)
            keeps.words(*lines);
    }
    if (job.takes)
        runSupplied(stages.take.get(), done, keeps, stop);
}

} // namespace vellory
