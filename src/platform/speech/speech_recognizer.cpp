#include "platform/speech/speech_recognizer.h"

#include "platform/audio/audio_file.h"
#include "platform/audio/mono_decoder.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/whisper_model.h"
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
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

namespace vellory::speech {

namespace {

constexpr double kWindowSeconds = 30.0;
constexpr double kQuietBetweenSeconds = 0.5;
// Audio the model left unheard at a window's end that is heard again on its own.
constexpr double kRestSeconds = 2.0;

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

// One loaded model per folder, kept for the process; a load that failed is tried again on the
// next call (the files may have been put right).
Result<std::shared_ptr<const ml::WhisperModel>> sharedModel(const QString &folder)
{
    static std::mutex lock;
    static auto *loaded = new std::map<QString, std::shared_ptr<const ml::WhisperModel>>;
    std::lock_guard guard(lock);
    const QString key = QFileInfo(folder).canonicalFilePath();
    if (auto it = loaded->find(key); it != loaded->end())
        return it->second;
    auto model = ml::WhisperModel::load(folder);
    if (!model)
        return model.failure();
    ++loadCount();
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

// Voice stems can be quiet: bring the loudest sample near full scale (at most +30 dB).
void levelForRecognition(std::vector<float> &samples)
{
    float peak = 0;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    if (peak <= 0)
        return;
    const float gain = std::min(0.7f / peak, 31.6f);
    for (float &s : samples)
        s *= gain;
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

struct Packed
{
    std::vector<float> samples;
    std::vector<Piece> pieces;
};

Packed packed(const std::vector<float> &file, const std::vector<SampleSpan> &spans)
{
    const size_t quiet = size_t(kQuietBetweenSeconds * kSampleRate);
    Packed out;
    size_t previousEnd = 0;
    for (const SampleSpan &span : spans) {
        if (!out.pieces.empty())
            out.samples.resize(out.samples.size() + std::min(quiet, span.start - std::min(span.start, previousEnd)), 0.0f);
        out.pieces.push_back({span.start, span.end, out.samples.size()});
        out.samples.insert(out.samples.end(), file.begin() + ptrdiff_t(span.start), file.begin() + ptrdiff_t(span.end));
        previousEnd = span.end;
    }
    return out;
}

// Where the packed audio is cut into windows of at most 30 s: each cut at the quietest 20 ms of
// the window's last third (the quiet between pieces where there is some, the latest of equals),
// so a word is seldom cut in two. The window starts, then the end.
std::vector<size_t> windowCuts(const std::vector<float> &samples)
{
    const size_t longest = size_t(kWindowSeconds * kSampleRate), frame = kSampleRate / 50;
    std::vector<size_t> cuts{0};
    while (samples.size() - cuts.back() > longest) {
        const size_t from = cuts.back() + longest * 2 / 3, to = cuts.back() + longest;
        size_t best = to;
        double bestEnergy = std::numeric_limits<double>::infinity();
        for (size_t at = from; at + frame <= to; at += frame) {
            double energy = 0;
            for (size_t i = at; i < at + frame; ++i)
                energy += double(samples[i]) * samples[i];
            if (energy <= bestEnergy)
                bestEnergy = energy, best = at + frame / 2;
        }
        cuts.push_back(best);
    }
    cuts.push_back(samples.size());
    return cuts;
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

// The file at the model's rate. A read that fails part-way keeps what was decoded before the
// failure, so the words said there are heard; only a file that gives nothing fails.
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

struct WindowJob
{
    const Packed *audio;
    size_t from, to;
};

} // namespace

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
    auto samples = audioToHear(path, stop);
    // A recording without a sample holds no words; that is an answer, not a failure.
    if (!samples && samples.kind() == ErrorKind::noAudio)
        return std::vector<Utterance>{};
    if (!samples)
        return samples.failure();
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    levelForRecognition(*samples);

    // A stem without a voiced stretch never loads the model.
    const std::vector<SampleSpan> spans = VoiceActivity::utterances(*samples, kSampleRate);
    std::vector<Utterance> utterances;
    if (spans.empty())
        return utterances;
    auto model = sharedModel(folder);
    if (!model)
        return Failure::of(ErrorKind::unsupported, QString::fromLatin1(kModelNotLoaded)).wrapping(model.failure());

    const Packed audio = packed(*samples, spans);
    const std::vector<size_t> cuts = windowCuts(audio.samples);
    std::vector<WindowJob> jobs;
    for (size_t i = 0; i + 1 < cuts.size(); ++i)
        jobs.push_back({&audio, cuts[i], cuts[i + 1]});
    const ml::WhisperModel &whisper = **model;
    // The windows are heard in rounds: where the model stops short of a window's end, the rest is
    // heard in the next round as a window of its own, from the last timestamp it gave. A round's
    // windows are shared out among the window threads, and those a thread takes are decoded
    // together, their steps sharing each read of the model's weights.
    struct Pending
    {
        size_t job, from;
    };
    std::vector<Pending> round;
    for (size_t i = 0; i < jobs.size(); ++i)
        round.push_back({i, jobs[i].from});
    QList<Utterance> heard(qsizetype(jobs.size()));
    int helpers = 1;
    const auto hear = [&whisper, &jobs, &helpers, stop](const std::vector<Pending> &group) {
        const ThreadSpend spend;
        std::vector<whisper::WindowAudio> audio;
        for (const Pending &p : group)
            audio.push_back({jobs[p.job].audio->samples.data() + p.from, jobs[p.job].to - p.from});
        return whisper::decodeWindows(whisper, audio, stop, helpers);
    };
    while (!round.empty() && !stopped(stop)) {
        // As many groups as window threads no other memo is using (one at least): windows beyond
        // that share their steps' reads of the weights rather than wait for a thread; threads
        // left over help with each window's work.
        const size_t idle = size_t(std::max(0, windowThreads().maxThreadCount() - windowThreads().activeThreadCount()));
        const size_t groups = std::clamp<size_t>(idle, 1, round.size());
        helpers = int(std::max<size_t>(1, idle / groups));
        std::vector<std::vector<Pending>> shared(groups);
        for (size_t i = 0; i < round.size(); ++i)
            shared[i * groups / round.size()].push_back(round[i]);
        // A window this thread takes over while it waits counts as the window's own.
        spend.pause();
        const QList<std::vector<whisper::WindowText>> texts =
            QtConcurrent::blockingMapped<QList<std::vector<whisper::WindowText>>>(&windowThreads(), shared, hear);
        spend.resume();
        std::vector<Pending> next;
        for (size_t g = 0; g < groups && !stopped(stop); ++g) {
            for (size_t i = 0; i < shared[g].size(); ++i) {
                const Pending &p = shared[g][i];
                const whisper::WindowText &text = texts[qsizetype(g)][i];
                if (!whisper::holdsSpeech(whisper, text))
                    continue;
                const size_t length = jobs[p.job].to - p.from;
                const double offset = double(p.from) / kSampleRate;
                Utterance &words = heard[qsizetype(p.job)];
                for (RecognisedWord word : whisper::wordsOf(whisper, text, offset, double(length) / kSampleRate)) {
                    word.start = fileSeconds(jobs[p.job].audio->pieces, word.start, false);
                    word.end = std::max(word.start, fileSeconds(jobs[p.job].audio->pieces, word.end, true));
                    words.push_back(std::move(word));
                }
                const std::optional<double> until = whisper::closedUntil(whisper, text);
                if (!until || double(length) / kSampleRate - *until < kRestSeconds)
                    continue;
                const size_t from = p.from + std::max<size_t>(size_t(*until * kSampleRate), kSampleRate);
                if (from < jobs[p.job].to)
                    next.push_back({p.job, from});
            }
        }
        round = std::move(next);
    }
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    for (Utterance &words : heard)
        utterances.push_back(std::move(words));
    return utterances;
}

} // namespace vellory::speech
