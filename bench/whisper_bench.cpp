// The speech model's costs. The matrix product its layers spend most time in (a 30 s window's
// 1500 frames through a 384 × 1536 layer, as the smallest model's encoder has), by Debian's
// OpenBLAS on one thread and by the ML layer's own kernel (a 1×1 convolution, its fastest
// product), so the faster one is used; then one window of speech heard whole (log-mel, encoder,
// greedy decoding) per speech model found (tiny, base, small), and the words stage on a 3-minute
// sung memo, to compare with the reference implementations on the same processors
// (tests/judge/whisper_reference.py --side-by-side runs this under taskset).
#include "fixtures/audio_fixtures.h"
#include "fixtures/musical_fixtures.h"
#include "fixtures/realistic_memos.h"
#include "platform/audio/audio_file.h"
#include "platform/ml/hub_models.h"
#include "platform/ml/ops.h"
#include "platform/ml/whisper_model.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/whisper_transcriber.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <random>

namespace {

using namespace vellory;

constexpr int kRows = 1500, kIn = 384, kOut = 1536;

std::vector<float> randomValues(size_t n)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(-1, 1);
    std::vector<float> v(n);
    for (float &x : v)
        x = value(random);
    return v;
}

void productByOpenBlas(benchmark::State &state)
{
    openblas_set_num_threads(1);
    const std::vector<float> x = randomValues(size_t(kRows) * kIn), w = randomValues(size_t(kOut) * kIn);
    std::vector<float> y(size_t(kRows) * kOut);
    for (auto _ : state) {
        cblas_sgemm(CblasRowMajor, CblasNoTrans, CblasTrans, kRows, kOut, kIn, 1.0f, x.data(), kIn, w.data(), kIn, 0.0f,
                    y.data(), kOut);
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["GFLOPS"] = benchmark::Counter(2.0 * kRows * kIn * kOut / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

void productByOwnKernel(benchmark::State &state)
{
    ml::Node node;
    node.name = "product";
    node.op = "Conv2D";
    node.attrs["strides"].ints = {1, 1, 1, 1};
    node.attrs["padding"].s = "VALID";
    const ml::Tensor x = ml::Tensor::ofFloats({1, 1, kRows, kIn}, randomValues(size_t(kRows) * kIn));
    const ml::Tensor w = ml::Tensor::ofFloats({1, 1, kIn, kOut}, randomValues(size_t(kOut) * kIn));
    const ml::Tensor *inputs[] = {&x, &w};
    auto pool = ml::BufferPool::make();
    for (auto _ : state) {
        auto y = ml::opConv2D(node, inputs, *pool);
        if (!y) {
            state.SkipWithError(qPrintable(y.error()));
            return;
        }
        benchmark::DoNotOptimize(y->f());
    }
    state.counters["GFLOPS"] = benchmark::Counter(2.0 * kRows * kIn * kOut / 1e9, benchmark::Counter::kIsIterationInvariantRate);
}

// arg: 0 tiny, 1 base, 2 small. One 4-second sentence padded to the 30 s window.
void oneWindow(benchmark::State &state)
{
    const QString repo = ml::speechModels().value(int(state.range(0)));
    openblas_set_num_threads(1);
    const std::optional<ml::FoundModel> found = ml::findHubModel(repo);
    auto model = ml::WhisperModel::load(found ? found->folder : QString());
    if (!model) {
        state.SkipWithError("model not found");
        return;
    }
    const QString clip = QStringLiteral(VELLORY_SOURCE_DIR "/tests/platform/speech/whisper_clips/sentence.wav");
    auto samples = audio::readMono(clip, {.sampleRate = speech::kSampleRate});
    if (!samples) {
        state.SkipWithError("no clip");
        return;
    }
    // On as many threads as the process may use (taskset), as the words stage does for a lone window.
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
    size_t tokens = 0;
    for (auto _ : state) {
        const auto text = speech::whisper::decodeWindow(**model, samples->data(), samples->size(), threads);
        tokens = text.tokens.size();
    }
    state.counters["tokens"] = double(tokens);
}

// arg: 0 tiny, 1 base. A 3-minute memo of singing over a strummed guitar through the words
// stage's call (voiced stretches packed into windows, the windows heard side by side): its
// processor seconds per audio minute and its windows' count.
void singingMemo(benchmark::State &state)
{
    namespace r = fixtures::realistic;
    const QString repo = ml::speechModels().value(int(state.range(0)));
    const std::optional<ml::FoundModel> found = ml::findHubModel(repo);
    if (!found) {
        state.SkipWithError("model not found");
        return;
    }
    r::MemoSpec spec;
    spec.name = "singing-3min";
    spec.music = r::Music::Strummed;
    spec.voice = r::Voice::Plain;
    spec.seconds = 180;
    spec.lyrics = "when the night comes down I will be there for you and we could go down to the river and stay "
                  "there all night the summer rain is falling on the road back home";
    const r::Memo *memo = r::cachedMemo(spec);
    if (!memo) {
        state.SkipWithError("no memo");
        return;
    }
    // The same memo for the reference implementation (tests/judge/whisper_reference.py --side-by-side).
    if (const QString copy = qEnvironmentVariable("VELLORY_WHISPER_BENCH_MEMO_COPY"); !copy.isEmpty()) {
        QFile::remove(copy);
        QFile::copy(memo->path, copy);
    }
    speech::transcribeFile(memo->path, "en_US", nullptr, found->folder); // the model loaded before the clock
    const double before = speech::processorSeconds();
    int rounds = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(speech::transcribeFile(memo->path, "en_US", nullptr, found->folder));
        ++rounds;
    }
    state.counters["cpu_s_per_audio_min"] = (speech::processorSeconds() - before) / std::max(rounds, 1) / (memo->seconds / 60);
}

} // namespace

BENCHMARK(singingMemo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(productByOpenBlas)->Unit(benchmark::kMillisecond);
BENCHMARK(productByOwnKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(oneWindow)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
