// Sung words of a 3-minute voice stem, decode included: a voice-stem-like AAC file (mono,
// 44.1 kHz: phrases with pauses between them over a faint noise floor) transcribed by the
// on-device speech model, its windows side by side. Reported: real time by the wall clock and
// processor seconds per audio minute (the process's, every window thread counted); the old
// recogniser took about 11 processor seconds per audio minute. Then the per-memo cost of
// short stems one after another, the model loaded once.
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

#include <ctime>
#include <random>

namespace {

constexpr double kStemSeconds = 180;

double processSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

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
    const double cpuBefore = processSeconds();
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
    state.counters["cpu_s_per_audio_min"] = (processSeconds() - cpuBefore) / double(state.iterations()) / (kStemSeconds / 60);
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

// arg 0: short stems one after another on the one loaded model.
void shortStemsOneAfterAnother(benchmark::State &state)
{
    const QString &path = shortStemFile();
    // The first memo of a run loads the model; it is not counted.
    if (!vellory::speech::transcribeFile(path, QStringLiteral("en_US"))) {
        state.SkipWithError("the stem could not be transcribed");
        return;
    }
    const int loadsBefore = vellory::speech::modelLoads();
    qint64 memos = 0;
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto heard = vellory::speech::transcribeFile(path, QStringLiteral("en_US"));
        seconds += double(timer.nsecsElapsed()) / 1e9;
        if (!heard) {
            state.SkipWithError("the stem could not be transcribed");
            return;
        }
        ++memos;
    }
    state.counters["loads_per_memo"] = double(vellory::speech::modelLoads() - loadsBefore) / double(memos);
    state.counters["ms_per_memo"] = 1000 * seconds / double(memos);
}

} // namespace

BENCHMARK(transcribeVoiceStem)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(shortStemsOneAfterAnother)->Unit(benchmark::kMillisecond)->Iterations(10);
