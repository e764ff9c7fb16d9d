// Real FFT speed at the analysis sizes; 8192 points is the chroma pass's transform.
#include "platform/dsp/fft.h"
#include "platform/dsp/window.h"

#include <benchmark/benchmark.h>
#include <random>

namespace {

// Makes repeatable noise and times the real FFT on it, first alone and then as part of a whole
// analysis frame. The seed is fixed, so each call with the same length returns the same samples.
// Both benchmarks set up the transform and their buffers before the loop, so neither planning nor
// allocation there is timed.
std::vector<float> signal(int n)
{
    std::mt19937 generator(3);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> out(static_cast<size_t>(n));
    for (float &x : out)
        x = uniform(generator);
    return out;
}

void realForward(benchmark::State &state)
{
    const int n = int(state.range(0));
    vellory::dsp::RealFft fft(n);
    const auto input = signal(n);
    // Sized from the transform itself, so the buffer follows whatever length the benchmark is
    // given.
    std::vector<std::complex<float>> spectrum(size_t(fft.bins()));
    for (auto _ : state) {
        fft.forward(input, spectrum);
        benchmark::DoNotOptimize(spectrum.data());
    }
    // One item is one transform, so the items per second are transforms per second, not samples.
    state.SetItemsProcessed(state.iterations());
}

// What one analysis frame costs: window, transform and magnitudes at the packed real-FFT scale.
void windowedMagnitudes(benchmark::State &state)
{
    const int n = int(state.range(0));
    vellory::dsp::RealFft fft(n);
    const auto window = vellory::dsp::hannNormalised(n);
    const auto input = signal(n);
    std::vector<float> frame(static_cast<size_t>(n));
    std::vector<std::complex<float>> spectrum(size_t(fft.bins()));
    std::vector<float> magnitude(spectrum.size());
    for (auto _ : state) {
        // The windowed samples go to a separate frame. Windowing the input in place would apply
        // the window again on every iteration and shrink the signal towards zero.
        vellory::dsp::applyWindow(input, window, frame);
        fft.forward(frame, spectrum);
        vellory::dsp::packedMagnitudes(spectrum, magnitude);
        benchmark::DoNotOptimize(magnitude.data());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(realForward)->Arg(1024)->Arg(2048)->Arg(4096)->Arg(8192)->Unit(benchmark::kNanosecond);
BENCHMARK(windowedMagnitudes)->Arg(8192)->Unit(benchmark::kNanosecond);

} // namespace
