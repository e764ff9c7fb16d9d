#include "analysis/listening/heavy_listen.h"

#include "analysis/listening/heavy_engines.h"
#include "analysis/listening/listener_job.h"
#include "analysis/stems/stem_places.h"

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

} // namespace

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
    // What this listen finds (the split record, the melody) goes on to the later stages.
    ListenerJob done = job;
    bool hasStems = job.splitDone;
    if (job.split && engines.split) {
        Result<StemRecord> record = engines.split(job.memo, keeps.splitFraction, stop);
        if (stop.load() || (!record && record.failure().kind == ErrorKind::cancelled))
            return; // nothing of a stopped split is kept
        const bool diskTrouble = !record && isDiskTrouble(record.failure());
        hasStems = bool(record);
        keeps.split(record ? std::optional<StemRecord>(*record) : std::nullopt, diskTrouble);
        if (record)
            done.stems = *record;
    }
    if (job.bits && !runSupplied(stages.goodBits.get(), job, keeps, stop))
        return;
    if (job.junk && !runSupplied(stages.nothingCheck.get(), job, keeps, stop))
        return;
    if (!hasStems) {
        if (job.features)
            runSupplied(stages.features.get(), job, keeps, stop);
        return;
    }
    // The stems heard replace the labels, key and tempo that the later stages read.
    if (job.heard && !runSupplied(stages.stemsHeard.get(), done, keeps, stop, &done))
        return;

    const QString &id = job.memo.id;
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
        QList<HeardLine> lines;
        if (shares(done.labels, wordSounds()) && engines.words)
            lines = engines.words(engines.voicePath(id), *job.locale, stop).value_or(QList<HeardLine>());
        if (stop.load())
            return;
        keeps.words(lines);
    }
    if (job.takes)
        runSupplied(stages.take.get(), done, keeps, stop);
}

} // namespace vellory
