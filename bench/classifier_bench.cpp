// Sound classifier speed on one core. Target: at least 100x real time.
//   classifySamples/16000: ten minutes of decoded memo-like sound at the classifier's own rate
//   classifySamples/44100: the same handed over at 44.1 kHz (the reading path: resampling included)
//   classifyFile: a three-minute AAC memo, decoding included
#include "bench_support.h"
#include "fixtures/musical_fixtures.h"
#include "platform/audio/audio_file.h"
#include "platform/classifier/sound_analyzer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace vellory;

// Ten minutes of singing, strummed chords, talking and drums, one after another, at 44.1 kHz.
const std::vector<float> &memoSound()
{
    static const std::vector<float> samples = [] {
        const QString folder = fixtures::freshFolder();
        fixtures::MelodySpec melody;
        melody.tonicOctave = 3;
        fixtures::ProgressionSpec chords;
        chords.timbre = fixtures::Timbre::Guitar;
        fixtures::SpeechSpec speech;
        const bool made = fixtures::writeVoiceMelody(folder + "/sung.wav", melody, fixtures::VoiceStyle::Sung) &&
                          fixtures::writeProgression(folder + "/chords.wav", chords) &&
                          fixtures::writeSpeech(folder + "/speech.wav", speech) &&
                          fixtures::writeDrumPattern(folder + "/drums.wav", fixtures::DrumSpec{});
        if (!made)
            std::abort();
        std::vector<float> all;
        while (all.size() < size_t(600 * fixtures::kMusicRate)) {
            for (const char *name : {"/sung.wav", "/chords.wav", "/speech.wav", "/drums.wav"}) {
                const auto part = fixtures::readFixtureAudio(folder + name);
                all.insert(all.end(), part->begin(), part->end());
            }
        }
        all.resize(size_t(600 * fixtures::kMusicRate));
        return all;
    }();
    return samples;
}

void classifySamples(benchmark::State &state)
{
    const int rate = int(state.range(0));
    std::vector<float> samples = memoSound();
    if (rate != fixtures::kMusicRate) {
        // Brought to the asked rate once, outside the timing.
        const QString path = fixtures::freshFolder() + "/memo.wav";
        if (!fixtures::writeSamples(path, samples, fixtures::kMusicRate))
            std::abort();
        audio::DecodeRequest request;
        request.sampleRate = rate;
        samples = audio::readMono(path, request).value();
    }
    const double seconds = double(samples.size()) / rate;
    qsizetype windows = 0;
    for (auto _ : state) {
        const auto result = SoundClassifier::classify(samples, rate);
        windows = result.size();
        benchmark::DoNotOptimize(result.data());
    }
    bench::countRealTime(state, seconds);
    state.counters["windows"] = double(windows);
}

void classifyFile(benchmark::State &state)
{
    static const QString path = [] {
        const std::vector<float> &all = memoSound();
        return bench::writeMemo("memo.m4a", {all.begin(), all.begin() + 180 * fixtures::kMusicRate}, fixtures::kMusicRate);
    }();
    struct Count : SoundResultsObserver
    {
        int windows = 0;
        void didProduce(const SoundClassifierWindow &) override { ++windows; }
        void didFail(const QString &) override {}
        void didComplete() override {}
    };
    int windows = 0;
    for (auto _ : state) {
        auto analyzer = SoundFileAnalyzer::open(path);
        if (!analyzer.ok()) {
            state.SkipWithError(qPrintable(analyzer.error()));
            return;
        }
        Count count;
        (*analyzer)->analyze(count);
        windows = count.windows;
    }
    bench::countRealTime(state, 180);
    state.counters["windows"] = double(windows);
}

BENCHMARK(classifySamples)->Arg(16000)->Arg(44100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(classifyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
