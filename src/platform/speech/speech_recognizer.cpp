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
#include <map>
#include <mutex>

namespace vellory::speech {

namespace {

constexpr double kWindowSeconds = 30.0;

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

// Consecutive voiced stretches joined while the window stays within 30 s.
std::vector<std::vector<SampleSpan>> windowsOf(const std::vector<SampleSpan> &spans)
{
    const size_t longest = size_t(kWindowSeconds * kSampleRate);
    std::vector<std::vector<SampleSpan>> windows;
    for (const SampleSpan &span : spans) {
        if (windows.empty() || span.end - windows.back().front().start > longest)
            windows.emplace_back();
        windows.back().push_back(span);
    }
    return windows;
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
    const std::vector<float> *samples;
    std::vector<SampleSpan> spans;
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
    return double(spentNanoseconds().load()) / 1e9;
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
        return model.failure();

    std::vector<WindowJob> jobs;
    for (std::vector<SampleSpan> &window : windowsOf(spans))
        jobs.push_back({&*samples, std::move(window)});
    const ml::WhisperModel &whisper = **model;
    const auto hear = [&whisper, stop](const WindowJob &job) -> Utterance {
        if (stopped(stop))
            return {};
        const ThreadSpend spend;
        const size_t begin = job.spans.front().start, end = job.spans.back().end;
        // The window's audio with the pauses between its stretches silenced.
        std::vector<float> heard(end - begin, 0.0f);
        for (const SampleSpan &span : job.spans)
            std::copy(job.samples->begin() + ptrdiff_t(span.start), job.samples->begin() + ptrdiff_t(span.end),
                      heard.begin() + ptrdiff_t(span.start - begin));
        const whisper::WindowText text = whisper::decodeWindow(whisper, heard.data(), heard.size());
        if (!whisper::holdsSpeech(whisper, text))
            return {};
        return whisper::wordsOf(whisper, text, double(begin) / kSampleRate, double(end - begin) / kSampleRate);
    };
    // A window this thread takes over while it waits counts as the window's own.
    spend.pause();
    QList<Utterance> heard = QtConcurrent::blockingMapped<QList<Utterance>>(&windowThreads(), jobs, hear);
    spend.resume();
    if (stopped(stop))
        return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
    for (Utterance &words : heard)
        utterances.push_back(std::move(words));
    return utterances;
}

} // namespace vellory::speech
