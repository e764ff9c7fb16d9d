#include "platform/speech/speech_recognizer.h"

#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/whisper_model.h"
#include "platform/processors_taken.h"
#include "platform/shared_allowance.h"
#include "platform/speech/voice_activity.h"
#include "platform/speech/whisper_transcriber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <sys/stat.h>

namespace vellory::speech {

namespace {

constexpr double kWindowSeconds = 30.0;
constexpr double kQuietBetweenSeconds = 0.5;
// Audio the model left unheard at a window's end that is heard again on its own.
constexpr double kRestSeconds = 2.0;
// Windows decoded at once by every memo together, however long each memo and however many
// are heard side by side: what their decoding holds (each window's encoding and the decoder's
// cache over it, and the recordings they are cut from) stays that of this many.
constexpr size_t kWindowsAtOnce = 8;

const char *const kModelFiles[] = {"config.json", "generation_config.json", "preprocessor_config.json",
                                   "vocab.json", "added_tokens.json", "model.safetensors"};

bool hasModelFiles(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QDir dir(folder);
    return std::all_of(std::begin(kModelFiles), std::end(kModelFiles),
                       [&](const char *name) { return QFileInfo(dir.filePath(QLatin1String(name))).isFile(); });
}

std::atomic<int> &loadCount()
{
    static std::atomic<int> count{0};
    return count;
}

std::atomic<std::int64_t> &spentNanoseconds()
{
    static std::atomic<std::int64_t> spent{0};
    return spent;
}

std::int64_t threadNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Adds the processor time of this thread from its making to its end (or to pause()).
class ThreadSpend
{
public:
    ThreadSpend() : m_from(threadNanoseconds()) {}
    ~ThreadSpend() { pause(); }
    void pause()
    {
        if (m_from >= 0)
            spentNanoseconds() += threadNanoseconds() - m_from;
        m_from = -1;
    }
    void resume() { m_from = threadNanoseconds(); }

private:
    std::int64_t m_from;
};

// What a folder's files are now (each one's size, change time and identity, through links), so
// a load that failed is tried again only once one of them changed.
QByteArray filesStamp(const QString &folder, std::span<const char *const> names)
{
    QByteArray stamp;
    for (const char *name : names) {
        struct stat st{};
        if (::stat(QFile::encodeName(QDir(folder).filePath(QLatin1String(name))).constData(), &st) != 0) {
            stamp += "-;";
            continue;
        }
        stamp += QByteArray::number(qint64(st.st_size)) + ',' + QByteArray::number(qint64(st.st_mtim.tv_sec)) + '.'
                 + QByteArray::number(qint64(st.st_mtim.tv_nsec)) + ',' + QByteArray::number(quint64(st.st_ino)) + ','
                 + QByteArray::number(quint64(st.st_dev)) + ';';
    }
    return stamp;
}

// One loaded model per folder, kept for the process. A load that failed is remembered with its
// files' stamp and not tried again (each try reads the whole weight file) until a file changes:
// the files may have been put right.
template <typename Model>
Result<std::shared_ptr<const Model>> sharedModel(const QString &folder, std::span<const char *const> files)
{
    struct Failed
    {
        QByteArray stamp;
        Failure failure;
    };
    static std::mutex lock;
    static auto *loaded = new std::map<QString, std::shared_ptr<const Model>>;
    static auto *failed = new std::map<QString, Failed>;
    std::lock_guard guard(lock);
    const QString key = QFileInfo(folder).canonicalFilePath();
    if (auto it = loaded->find(key); it != loaded->end())
        return it->second;
    const QByteArray stamp = filesStamp(folder, files);
    if (auto it = failed->find(key); it != failed->end() && it->second.stamp == stamp)
        return it->second.failure;
    ++loadCount();
    auto model = Model::load(folder);
    if (!model) {
        (*failed)[key] = {stamp, model.failure()};
        return model.failure();
    }
    failed->erase(key);
    (*loaded)[key] = *model;
    return *model;
}

// The windows of all memos heard at once share these threads: a memo's windows run side by
// side, and several memos never ask for more than the machine has.
QThreadPool &windowThreads()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 8));
        return p;
    }();
    return *pool;
}

// Voice stems can be quiet: the gain that brings the loudest sample near full scale (at most
// +30 dB); none for silence.
std::optional<float> recognitionGain(float peak)
{
    if (peak <= 0)
        return std::nullopt;
    return std::min(0.7f / peak, 31.6f);
}

bool stopped(const std::atomic<bool> *stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// The voiced stretches of a file laid end to end with at most half a second of quiet between them,
// so that a window holds as much voice as fits and a memo needs few windows. Each piece keeps
// where it came from, to time the words heard in it.
struct Piece
{
    size_t from = 0, to = 0; // in the file
    size_t at = 0;           // where it begins in the packed audio
};

std::vector<Piece> piecesOf(const std::vector<SampleSpan> &spans)
{
    const size_t quiet = size_t(kQuietBetweenSeconds * kSampleRate);
    std::vector<Piece> pieces;
    size_t length = 0, previousEnd = 0;
    for (const SampleSpan &span : spans) {
        if (!pieces.empty())
            length += std::min(quiet, span.start - std::min(span.start, previousEnd));
        pieces.push_back({span.start, span.end, length});
        length += span.end - span.start;
        previousEnd = span.end;
    }
    return pieces;
}

// A time in the packed audio as seconds of the file: within a piece, the same place in the file;
// in the quiet after one, its end (`ending`) or the next piece's start.
double fileSeconds(const std::vector<Piece> &pieces, double packedSeconds, bool ending)
{
    const double at = std::max(0.0, packedSeconds) * kSampleRate;
    auto next = std::upper_bound(pieces.begin(), pieces.end(), at, [](double t, const Piece &p) { return t < double(p.at); });
    if (next == pieces.begin())
        return double(pieces.front().from) / kSampleRate;
    const Piece &piece = *(next - 1);
    const double into = at - double(piece.at);
    if (into <= double(piece.to - piece.from))
        return (double(piece.from) + into) / kSampleRate;
    if (ending || next == pieces.end())
        return double(piece.to) / kSampleRate;
    return double(next->from) / kSampleRate;
}

// The file at the model's rate, run by run to `take`, at most `most` samples; the samples given.
// A read that fails part-way has given what was decoded before the failure, so the words said
// there are heard; only a file that gives nothing fails.
Result<size_t> eachRun(const QString &path, const std::atomic<bool> *stop, size_t most,
                       const std::function<void(std::span<float>)> &take)
{
    audio::DecodeRequest request;
    request.sampleRate = kSampleRate;
    request.stop = stop;
    auto decoder = audio::MonoDecoder::open(path, request);
    if (!decoder)
        return decoder.failure();
    size_t given = 0;
    while (given < most && !stopped(stop)) {
        auto run = (*decoder)->read();
        if (!run) {
            if (given == 0)
                return run.failure();
            break;
        }
        if (run->empty())
            break;
        const size_t n = std::min(run->size(), most - given);
        take(std::span<float>(run->data(), n));
        given += n;
    }
    return given;
}

// The file at the model's rate in one piece. A read that fails part-way keeps what was decoded
// before the failure, so the words said there are heard; only a file that gives nothing fails.
Result<std::vector<float>> audioToHear(const QString &path, const std::atomic<bool> *stop)
{
    audio::DecodeRequest request;
    request.sampleRate = kSampleRate;
    request.stop = stop;
    audio::MonoAtRates read = audio::MonoDecoder::readAllAt(path, request, {kSampleRate});
    std::vector<float> samples = read.samples.empty() ? std::vector<float>{} : std::move(read.samples.front());
    if (read.failure && samples.empty())
        return *read.failure;
    return samples;
}

// The recording to hear, read run by run as often as it is asked for: a recording of up to
// kHeldSeconds is decoded once and held (38 MB at most), a longer one decoded again each time.
class Hearing
{
public:
    static constexpr double kHeldSeconds = 600;

    Hearing(const QString &path, const std::atomic<bool> *stop) : m_path(path), m_stop(stop)
    {
        const Result<audio::AudioInfo> info = audio::probe(path);
        m_streamed = info && info->duration > kHeldSeconds;
    }

    // Every sample, at most `most`, to `take` in runs (copies, the caller may change them); the
    // samples given.
    Result<size_t> each(size_t most, const std::function<void(std::span<float>)> &take)
    {
        if (m_streamed)
            return eachRun(m_path, m_stop, most, take);
        if (!m_held) {
            auto read = audioToHear(m_path, m_stop);
            if (!read)
                return read.failure();
            m_held = std::move(*read);
        }
        const size_t count = std::min(most, m_held->size());
        std::vector<float> run;
        for (size_t at = 0; at < count && !stopped(m_stop); at += kSampleRate) {
            run.assign(m_held->begin() + ptrdiff_t(at), m_held->begin() + ptrdiff_t(std::min(count, at + kSampleRate)));
            take(run);
        }
        return count;
    }

private:
    QString m_path;
    const std::atomic<bool> *m_stop;
    bool m_streamed = false;
    std::optional<std::vector<float>> m_held;
};

// One window of the packed audio, [start, end), with its own samples.
struct Window
{
    size_t start = 0, end = 0;
    std::vector<float> samples;
};

} // namespace

SharedAllowance &windowsHeardAtOnce()
{
    static SharedAllowance places(kWindowsAtOnce);
    return places;
}

QString defaultModelFolder()
{
    const std::optional<ml::FoundModel> found = ml::findHubModel(ml::chosenSpeechModel());
    return found && hasModelFiles(found->folder) ? found->folder : QString();
}

QStringList installedLocales(const QString &folder)
{
    return hasModelFiles(folder) ? QStringList{QStringLiteral("en_US")} : QStringList{};
}

int modelLoads()
{
    return loadCount().load();
}

double processorSeconds()
{
    return double(spentNanoseconds().load()) / 1e9 + ml::WhisperModel::helperProcessorSeconds();
}

Result<std::vector<Utterance>> transcribeFile(const QString &path, const QString &locale,
                                              const std::atomic<bool> *stop, const QString &folder)
{
    if (locale != QLatin1String("en_US") || !hasModelFiles(folder))
        return Failure::of(ErrorKind::unsupported, QString::fromLatin1(kNoModel));
    ThreadSpend spend;
    const ProcessorTaken taken;
    // The recording is gone through three times: its loudest sample (to level it), its
    // utterances, then its windows, a few at a time; a long one is never held whole, so it costs
    // no more memory than a short one.
    Hearing recording(path, stop);
    float peak = 0;
    const Result<size_t> read = recording.each(std::numeric_limits<size_t>::max(), [&](std::span<float> run) {
        for (float s : run)
            peak = std::max(peak, std::fabs(s));
    });
    // A recording without a sample holds no words; that is an answer, not a failure.
    if (!read && read.kind() == ErrorKind::noAudio)
        return std::vector<Utterance>{};
    if (!read)
        return read.failure();
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    const std::optional<float> gain = recognitionGain(peak);
    const auto level = [&gain](std::span<float> run) {
        if (gain)
            for (float &s : run)
                s *= *gain;
    };

    // A stem without a voiced stretch never loads the model.
    VoiceActivity::Stream voice(kSampleRate);
    if (const Result<size_t> again = recording.each(*read, [&](std::span<float> run) {
            level(run);
            voice.add(run);
        });
        !again)
        return again.failure();
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    const std::vector<SampleSpan> spans = voice.utterances();
    std::vector<Utterance> utterances;
    if (spans.empty())
        return utterances;
    auto model = sharedModel<ml::WhisperModel>(folder, kModelFiles);
    if (!model)
        return Failure::of(ErrorKind::unsupported, QString::fromLatin1(kModelNotLoaded)).wrapping(model.failure());
    const std::vector<Piece> pieces = piecesOf(spans);
    const size_t packedLength = pieces.back().at + (pieces.back().to - pieces.back().from);
    const ml::WhisperModel &whisper = **model;

    // The windows are heard kWindowsAtOnce at a time, in rounds: where the model stops short of a
    // window's end, the rest is heard in the next round as a window of its own, from the last
    // timestamp it gave. A round's windows are shared out among the window threads, and those a
    // thread takes are decoded together, their steps sharing each read of the model's weights.
    // Each window heard holds a place among those every memo shares (windowsHeardAtOnce): a
    // round takes as many as are free (waiting, first come first served, while none is), leaves
    // the windows beyond them to the next round, and each group gives its places back as soon as
    // it is heard, so what the memos heard side by side hold stays that of kWindowsAtOnce windows.
    SharedAllowance &places = windowsHeardAtOnce();
    std::vector<Window> windows;
    struct Pending
    {
        size_t window, from; // from: in the packed audio
    };
    int helpers = 1;
    const auto hear = [&whisper, &windows, &helpers, &places, stop](const std::vector<Pending> &group) {
        const ThreadSpend spend;
        const ProcessorTaken taken;
        std::vector<whisper::WindowAudio> audio;
        for (const Pending &p : group) {
            const Window &w = windows[p.window];
            audio.push_back({w.samples.data() + (p.from - w.start), w.end - p.from});
        }
        std::vector<whisper::WindowText> texts = whisper::decodeWindows(whisper, audio, stop, helpers);
        places.giveBack(std::int64_t(group.size()));
        return texts;
    };
    const auto hearWindows = [&] {
        std::vector<Utterance> heard(windows.size());
        std::vector<Pending> round;
        for (size_t i = 0; i < windows.size(); ++i)
            round.push_back({i, windows[i].start});
        while (!round.empty() && !stopped(stop)) {
            const std::int64_t taken = [&] {
                const ProcessorTaken::Waiting waiting;
                return places.take(std::int64_t(round.size()), stop);
            }();
            if (taken == 0)
                break; // stopped while waiting
            std::vector<Pending> later(round.begin() + ptrdiff_t(taken), round.end());
            round.resize(size_t(taken));
            // As many groups as window threads no other memo is using (one at least): windows
            // beyond that share their steps' reads of the weights rather than wait for a thread;
            // threads left over help with each window's work.
            const size_t idle = size_t(std::max(0, windowThreads().maxThreadCount() - windowThreads().activeThreadCount()));
            const size_t groups = std::clamp<size_t>(idle, 1, round.size());
            helpers = int(std::max<size_t>(1, idle / groups));
            std::vector<std::vector<Pending>> shared(groups);
            for (size_t i = 0; i < round.size(); ++i)
                shared[i * groups / round.size()].push_back(round[i]);
            // A window this thread takes over while it waits counts as the window's own (and
            // holds its processor as the window's).
            spend.pause();
            const QList<std::vector<whisper::WindowText>> texts = [&] {
                const ProcessorTaken::Waiting waiting;
                return QtConcurrent::blockingMapped<QList<std::vector<whisper::WindowText>>>(&windowThreads(), shared, hear);
            }();
            spend.resume();
            std::vector<Pending> next = std::move(later);
            for (size_t g = 0; g < groups && !stopped(stop); ++g) {
                for (size_t i = 0; i < shared[g].size(); ++i) {
                    const Pending &p = shared[g][i];
                    const whisper::WindowText &text = texts[qsizetype(g)][i];
                    if (!whisper::holdsSpeech(whisper, text))
                        continue;
                    const size_t length = windows[p.window].end - p.from;
                    const double offset = double(p.from) / kSampleRate;
                    Utterance &words = heard[p.window];
                    for (RecognisedWord word : whisper::wordsOf(whisper, text, offset, double(length) / kSampleRate)) {
                        word.start = fileSeconds(pieces, word.start, false);
                        word.end = std::max(word.start, fileSeconds(pieces, word.end, true));
                        words.push_back(std::move(word));
                    }
                    const std::optional<double> until = whisper::closedUntil(whisper, text);
                    if (!until || double(length) / kSampleRate - *until < kRestSeconds)
                        continue;
                    const size_t from = p.from + std::max<size_t>(size_t(*until * kSampleRate), kSampleRate);
                    if (from < windows[p.window].end)
                        next.push_back({p.window, from});
                }
            }
            round = std::move(next);
        }
        for (Utterance &words : heard)
            utterances.push_back(std::move(words));
        windows.clear();
    };
    const auto addWindow = [&](Window window) {
        windows.push_back(std::move(window));
        if (windows.size() == kWindowsAtOnce)
            hearWindows();
    };

    // The packed audio not yet in a window, from `openFrom` on. Each window ends at the quietest
    // 20 ms of its last third (the quiet between pieces where there is some, the latest of
    // equals), so a word is seldom cut in two; it is cut once its 30 s are all there.
    const size_t longest = size_t(kWindowSeconds * kSampleRate), frame = kSampleRate / 50;
    std::vector<float> open;
    size_t openFrom = 0;
    const auto cutWindows = [&](bool last) {
        if (last)
            open.resize(packedLength - openFrom, 0.0f); // a read that ended short: its quiet
        while (packedLength - openFrom > longest && open.size() >= longest && !stopped(stop)) {
            size_t best = longest;
            double bestEnergy = std::numeric_limits<double>::infinity();
            for (size_t at = longest * 2 / 3; at + frame <= longest; at += frame) {
                double energy = 0;
                for (size_t i = at; i < at + frame; ++i)
                    energy += double(open[i]) * open[i];
                if (energy <= bestEnergy)
                    bestEnergy = energy, best = at + frame / 2;
            }
            addWindow({openFrom, openFrom + best, std::vector<float>(open.begin(), open.begin() + ptrdiff_t(best))});
            open.erase(open.begin(), open.begin() + ptrdiff_t(best));
            openFrom += best;
        }
        if (last && openFrom < packedLength && !stopped(stop)) {
            addWindow({openFrom, packedLength, std::move(open)});
            open.clear();
            openFrom = packedLength;
        }
    };
    size_t filePosition = 0, piece = 0;
    const Result<size_t> windowed = recording.each(*read, [&](std::span<float> run) {
        level(run);
        const size_t runEnd = filePosition + run.size();
        for (; piece < pieces.size() && pieces[piece].from < runEnd; ++piece) {
            const Piece &p = pieces[piece];
            const size_t from = std::max(p.from, filePosition), to = std::min(p.to, runEnd);
            if (from < to) {
                // The quiet before a piece, then its samples.
                open.resize(p.at + (from - p.from) - openFrom, 0.0f);
                open.insert(open.end(), run.begin() + ptrdiff_t(from - filePosition), run.begin() + ptrdiff_t(to - filePosition));
            }
            if (p.to > runEnd)
                break; // the piece goes on in the next run
        }
        filePosition = runEnd;
        cutWindows(false);
    });
    if (!windowed)
        return windowed.failure();
    cutWindows(true);
    if (!windows.empty() && !stopped(stop))
        hearWindows();
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    return utterances;
}

} // namespace vellory::speech
