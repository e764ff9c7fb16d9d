// Sung words of a 3-minute voice stem, decode included: a voice-stem-like AAC file (mono,
// 44.1 kHz: phrases with pauses between them over a faint noise floor) transcribed with the
// on-device recogniser. Goal: at least 5x real time on one core (CPU time of the one thread).
// Then the per-memo set-up: many short stems one after another, with the recogniser kept
// between them and, to compare, with a new one made for each; and the kept recogniser's own
// set-up between memos (its reset) timed alone.
#include "analysis/listening/speech_transcription.h"
#include "platform/audio/audio_file.h"
#include "platform/speech/speech_recognizer.h"
#include "bench_support.h"
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr double kStemSeconds = 180;

const char *const kPhrases[] = {
    "I keep on holding on to you",
    "when the night comes I will be there",
    "we could go down to the river tonight",
    "I never wanted to leave this town",
    "tell me what you want and I will give it",
    "she said goodbye at the end of the street",
    "the summer rain is falling on the road",
    "this is a quick idea for the second verse",
};
const char *const kVoices[] = {"en-us+klatt", "en-us+klatt3", "en-us+klatt6"};

const QString &stemFile()
{
    static const QString path = [] {
        namespace fx = vellory::fixtures;
        const QString folder = fx::freshFolder();
        const auto total = size_t(kStemSeconds * fx::kMusicRate);
        std::vector<float> stem;
        std::mt19937 random(3);
        std::uniform_real_distribution<double> pause(0.6, 1.6);
        for (int i = 0; stem.size() < total; ++i) {
            stem.resize(stem.size() + size_t(pause(random) * fx::kMusicRate), 0.0f);
            fx::SpeechSpec spec;
            spec.text = QString::fromUtf8(kPhrases[i % std::size(kPhrases)]);
            spec.voice = QString::fromUtf8(kVoices[i % std::size(kVoices)]);
            spec.wordsPerMinute = 150 + 10 * (i % 3);
            const QString phrase = QDir(folder).filePath(QStringLiteral("phrase.wav"));
            const auto spoken = fx::writeSpeech(phrase, spec);
            const auto samples = spoken ? fx::readFixtureAudio(phrase) : std::nullopt;
            if (!samples)
                std::abort();
            stem.insert(stem.end(), samples->begin(), samples->end());
        }
        stem.resize(total);
        std::uniform_real_distribution<float> noise(-0.001f, 0.001f); // about -65 dBFS of bleed
        for (float &s : stem)
            s += noise(random);
        return vellory::bench::writeMemo(QStringLiteral("voice.m4a"), stem, fx::kMusicRate);
    }();
    return path;
}

void transcribeVoiceStem(benchmark::State &state)
{
    const QString &path = stemFile();
    qsizetype words = 0;
    for (auto _ : state) {
        const auto lines = vellory::SpeechTranscription::transcribe(path, QStringLiteral("en_US"));
        if (!lines) {
            state.SkipWithError("the stem could not be transcribed");
            return;
        }
        words = 0;
        for (const auto &line : *lines)
            words += line.words.size();
        benchmark::DoNotOptimize(words);
    }
    state.counters["words_kept"] = double(words);
    vellory::bench::countRealTime(state, kStemSeconds);
}

// A two-second stem: one short phrase, so the recogniser's set-up is most of the work.
const QString &shortStemFile()
{
    static const QString path = [] {
        namespace fx = vellory::fixtures;
        const QString phrase = QDir(fx::freshFolder()).filePath(QStringLiteral("short.wav"));
        const auto spoken = fx::writeSpeech(phrase, {"I keep on holding on to you", "en-us+klatt6", 160, 50});
        auto samples = spoken ? fx::readFixtureAudio(phrase) : std::nullopt;
        if (!samples)
            std::abort();
        std::vector<float> stem(size_t(0.5 * fx::kMusicRate), 0.0f);
        stem.insert(stem.end(), samples->begin(), samples->end());
        stem.resize(stem.size() + size_t(0.5 * fx::kMusicRate), 0.0f);
        return vellory::bench::writeMemo(QStringLiteral("short.m4a"), stem, fx::kMusicRate);
    }();
    return path;
}

// The installed model seen through a new folder, so no kept recogniser fits it.
QString freshModelRoot()
{
    const QString root = vellory::fixtures::freshFolder();
    QFile::link(vellory::speech::defaultModelRoot() + QStringLiteral("/en-us"), root + QStringLiteral("/en-us"));
    return root;
}

// arg 0: the recogniser kept between memos (the app's way); arg 1: a new one for each memo.
void shortStemsOneAfterAnother(benchmark::State &state)
{
    const bool freshEach = state.range(0) == 1;
    const QString &path = shortStemFile();
    QString root = freshModelRoot();
    // The first memo of a run always loads the model; it is not counted.
    if (!vellory::speech::transcribeFile(path, QStringLiteral("en_US"), nullptr, root)) {
        state.SkipWithError("the stem could not be transcribed");
        return;
    }
    const int setUpsBefore = vellory::speech::decoderSetUps();
    qint64 memos = 0;
    double seconds = 0;
    for (auto _ : state) {
        if (freshEach) {
            state.PauseTiming();
            root = freshModelRoot();
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        const auto heard = vellory::speech::transcribeFile(path, QStringLiteral("en_US"), nullptr, root);
        seconds += double(timer.nsecsElapsed()) / 1e9;
        if (!heard) {
            state.SkipWithError("the stem could not be transcribed");
            return;
        }
        ++memos;
    }
    state.counters["set_ups_per_memo"] = double(vellory::speech::decoderSetUps() - setUpsBefore) / double(memos);
    state.counters["ms_per_memo"] = 1000 * seconds / double(memos);
}

// The set-up a kept recogniser costs a memo after the first: putting it back as it was made
// (a new stream and the cepstral mean it started with), timed apart from hearing the words.
void resetBetweenMemos(benchmark::State &state)
{
    auto made = vellory::speech::SpeechRecognizer::make(QStringLiteral("en_US"));
    if (!made) {
        state.SkipWithError("no recogniser");
        return;
    }
    vellory::speech::SpeechRecognizer &recognizer = **made;
    auto samples = vellory::audio::readMono(shortStemFile(), {.sampleRate = vellory::speech::kSampleRate});
    const std::vector<float> heard = samples ? *samples : std::vector<float>(16000, 0.0f);
    double seconds = 0;
    qint64 resets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        recognizer.recognise(heard.data(), heard.size()); // a memo heard before
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        recognizer.reset();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        ++resets;
    }
    state.counters["set_up_ms_per_memo"] = 1000 * seconds / double(std::max<qint64>(resets, 1));
}

} // namespace

BENCHMARK(transcribeVoiceStem)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(shortStemsOneAfterAnother)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(resetBetweenMemos)->Unit(benchmark::kMillisecond)->Iterations(10);
