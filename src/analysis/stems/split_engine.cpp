/*
 * Splits a memo into a voice and a music stem, window by window. split() measures the recording,
 * makes a Job and blocks until an answer comes. Inside the job a window passes from the before
 * queue (read, clean, cut) to the model, then through two after queues (decode, then cross-fade
 * and encode), so several windows are in work at once. The queues share the stop flag and the
 * first failure, by which any of them can end the split early. finish() waits for outstanding work
 * before it completes the files and moves them into place.
 */
#include "analysis/stems/split_engine.h"

#include "analysis/stems/mono_reader.h"
#include "analysis/stems/stem_places.h"
#include "analysis/stems/window_dsp.h"
#include "store/state_file.h"
#include "platform/processors_taken.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <future>
#include <semaphore>

namespace vellory::StemEngine {

namespace {

double uptime()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::filesystem::path fsPath(const QString &path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

Failure fsError(const std::error_code &code, const QString &what)
{
    return Failure::fromErrno(code.value(), what + QStringLiteral(": ") + QString::fromLocal8Bit(code.message().c_str()));
}

// Outputs handed to the after queue that are not yet placed or skipped.
class WaitGroup
{
public:
    void enter()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
    }
    void leave()
    {
        std::lock_guard lock(m_mutex);
        if (--m_count == 0)
            m_idle.notify_all();
    }
    void wait()
    {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_count == 0; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_count = 0;
};

// Lets the progress closure be shut off from another thread. The lock is held while the closure
// runs, so close() waits for a call under way and none starts after it. The closure must not come
// back into the gate, as the mutex is not recursive.
struct ProgressGate
{
    std::mutex lock;
    Progress progress;
    void call(double fraction)
    {
        std::lock_guard guard(lock);
        if (progress)
            progress(fraction);
    }
    void close()
    {
        std::lock_guard guard(lock);
        progress = nullptr;
    }
};

using Input = std::optional<StemFeatures>;
using Record = SplitTurn::Answer<StemRecord>;

// One memo's split: prepare (before queue), model (split queue), write (after queue), close.
class Job
{
public:
    static Result<std::shared_ptr<Job>> make(std::shared_ptr<StemSplitter> model, CleanCopy::Measure measure,
                                                  std::unique_ptr<MonoReader> reader, const QString &memoID,
                                                  std::shared_ptr<SplitTurn::Stop> stop, Progress progress,
                                                  const SplitEnvironment &environment);
    ~Job();

    void start(std::shared_ptr<Job> self, std::shared_ptr<Record> answer);

private:
    Job() = default;

    void run(std::shared_ptr<Job> self, std::shared_ptr<Record> answer);
    void feedModel();
    std::shared_ptr<SplitTurn::Later<Input>> prepareNext();
    void prepareWindow(SplitTurn::Later<Input> &later);
    Result<std::optional<std::vector<float>>> nextWindow();
    void takeOutput(std::shared_ptr<StemFeatures> output);
    void handOn(std::optional<std::pair<std::vector<float>, std::vector<float>>> decoded);
    std::optional<Failure> placeOutput(std::vector<float> &voice, std::vector<float> &music);
    std::optional<Failure> write(std::span<float> voice, std::span<float> music);
    Result<StemRecord> finish();
    std::optional<Failure> putInPlace();
    void discardTemporaries();
    // Asked anew at each use, so a memo can turn urgent while its split runs; only the queue
    // picked in start() stays as it was.
    bool urgent() const { return m_environment.isUrgent(m_id); }

    SplitEnvironment m_environment;
    std::shared_ptr<StemSplitter> m_model;
    CleanCopy::Measure m_measure;
    std::unique_ptr<MonoReader> m_reader;
    QString m_id;
    std::shared_ptr<SplitTurn::Stop> m_stop;
    Progress m_progress;
    // Brings the memo to the loudness the model is fed at; write() divides it out again.
    float m_gain = 1;
    std::vector<float> m_gate;
    QString m_folder;
    QString m_tempVoice, m_tempMusic;
    std::unique_ptr<StemWriter> m_voiceWriter, m_musicWriter;

    // Before queue only.
    std::unique_ptr<WindowDSP> m_beforeDSP;
    Biquad m_highPass = Biquad::stemHighPass();
    // Cleaned samples still to be cut. After a window is cut this starts with that window's last
    // kWindow - kHop samples, which the next one repeats.
    std::vector<float> m_pending;
    qint64 m_position = 0;
    // Windows cut so far; what matters is whether it is 0, so that a memo shorter than the overlap
    // still gets one.
    int m_made = 0;
    bool m_readAll = false;

    std::shared_ptr<SplitTurn::Later<Input>> m_upcoming;
    // Feeding thread only: what the model knew of the notes at the last window's seam.
    std::optional<MultiArray> m_seamNotes;

    // The after stage is two queues in a row: one brings the model's outputs back to samples (its
    // two DSPs only there), the other cross-fades and encodes them (the tail, the count written
    // and the writers only there, and in closing once both have drained). So the next output is
    // decoded while the last one is still being encoded; `room` still holds both to two.
    std::unique_ptr<WindowDSP> m_afterDSP, m_afterMusicDSP; // the two stems are brought back side by side
    WaitGroup m_writing;
    std::counting_semaphore<2> m_room{2};
    SplitTurn::FirstFailure m_failure;
    // End of the last placed output, still with the gain on it, waiting to be cross-faded with the
    // start of the next.
    std::optional<std::pair<std::vector<float>, std::vector<float>>> m_tail;
    qint64 m_written = 0;

    // Last, so they are stopped first when the job goes, while everything above still exists.
    std::unique_ptr<SerialQueue> m_before;
    std::unique_ptr<SerialQueue> m_after;
    std::unique_ptr<SerialQueue> m_afterWrite;
};

// Sets up what the queues will use, opens both writers and starts on the first window. A job that
// fails on the way is dropped with nothing queued on it.
Result<std::shared_ptr<Job>> Job::make(std::shared_ptr<StemSplitter> model, CleanCopy::Measure measure,
                                            std::unique_ptr<MonoReader> reader, const QString &memoID,
                                            std::shared_ptr<SplitTurn::Stop> stop, Progress progress,
                                            const SplitEnvironment &environment)
{
    std::shared_ptr<Job> job(new Job);
    job->m_environment = environment;
    job->m_before = std::make_unique<SerialQueue>(QStringLiteral(".split.before"));
    job->m_beforeDSP = std::make_unique<WindowDSP>();
    job->m_after = std::make_unique<SerialQueue>(QStringLiteral(".split.after"));
    job->m_afterWrite = std::make_unique<SerialQueue>(QStringLiteral(".split.after.write"));
    job->m_afterDSP = std::make_unique<WindowDSP>();
    job->m_afterMusicDSP = std::make_unique<WindowDSP>();
    job->m_model = std::move(model);
    job->m_reader = std::move(reader);
    job->m_id = memoID;
    job->m_stop = std::move(stop);
    job->m_progress = std::move(progress);
    job->m_gain = gainFor(measure.loudness);
    job->m_gate = CleanCopy::gate(measure.frames);
    job->m_measure = std::move(measure);

    job->m_folder = stemFolder(memoID);
    // Our folder's faults (a link into the recordings, a file or a pipe at "stems") are no
    // fault of the memo's: they fail as storage trouble, so no failure is kept for it.
    if (leadsIntoFolderRead(job->m_folder))
        return Failure::of(ErrorKind::noPermission, QStringLiteral("the stem folder leads into a folder the app reads"));
    std::error_code made;
    std::filesystem::create_directories(fsPath(job->m_folder), made);
    if (made) {
        const Failure why = fsError(made, QStringLiteral("could not make the stem folder"));
        if (isDiskTrouble(why))
            return why;
        return Failure::of(ErrorKind::writeFailed, QStringLiteral("could not make the stem folder")).wrapping(why);
    }

    // Eight hex digits, so two splits of one memo write to different files. It must hold no dash:
    // putInPlace() gets it back as what follows the last dash of the name.
    const QString mark = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    job->m_tempVoice = job->m_folder + QStringLiteral("/voice-writing-") + mark + QStringLiteral(".m4a");
    job->m_tempMusic = job->m_folder + QStringLiteral("/music-writing-") + mark + QStringLiteral(".m4a");

    // What a crashed split left behind; a split of the same memo running now is younger.
    const QDateTime now = environment.now();
    QDirIterator leftovers(job->m_folder, QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    while (leftovers.hasNext()) {
        leftovers.next();
        const QFileInfo item = leftovers.fileInfo();
        if (!item.fileName().contains(QLatin1String("-writing")))
            continue;
        const QDateTime modified = item.lastModified();
        if (!modified.isValid() || modified.secsTo(now) > kLeftoverAge) {
            std::error_code ignored;
            std::filesystem::remove_all(fsPath(item.filePath()), ignored);
        }
    }

    job->m_pending.reserve(size_t(kPendingReserve));
    job->m_upcoming = std::make_shared<SplitTurn::Later<Input>>();

    auto voice = environment.openWriter(job->m_tempVoice, kRate);
    if (voice)
        job->m_voiceWriter = std::move(*voice);
    auto music = voice ? environment.openWriter(job->m_tempMusic, kRate) : voice.failure();
    if (!voice || !music) {
        job->discardTemporaries();
        return voice ? music.failure() : voice.failure();
    }
    job->m_musicWriter = std::move(*music);

    // Last, since the before queue may start at once and needs the reader, the gate and the gain
    // set above.
    job->m_upcoming = job->prepareNext();
    return job;
}

Job::~Job()
{
    // Queues first: nothing queued may outlive the state it works on. The decoding queue hands
    // on to the writing one, so it goes first.
    m_before.reset();
    m_after.reset();
    m_afterWrite.reset();
}

void Job::start(std::shared_ptr<Job> self, std::shared_ptr<Record> answer)
{
    if (urgent())
        urgentSplitQueue().async([self, answer] { self->run(self, answer); });
    else
        splitQueue().async([self, answer] { self->run(self, answer); });
}

void Job::run(std::shared_ptr<Job> self, std::shared_ptr<Record> answer)
{
    feedModel();
    // Closing has to wait for the after queues, so it runs on a queue of its own and leaves the
    // split queue free for the next memo.
    closingSplitQueue().async([self, answer] { answer->give(self->finish()); });
}

// Runs the windows through the model in order. While one is in the model the next is being
// prepared, and up to two earlier outputs are being decoded and written. Every way out of the loop
// is a break, so that splitEnded() matches splitStarted().
void Job::feedModel()
{
    GiveWay &giveWay = *m_environment.giveWay;
    giveWay.splitStarted();
    const double t0 = uptime();
    for (;;) {
        Result<Input> &ready = m_upcoming->wait();
        if (!ready) {
            m_failure.record(ready.failure());
            break;
        }
        if (!*ready)
            break;
        // The failure may come from an after queue, for an earlier window; from then on no output
        // would be written.
        if (m_stop->isSet() || m_failure.any())
            break;
        // Taken out before m_upcoming is replaced, as `ready` refers to what the old one holds.
        StemFeatures input = std::move(**ready);
        m_upcoming = prepareNext();
        if (m_seamNotes)
            input.insert_or_assign(StemFeature::seamNotes, std::move(*m_seamNotes));
        // A moved-from optional still counts as full. Without the reset, an output with no seam
        // notes would leave the emptied array to be given to the next window.
        m_seamNotes.reset();

        const double t1 = uptime();
        auto output = predictStems(input, *m_model, giveWay);
        if (!output) {
            m_failure.record(output.failure());
            break;
        }
        if (auto seam = output->extract(StemFeature::seamNotes))
            m_seamNotes = std::move(seam.mapped());
        if (m_stop->isSet())
            break;
        // Blocks while two outputs are still being decoded or written, which bounds the memory
        // held when encoding is slower than the model. handOn() gives the place back.
        m_room.acquire();
        // Counted before it is queued; otherwise handOn() could take the output off the count
        // before it was on it.
        m_writing.enter();
        auto shared = std::make_shared<StemFeatures>(std::move(*output));
        m_after->async([this, shared]() mutable { takeOutput(std::move(shared)); });
        if (!urgent())
            giveWay.afterWindow(*m_stop, uptime() - t1);
    }
    giveWay.splitEnded(uptime() - t0);
}

// The queue is serial, so windows are cut in the order of these calls. The closure holds a bare
// `this`; finish() waits for the last one before the job can go.
std::shared_ptr<SplitTurn::Later<Input>> Job::prepareNext()
{
    auto later = std::make_shared<SplitTurn::Later<Input>>();
    m_before->async([this, later] { prepareWindow(*later); });
    return later;
}

// Each path resolves `later` once, with an input, a failure or, at the memo's end, an empty input.
// feedModel() and finish() wait on it and would hang otherwise.
void Job::prepareWindow(SplitTurn::Later<Input> &later)
{
    const ProcessorTaken taken;
    auto window = nextWindow();
    if (!window) {
        later.resolve(window.failure());
        return;
    }
    if (!*window) {
        later.resolve(Input());
        return;
    }
    auto input = makeInput(**window, *m_beforeDSP);
    if (!input) {
        later.resolve(input.failure());
        return;
    }
    later.resolve(Input(std::move(*input)));
}

// Gives the next kWindow samples, stepping on by kHop, or nothing once the memo is used up. Say
// the window were 10, the hop 8 and the overlap 2: a memo of 20 samples gives 0-9, 8-17, then
// 16-19 followed by six zeros. One of 18 gives only the first two, since the samples left over, 16
// and 17, were already in the second.
Result<std::optional<std::vector<float>>> Job::nextWindow()
{
    while (qsizetype(m_pending.size()) < kWindow && !m_readAll) {
        auto run = m_reader->read();
        if (!run)
            return run.failure();
        if (!*run) {
            m_readAll = true;
            break;
        }
        std::vector<float> &buffer = **run;
        cleanRun(buffer, m_highPass, m_gate, m_position, m_gain);
        m_position += qint64(buffer.size());
        m_pending.insert(m_pending.end(), buffer.begin(), buffer.end());
    }
    if (qsizetype(m_pending.size()) >= kWindow) {
        std::vector<float> window(m_pending.begin(), m_pending.begin() + kWindow);
        m_pending.erase(m_pending.begin(), m_pending.begin() + kHop);
        ++m_made;
        return std::optional<std::vector<float>>(std::move(window));
    }
    // What is left was the end of the window before, so another would hold nothing new. If none
    // was cut yet, even a very short rest goes on to be padded.
    if (qsizetype(m_pending.size()) <= kOverlap && m_made > 0)
        return std::optional<std::vector<float>>();
    std::vector<float> window = std::move(m_pending);
    window.resize(size_t(kWindow), 0.0f);
    // A moved-from vector's content is unspecified; cleared, it makes the next call report the
    // end.
    m_pending.clear();
    ++m_made;
    return std::optional<std::vector<float>>(std::move(window));
}

// Whatever happens here the output is handed on, if only as nothing, because handOn() frees its
// place in m_room and takes it off m_writing.
void Job::takeOutput(std::shared_ptr<StemFeatures> output)
{
    std::optional<std::pair<std::vector<float>, std::vector<float>>> decoded;
    if (!m_failure.any() && !m_stop->isSet()) {
        const ProcessorTaken taken;
        auto samples = decodeStemOutputs(*output, m_model->windowEnds(), *m_afterDSP, *m_afterMusicDSP);
        if (samples)
            decoded = std::move(*samples);
        else
            m_failure.record(samples.failure());
    }
    output.reset(); // the model's output is done with once it is samples
    m_afterWrite->async([this, decoded = std::move(decoded)]() mutable { handOn(std::move(decoded)); });
}

void Job::handOn(std::optional<std::pair<std::vector<float>, std::vector<float>>> decoded)
{
    // Once one output has failed, no later one is placed, as it would follow on a gap.
    if (decoded && !m_failure.any() && !m_stop->isSet()) {
        const ProcessorTaken taken;
        if (auto error = placeOutput(decoded->first, decoded->second))
            m_failure.record(*error);
    }
    m_room.release();
    // Comes last: finish() may use the tail and the writers as soon as the count is 0.
    m_writing.leave();
}

std::optional<Failure> Job::placeOutput(std::vector<float> &voice, std::vector<float> &music)
{
    if (m_tail) {
        for (qsizetype i = 0; i < kOverlap; ++i) {
            // With an overlap of 4 the new window's share would be 0, 0.25, 0.5, 0.75 and the old
            // one's 1, 0.75, 0.5, 0.25. The shares add up to 1, so where both windows agree the
            // level does not change.
            const float m = float(i) / float(kOverlap);
            voice[size_t(i)] = voice[size_t(i)] * m + m_tail->first[size_t(i)] * (1 - m);
            music[size_t(i)] = music[size_t(i)] * m + m_tail->second[size_t(i)] * (1 - m);
        }
    }
    if (auto error = write(std::span<float>(voice).first(size_t(kHop)), std::span<float>(music).first(size_t(kHop))))
        return error;
    // write() undoes the gain in place, but only in the first kHop samples. The tail still has it,
    // like the next output it is mixed with, and loses it once, when written itself.
    m_tail.emplace(std::vector<float>(voice.begin() + kHop, voice.begin() + kWindow),
                   std::vector<float>(music.begin() + kHop, music.begin() + kWindow));
    if (m_progress)
        m_progress(std::min(double(m_written) / double(std::max<qint64>(m_measure.samples, 1)), 1.0));
    return std::nullopt;
}

std::optional<Failure> Job::write(std::span<float> voice, std::span<float> music)
{
    // Cuts off the zeros that padded the last window. With sizes of 10, 8 and 2 again, a memo of
    // 20 samples is written as 8, 8 and 4, and the tail adds nothing; one of 18 as 8 and 8, with
    // the last 2 coming from the tail in finish().
    const qint64 n = std::min<qint64>(m_measure.samples - m_written, qint64(voice.size()));
    if (n < 1)
        return std::nullopt;
    // gainFor() gives at least 0.1, so this does not divide by zero.
    const float undo = 1 / m_gain; // the gate stays: quiet stretches stay quiet in the stems
    for (qint64 i = 0; i < n; ++i) {
        voice[size_t(i)] *= undo;
        music[size_t(i)] *= undo;
    }
    auto writeVoice = [&]() -> std::optional<Failure> {
        return m_voiceWriter ? m_voiceWriter->write(voice.first(size_t(n))) : std::nullopt;
    };
    auto writeMusic = [&]() -> std::optional<Failure> {
        return m_musicWriter ? m_musicWriter->write(music.first(size_t(n))) : std::nullopt;
    };
    // Encoding is most of the writing, and each stem has an encoder of its own: the two are
    // encoded side by side, each getting exactly the samples it would get one after the other.
    std::optional<Failure> voiceError, musicError;
    if (m_voiceWriter && m_musicWriter) {
        auto voiceDone = std::async(std::launch::async, [&] {
            const ProcessorTaken taken;
            return writeVoice();
        });
        musicError = writeMusic();
        voiceError = voiceDone.get();
    } else {
        voiceError = writeVoice();
        musicError = writeMusic();
    }
    // When both fail, only the voice's failure is told. The count moves on only when neither stem
    // failed.
    if (voiceError)
        return voiceError;
    if (musicError)
        return musicError;
    m_written += n;
    return std::nullopt;
}

// The two waits come first: until they are over, the before queue may still be reading and the
// after queues may still be using the tail and the writers.
Result<StemRecord> Job::finish()
{
    m_upcoming->wait();
    m_writing.wait();
    // Looked at before the failures, so work that broke off because of the stop is told as a
    // cancellation.
    if (m_stop->isSet()) {
        discardTemporaries();
        return Failure::cancellation();
    }
    if (auto failure = m_failure.first()) {
        discardTemporaries();
        return *failure;
    }
    // The last window has no follower to fade into, so its end is written as it is.
    if (m_tail) {
        if (auto error = write(m_tail->first, m_tail->second)) {
            discardTemporaries();
            return *error;
        }
    }
    // The stems count only once their files are complete.
    for (auto *writer : {&m_voiceWriter, &m_musicWriter}) {
        if (*writer) {
            if (auto error = (*writer)->finish()) {
                discardTemporaries();
                return *error;
            }
            writer->reset();
        }
    }
    if (auto error = putInPlace()) {
        discardTemporaries();
        return *error;
    }
    StemRecord record;
    record.model = m_model->modelID();
    record.seconds = double(m_measure.samples) / kRate;
    record.loudness = m_measure.loudness;
    record.noiseFloor = m_measure.rawFloor;
    record.clipped = m_measure.clipped;
    return record;
}

// Puts both new files in place of the memo's stems. The previous stems stay in place until each
// is replaced in one step, and come back when the second replacement fails or the split was
// cancelled meanwhile, so a memo never ends up with no stems or with half a new pair.
std::optional<Failure> Job::putInPlace()
{
    // `replaced` is set only after a rename succeeded, so restore() touches just the places that
    // hold a new file; `hadPrevious` tells it whether to bring the old one back or leave none.
    struct Place
    {
        QString temp, final, kept;
        bool hadPrevious = false;
        bool replaced = false;
    };
    // From voice-writing-1A2B3C4D.m4a this takes 1A2B3C4D.
    const QString mark = QFileInfo(m_tempVoice).completeBaseName().section(QLatin1Char('-'), -1);
    Place places[2] = {
        {m_tempVoice, stemVoiceURL(m_id), m_folder + QStringLiteral("/voice-writing-") + mark + QStringLiteral("-kept.m4a")},
        {m_tempMusic, stemMusicURL(m_id), m_folder + QStringLiteral("/music-writing-") + mark + QStringLiteral("-kept.m4a")},
    };
    auto dropKept = [&] {
        for (Place &p : places) {
            std::error_code ignored;
            std::filesystem::remove(fsPath(p.kept), ignored);
        }
    };
    // If the voice was replaced and the music's rename failed, the kept voice goes back over the
    // new one; the old music was never moved, so only its kept file is dropped.
    auto restore = [&] {
        for (Place &p : places) {
            if (!p.replaced)
                continue;
            std::error_code ignored;
            if (p.hadPrevious)
                std::filesystem::rename(fsPath(p.kept), fsPath(p.final), ignored);
            else
                std::filesystem::remove(fsPath(p.final), ignored);
        }
        dropKept();
    };

    for (Place &p : places) {
        std::error_code error;
        const auto status = std::filesystem::symlink_status(fsPath(p.final), error);
        p.hadPrevious = !error && std::filesystem::exists(status);
        if (!p.hadPrevious)
            continue;
        // A hard link keeps the old file under a second name without copying it; where no link can
        // be made, a copy does. Both stems are kept before either is replaced, so a failure here
        // leaves the stems in place as they were.
        std::filesystem::create_hard_link(fsPath(p.final), fsPath(p.kept), error);
        if (error) {
            error.clear();
            std::filesystem::copy_file(fsPath(p.final), fsPath(p.kept), std::filesystem::copy_options::overwrite_existing,
                                       error);
        }
        if (error) {
            dropKept();
            return fsError(error, QStringLiteral("could not keep the previous stems"));
        }
    }
    for (Place &p : places) {
        std::error_code error;
        std::filesystem::rename(fsPath(p.temp), fsPath(p.final), error);
        if (error) {
            restore();
            return fsError(error, QStringLiteral("could not put the stems in place"));
        }
        p.replaced = true;
    }
    // The last look at the flag: a stop set later no longer takes the new files back.
    if (m_stop->isSet()) {
        restore();
        return Failure::cancellation();
    }
    dropKept();
    return std::nullopt;
}

// The writers go before their files are removed. A file that is already gone is no error, so this
// can follow any step of finish().
void Job::discardTemporaries()
{
    m_voiceWriter.reset();
    m_musicWriter.reset();
    for (const QString &path : {m_tempVoice, m_tempMusic}) {
        std::error_code ignored;
        std::filesystem::remove(fsPath(path), ignored);
    }
}

} // namespace

// Turns the distance to the target, in decibels, into a factor between 0.1 and about 31.6. A memo
// 6 below the target gets 10^(6/20), about 2; one 40 below is held at 30 and gets 31.6; one 25
// above gets 0.1.
float gainFor(double loudness)
{
    const double h = kTargetLoudness - loudness;
    // NaN fails every comparison and would slip past both limits, so it is tested by itself.
    if (std::isnan(h) || h < -20)
        return 0.1f;
    return float(std::pow(10.0, std::min(h, 30.0) / 20));
}

// Filters, gates and amplifies a run in place. The filter carries its state from run to run, so
// runs must come in order, each once, with `position` the place of the run's first sample in the
// memo.
void cleanRun(std::span<float> run, Biquad &highPass, std::span<const float> gate, qint64 position, float gain)
{
    highPass.process(run);
    if (gate.empty()) {
        for (float &s : run)
            s *= gain;
        return;
    }
    const qint64 last = qint64(gate.size()) - 1;
    // The factor slides from one gate value to the next, so it does not jump at a frame's edge. If
    // a frame were 100 samples, sample 250 would lie halfway between values 2 and 3; with 0.2 and
    // 0.6 there, it is scaled by 0.4. Past the last value both indexes are held at it.
    for (size_t i = 0; i < run.size(); ++i) {
        const qint64 g = position + qint64(i);
        const qint64 k = g / CleanCopy::kFrame;
        const float a = gate[size_t(std::min(k, last))];
        const float b = gate[size_t(std::min(k + 1, last))];
        const float t = float(g % CleanCopy::kFrame) / float(CleanCopy::kFrame);
        run[i] *= (a + t * (b - a)) * gain;
    }
}

// The clock starts once the lock is held, so waiting for another prediction does not count as the
// model's time; nor does a failed prediction.
Result<StemFeatures> predictStems(const StemFeatures &input, StemSplitter &model, GiveWay &giveWay)
{
    std::lock_guard lock(stemPredictionLock());
    const double start = uptime();
    auto output = model.predict(input);
    if (output)
        giveWay.addModelSeconds(uptime() - start);
    return output;
}

namespace {

// With a musicDSP the two stems are transformed at once on two threads, so it must be another
// object than voiceDSP; without one, voiceDSP does both. Stem 0 is the voice, stem 1 the music.
Result<std::pair<std::vector<float>, std::vector<float>>> decodeOutputs(const StemFeatures &output, WindowEnds ends,
                                                                          WindowDSP &voiceDSP, WindowDSP *musicDSP)
{
    const auto spec = output.find(StemFeature::specOut);
    const auto wave = output.find(StemFeature::waveOut);
    if (spec == output.end() || wave == output.end())
        return Failure::of(ErrorKind::missingValue, QStringLiteral("the stem model gave no spec_out or wave_out"));
    const MultiArray &specOut = spec->second;
    const MultiArray &waveOut = wave->second;
    // The steps below read through bare pointers and strides, so too small an extent has to be
    // caught here. Larger ones pass.
    if (specOut.shape().size() != 5 || specOut.shape()[1] < 2 || specOut.shape()[2] < 4
        || specOut.shape()[3] < WindowDSP::bins || specOut.shape()[4] < WindowDSP::frames || waveOut.shape().size() != 4
        || waveOut.shape()[1] < 2 || waveOut.shape()[2] < 2 || waveOut.shape()[3] < kWindow)
        return Failure::of(ErrorKind::missingValue, QStringLiteral("the stem model's outputs have the wrong shape"));

    auto [voice, music] = withFloatElements(specOut, [&](const float *elements, std::span<const qsizetype> strides) {
        if (!musicDSP)
            return std::pair(voiceDSP.inverse(elements, strides, 0, ends), voiceDSP.inverse(elements, strides, 1, ends));
        // get() ends this thread's work inside the callback, where `elements` is still on loan.
        auto musicDone = std::async(std::launch::async, [&] {
            const ProcessorTaken taken;
            return musicDSP->inverse(elements, strides, 1, ends);
        });
        std::vector<float> voiceSamples = voiceDSP.inverse(elements, strides, 0, ends);
        return std::pair(std::move(voiceSamples), musicDone.get());
    });
    // The model gives a stem in two parts, a spectrum and a waveform; the stem is their sum.
    withFloatElements(waveOut, [&](const float *elements, std::span<const qsizetype> strides) {
        WindowDSP::addWave(elements, strides, 0, voice);
        WindowDSP::addWave(elements, strides, 1, music);
        return 0;
    });
    return std::pair(std::move(voice), std::move(music));
}

} // namespace

Result<std::pair<std::vector<float>, std::vector<float>>> decodeStemOutputs(const StemFeatures &output, WindowEnds ends,
                                                                                WindowDSP &dsp)
{
    return decodeOutputs(output, ends, dsp, nullptr);
}

Result<std::pair<std::vector<float>, std::vector<float>>> decodeStemOutputs(const StemFeatures &output, WindowEnds ends,
                                                                                WindowDSP &voiceDSP, WindowDSP &musicDSP)
{
    return decodeOutputs(output, ends, voiceDSP, &musicDSP);
}

// Builds the model's two inputs from one mono window: its spectrum, and the samples themselves,
// repeated in both channels.
Result<StemFeatures> makeInput(std::span<const float> window, WindowDSP &dsp)
{
    if (qsizetype(window.size()) != kWindow)
        return Failure::of(ErrorKind::readFailed, QStringLiteral("a window of the wrong length"));
    StemFeatures input;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    MultiArray mix({1, 2, kWindow});
    dsp.forward(window, spec);
    float *channels = mix.floats();
    const qsizetype channelStride = mix.strides()[1];
    std::copy(window.begin(), window.end(), channels);
    std::copy(window.begin(), window.end(), channels + channelStride);
    input.emplace(StemFeature::spec, std::move(spec));
    input.emplace(StemFeature::mix, std::move(mix));
    return input;
}

// The cancel handler is set before measuring, since measuring and reading look at the same stop
// flag. After a cancellation the job may still be winding up when this returns.
Result<StemRecord> split(const QString &url, const QString &memoID, Progress progress, CancelToken *cancel,
                              const SplitEnvironment &environment)
{
    std::shared_ptr<StemSplitter> model = environment.model ? environment.model() : nullptr;
    if (!model)
        return Failure::of(ErrorKind::unsupported, QStringLiteral("no stem model"));

    auto stop = std::make_shared<SplitTurn::Stop>();
    auto answer = std::make_shared<Record>();
    // The caller's progress closure is never called once split() has returned.
    auto gate = std::make_shared<ProgressGate>();
    gate->progress = std::move(progress);
    Progress guarded;
    if (gate->progress)
        guarded = [gate](double fraction) { gate->call(fraction); };
    // Cancelling answers the caller at once; the job, once made, stops at its next look at the flag.
    const CancelToken::HandlerID handler = cancel ? cancel->onCancel([stop, answer] {
        // The flag goes first, so the job is already told to stop when the caller gets its answer.
        stop->set();
        answer->give(Failure::cancellation());
    })
                                                  : 0;
    // Every return from here on goes through this, so the handler is removed and the progress gate
    // shut before the caller has the result.
    auto leave = [&](Result<StemRecord> result) {
        if (cancel)
            cancel->removeHandler(handler);
        gate->close();
        return result;
    };

    std::shared_ptr<const std::vector<float>> decoded;
    if (environment.recording) {
        Result<std::shared_ptr<const std::vector<float>>> given = environment.recording();
        if (!given)
            return leave(given.failure());
        // If this is null, the file at `url` is used instead, both for measuring and for reading.
        decoded = std::move(*given);
    }
    auto measure = decoded ? Result<CleanCopy::Measure>(CleanCopy::measure(*decoded, kRate))
                           : CleanCopy::measure(url, kRate, stop->flag());
    if (stop->isSet())
        return leave(Failure::cancellation());
    if (!measure)
        return leave(measure.failure());
    // An empty recording would otherwise still be cut into one window of zeros and end as two
    // empty stems.
    if (measure->samples == 0)
        return leave(Failure::of(ErrorKind::noAudio, QStringLiteral("no samples")));
    auto reader = decoded ? Result<std::unique_ptr<MonoReader>>(MonoReader::over(decoded))
                          : MonoReader::open(url, kRate, stop->flag());
    if (!reader)
        return leave(reader.failure());
    if (stop->isSet())
        return leave(Failure::cancellation());

    auto job = Job::make(model, std::move(*measure), std::move(*reader), memoID, stop, std::move(guarded), environment);
    if (!job)
        return leave(job.failure());

    // This thread sleeps on the future until finish() or the cancel handler answers. It lets go of
    // the job once that has started, so from then on the queued closures alone keep it alive.
    std::promise<Result<StemRecord>> done;
    std::future<Result<StemRecord>> result = done.get_future();
    answer->attach([&done](Result<StemRecord> r) { done.set_value(std::move(r)); });
    (*job)->start(*job, answer);
    (*job).reset();
    // The caller only waits from here: what it holds of the processors goes to the split.
    const ProcessorTaken::Waiting waiting;
    return leave(result.get());
}

} // namespace vellory::StemEngine
