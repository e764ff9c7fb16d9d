#include "platform/speech/speech_recognizer.h"

#include "platform/audio/audio_file.h"
#include "platform/speech/voice_activity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <pocketsphinx.h>
#include <sphinxbase/cmn.h>
#include <sphinxbase/err.h>
#include <sphinxbase/feat.h>
#include <sphinxbase/logmath.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <map>
#include <random>
#include <tuple>
#include <type_traits>
#include <utility>

namespace vellory::speech {

namespace {

struct ModelFiles
{
    QString acoustic;
    QString language;
    QString dictionary;
};

// Debian's folder name of each locale's model.
QString modelFolderName(const QString &locale)
{
    if (locale == QLatin1String("en_US"))
        return QStringLiteral("en-us");
    return {};
}

std::optional<ModelFiles> modelFiles(const QString &locale, const QString &root)
{
    const QString name = modelFolderName(locale);
    if (name.isEmpty())
        return std::nullopt;
    const QDir folder(QDir(root).filePath(name));
    ModelFiles files{folder.filePath(name), folder.filePath(name + QStringLiteral(".lm.bin")),
                     folder.filePath(QStringLiteral("cmudict-") + name + QStringLiteral(".dict"))};
    for (const char *part : {"mdef", "means", "variances", "transition_matrices", "feat.params"}) {
        if (!QFileInfo(QDir(files.acoustic).filePath(QLatin1String(part))).isFile())
            return std::nullopt;
    }
    if (!QFileInfo(files.language).isFile() || !QFileInfo(files.dictionary).isFile())
        return std::nullopt;
    return files;
}

// The recogniser's own chatter goes nowhere; setting its log is process-wide.
void silenceRecognizerLog()
{
    static std::once_flag once;
    std::call_once(once, [] { err_set_logfp(nullptr); });
}

// Model loading touches process-wide state of the recogniser library; decoding does not.
std::mutex &loadLock()
{
    static std::mutex lock;
    return lock;
}

static_assert(std::is_same_v<mfcc_t, float>, "the kept cepstral means are floats");

std::atomic<int> &setUpCount()
{
    static std::atomic<int> count{0};
    return count;
}

// Idle recognisers by locale and model folder. Loading a model takes about half a second
// under the load lock, so each decoder is made once and lent out for one file at a time.
class KeptRecognizers
{
public:
    static KeptRecognizers &shared()
    {
        // Never destroyed: worker threads may still hand recognisers back while the process ends.
        static auto *kept = new KeptRecognizers;
        return *kept;
    }

    Result<std::unique_ptr<SpeechRecognizer>> take(const QString &locale, const QString &root,
                                                   const DecoderSettings &settings)
    {
        {
            std::lock_guard guard(m_lock);
            auto &idle = m_idle[key(locale, root, settings)];
            while (!idle.empty()) {
                std::unique_ptr<SpeechRecognizer> recognizer = std::move(idle.back());
                idle.pop_back();
                recognizer->reset();
                if (recognizer->healthy())
                    return recognizer;
            }
        }
        return SpeechRecognizer::make(locale, root, settings);
    }

    void giveBack(const QString &locale, const QString &root, const DecoderSettings &settings,
                  std::unique_ptr<SpeechRecognizer> recognizer)
    {
        if (!recognizer->healthy())
            return;
        std::lock_guard guard(m_lock);
        m_idle[key(locale, root, settings)].push_back(std::move(recognizer));
    }

private:
    using Key = std::tuple<QString, QString, int, double, double, int, int, int, int, bool>;
    static Key key(const QString &locale, const QString &root, const DecoderSettings &s)
    {
        return {locale, root,    s.frameStep, s.beam,     s.wordBeam,       s.maxModelsPerFrame,
                s.maxWordsPerFrame, s.topN, s.lookahead, s.freshUtterances};
    }
    std::mutex m_lock;
    std::map<Key, std::vector<std::unique_ptr<SpeechRecognizer>>> m_idle;
};

// Lends a kept recogniser for one file and hands it back however the file ends.
class LentRecognizer
{
public:
    LentRecognizer(const QString &locale, const QString &root, const DecoderSettings &settings,
                   std::unique_ptr<SpeechRecognizer> recognizer)
        : m_locale(locale), m_root(root), m_settings(settings), m_recognizer(std::move(recognizer))
    {
    }
    ~LentRecognizer() { KeptRecognizers::shared().giveBack(m_locale, m_root, m_settings, std::move(m_recognizer)); }
    LentRecognizer(const LentRecognizer &) = delete;
    LentRecognizer &operator=(const LentRecognizer &) = delete;
    SpeechRecognizer *operator->() const { return m_recognizer.get(); }

private:
    QString m_locale;
    QString m_root;
    DecoderSettings m_settings;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
};

bool isFiller(const char *word)
{
    return word[0] == '<' || word[0] == '[' || word[0] == '+';
}

// "read(2)" is the dictionary's second pronunciation of "read".
QString plainWord(const char *word)
{
    QString text = QString::fromUtf8(word);
    if (text.endsWith(QLatin1Char(')'))) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            text.truncate(open);
    }
    return text;
}

// Voice stems can be quiet: bring the loudest sample near full scale (at most +30 dB) so the
// 16-bit samples the recogniser takes keep their detail.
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

} // namespace

QString defaultModelRoot()
{
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

QStringList installedLocales(const QString &root)
{
    QStringList locales;
    for (const QString &locale : {QStringLiteral("en_US")}) {
        if (modelFiles(locale, root))
            locales.append(locale);
    }
    return locales;
}

DecoderSettings DecoderSettings::chosen()
{
    // Measured against narrower beams, fewer models and word exits per frame, frame skipping,
    // fewer Gaussians and a shorter or longer lookahead on talk memos, spoken and sung lines
    // with known words (tests/judge/word_settings.md): none that saves much keeps the word
    // error rate within 0.02 of these on every part of the set, so the words keep them. Each utterance heard
    // fresh changes the words of most memos of several utterances on that set, so a memo's
    // utterances keep one recogniser, heard in order.
    return DecoderSettings{};
}

Result<std::unique_ptr<SpeechRecognizer>> SpeechRecognizer::make(const QString &locale, const QString &root,
                                                                 const DecoderSettings &settings)
{
    const std::optional<ModelFiles> files = modelFiles(locale, root);
    if (!files)
        return Failure::of(ErrorKind::unsupported, QString::fromLatin1(kNoModel));
    silenceRecognizerLog();
    const QByteArray acoustic = QFile::encodeName(files->acoustic);
    const QByteArray language = QFile::encodeName(files->language);
    const QByteArray dictionary = QFile::encodeName(files->dictionary);
    const auto number = [](double value) { return QByteArray::number(value, 'g', 6); };
    const QByteArray frameStep = QByteArray::number(std::max(settings.frameStep, 1));
    const QByteArray beam = number(settings.beam), wordBeam = number(settings.wordBeam);
    const QByteArray models = QByteArray::number(std::max(settings.maxModelsPerFrame, 1));
    const QByteArray wordsPerFrame = QByteArray::number(std::max(settings.maxWordsPerFrame, 1));
    const QByteArray topN = QByteArray::number(std::max(settings.topN, 1));
    const QByteArray lookahead = QByteArray::number(std::max(settings.lookahead, 0));
    std::lock_guard guard(loadLock());
    // Utterances come already cut at pauses, so every frame is kept and word times stay
    // true to the file. One pass with bounded models and word exits per frame.
    const char *arguments[] = {"-hmm", acoustic.constData(), "-lm", language.constData(),
                               "-dict", dictionary.constData(), "-remove_silence", "no",
                               "-bestpath", "yes", "-fwdflat", "no",
                               "-ds", frameStep.constData(), "-beam", beam.constData(),
                               "-wbeam", wordBeam.constData(), "-maxhmmpf", models.constData(),
                               "-maxwpf", wordsPerFrame.constData(), "-topn", topN.constData(),
                               "-pl_window", lookahead.constData()};
    cmd_ln_t *config = cmd_ln_parse_r(nullptr, ps_args(), int32(std::size(arguments)),
                                      const_cast<char **>(arguments), FALSE);
    if (!config)
        return Failure{QString::fromLatin1(kDecoderFailed)};
    ps_decoder_t *decoder = ps_init(config);
    cmd_ln_free_r(config); // the decoder keeps its own reference
    if (!decoder)
        return Failure{QString::fromLatin1(kDecoderFailed)};
    ++setUpCount();
    return std::unique_ptr<SpeechRecognizer>(new SpeechRecognizer(decoder));
}

int decoderSetUps()
{
    return setUpCount().load();
}

SpeechRecognizer::SpeechRecognizer(ps_decoder_s *decoder) : m_decoder(decoder)
{
    const feat_t *features = ps_get_feat(m_decoder);
    const cmn_t *mean = features->cmn_struct;
    m_meanKindAtStart = int(features->cmn);
    if (mean) {
        m_meanAtStart.assign(mean->cmn_mean, mean->cmn_mean + mean->veclen);
        m_sumAtStart.assign(mean->sum, mean->sum + mean->veclen);
        m_framesAtStart = mean->nframe;
    }
}

void SpeechRecognizer::reset()
{
    // Between utterances the decoder keeps its noise level (reset by a new stream) and its
    // cepstral mean (and the scheme it has fallen back to); the rest starts with each utterance.
    if (ps_start_stream(m_decoder) < 0)
        m_healthy = false;
    feat_t *features = ps_get_feat(m_decoder);
    features->cmn = cmn_type_t(m_meanKindAtStart);
    if (cmn_t *mean = features->cmn_struct; mean && size_t(mean->veclen) == m_meanAtStart.size()) {
        std::copy(m_meanAtStart.begin(), m_meanAtStart.end(), mean->cmn_mean);
        std::copy(m_sumAtStart.begin(), m_sumAtStart.end(), mean->sum);
        mean->nframe = m_framesAtStart;
    }
}

SpeechRecognizer::~SpeechRecognizer()
{
    ps_free(m_decoder);
}

Utterance SpeechRecognizer::recognise(const float *samples, size_t count, double offsetSeconds)
{
    Utterance words;
    if (count == 0)
        return words;
    m_pcm.resize(count);
    // Half a bit of noise keeps digital silence off the log of zero in the recogniser's
    // features; seeded per utterance, so a file always gives the same words.
    std::minstd_rand dither(1);
    for (size_t i = 0; i < count; ++i) {
        const long sample = std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f) + long(dither() % 4 == 0);
        m_pcm[i] = int16_t(std::clamp(sample, -32768L, 32767L));
    }

    // The whole utterance at once: its cepstral mean is then its own, not a running guess.
    if (ps_start_utt(m_decoder) < 0) {
        m_healthy = false;
        return words;
    }
    const int processed = ps_process_raw(m_decoder, m_pcm.data(), m_pcm.size(), FALSE, TRUE);
    if (ps_end_utt(m_decoder) < 0 || processed < 0) {
        m_healthy = false;
        return words;
    }

    const double frameRate = double(cmd_ln_int32_r(ps_get_config(m_decoder), "-frate"));
    logmath_t *logMath = ps_get_logmath(m_decoder);
    for (ps_seg_t *seg = ps_seg_iter(m_decoder); seg; seg = ps_seg_next(seg)) {
        const char *word = ps_seg_word(seg);
        if (!word || !*word || isFiller(word))
            continue;
        int first = 0, last = 0;
        ps_seg_frames(seg, &first, &last);
        int32 acoustic = 0, language = 0, backoff = 0;
        const double posterior = logmath_exp(logMath, ps_seg_prob(seg, &acoustic, &language, &backoff));
        words.push_back({plainWord(word), offsetSeconds + first / frameRate, offsetSeconds + (last + 1) / frameRate,
                         std::clamp(posterior, 0.0, 1.0)});
    }
    return words;
}

Result<std::vector<Utterance>> transcribeFile(const QString &path, const QString &locale,
                                              const std::atomic<bool> *stop, const QString &root,
                                              const DecoderSettings &settings)
{
    if (!modelFiles(locale, root))
        return Failure::of(ErrorKind::unsupported, QString::fromLatin1(kNoModel));
    audio::DecodeRequest request;
    request.sampleRate = kSampleRate;
    request.stop = stop;
    auto samples = audio::readMono(path, request);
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
    auto made = KeptRecognizers::shared().take(locale, root, settings);
    if (!made)
        return made.failure();
    const LentRecognizer recognizer(locale, root, settings, std::move(*made));
    for (const SampleSpan &span : spans) {
        if (stopped(stop))
            return Failure::of(ErrorKind::cancelled, QString::fromLatin1(kStopped));
        if (settings.freshUtterances && &span != &spans.front())
            recognizer->reset();
        utterances.push_back(recognizer->recognise(samples->data() + span.start, span.end - span.start,
                                                      double(span.start) / kSampleRate));
    }
    return utterances;
}

} // namespace vellory::speech
