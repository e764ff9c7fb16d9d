/*
 * Checks the real FFT against a directly summed transform, against signals whose spectrum is known
 * and against its own inverse, then checks the Hann windows and how they are applied. The local
 * forward() builds a fresh RealFft for each call, and its result is the reference for the buffer
 * and thread tests. Those two compare spectra exactly, so neither alignment nor thread may change
 * a single bit. Neither direction scales its output, which leaves the division by n to whoever
 * makes a round trip. Random input comes from fixed seeds, so a failure repeats.
 */
#include "platform/dsp/fft.h"
#include "platform/dsp/window.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>

namespace vellory::dsp {
namespace {

using Spectrum = std::vector<std::complex<float>>;

// Samples lie in [-1, 1), and the same length and seed give the same samples again.
std::vector<float> randomSignal(int n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
    std::vector<float> out(static_cast<size_t>(n));
    for (float &x : out)
        x = uniform(generator);
    return out;
}

// The signal's length picks the transform size and bins() sizes the output: 1024 samples give 513
// bins, from 0 up to and including n/2.
Spectrum forward(const std::vector<float> &signal)
{
    RealFft fft(int(signal.size()));
    Spectrum out(size_t(fft.bins()));
    fft.forward(signal, out);
    return out;
}

TEST(RealFft, MatchesTheDirectTransform)
{
    // 2 has only bins 0 and 1, and 1000 is not a power of two.
    for (int n : {2, 16, 64, 1000, 1024}) {
        SCOPED_TRACE(n);
        const auto x = randomSignal(n, unsigned(n));
        const Spectrum got = forward(x);
        ASSERT_EQ(got.size(), size_t(n / 2 + 1));
        std::vector<float> magnitude(got.size());
        magnitudes(got, magnitude);
        for (int k = 0; k <= n / 2; ++k) {
            // The absolute part of the tolerance matters for bins near zero, where a relative one
            // alone would allow almost nothing.
            ASSERT_NEAR(magnitude[size_t(k)], std::abs(got[size_t(k)]), 1e-6f * std::abs(got[size_t(k)]) + 1e-6f) << k;
            // Summed in double, so rounding here stays far below that of the float result. The
            // tolerance grows with n because n terms are added: about 0.1 at 1024.
            std::complex<double> want = 0;
            for (int i = 0; i < n; ++i)
                want += double(x[size_t(i)]) * std::polar(1.0, -2.0 * std::numbers::pi * k * i / n);
            ASSERT_NEAR(got[size_t(k)].real(), want.real(), 1e-4 * n) << k;
            ASSERT_NEAR(got[size_t(k)].imag(), want.imag(), 1e-4 * n) << k;
        }
    }
}

TEST(RealFft, AnImpulseHasAFlatSpectrum)
{
    std::vector<float> impulse(512, 0.0f);
    // At index 0 the DFT factor is 1 for every bin, so each bin comes out as exactly this one
    // sample.
    impulse[0] = 1.0f;
    for (const auto &bin : forward(impulse)) {
        EXPECT_FLOAT_EQ(bin.real(), 1.0f);
        EXPECT_FLOAT_EQ(bin.imag(), 0.0f);
    }
}

struct SineCase
{
    int size;
    int bin;
};

class SineOnABin : public ::testing::TestWithParam<SineCase>
{
};

TEST_P(SineOnABin, PeaksThereAtTwiceTheDftOnThePackedScale)
{
    const auto [n, k] = GetParam();
    std::vector<float> x(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        x[size_t(i)] = float(std::sin(2.0 * std::numbers::pi * k * i / n));
    const Spectrum spectrum = forward(x);
    std::vector<float> plain(spectrum.size()), packed(spectrum.size());
    magnitudes(spectrum, plain);
    packedMagnitudes(spectrum, packed);
    EXPECT_EQ(std::max_element(packed.begin(), packed.end()) - packed.begin(), k);
    // A unit sine on bin k: |X[k]| = N/2, so the packed transform reads N.
    EXPECT_NEAR(plain[size_t(k)], n / 2.0f, 1e-3f * n);
    EXPECT_NEAR(packed[size_t(k)], float(n), 2e-3f * n);

    // Through the normalised Hann window the peak is 2 · 0.8165 · N/2 = 0.8165 · N.
    const auto window = hannNormalised(n);
    // Windows the sine in place; the packed magnitudes are then overwritten with those of the
    // windowed signal. For n = 1024 the expected peak falls from 1024 to about 836.
    for (int i = 0; i < n; ++i)
        x[size_t(i)] *= window[size_t(i)];
    packedMagnitudes(forward(x), packed);
    EXPECT_NEAR(packed[size_t(k)], 0.8165f * float(n), 2e-3f * n);
}

// Bins 0 and n/2 are left out because a sine sampled there is all zeros. Bin 1 of 1024 and bin
// 2047 of 4096 come closest: their mirror image lies two bins away, just beyond the one bin that a
// Hann window spreads to each side, so the peak keeps its height.
INSTANTIATE_TEST_SUITE_P(RealFft, SineOnABin,
                         ::testing::Values(SineCase{1024, 1}, SineCase{1024, 100}, SineCase{2048, 511},
                                           SineCase{4096, 2047}, SineCase{8192, 440}),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, hence
                             // "1024_bin100".
                             return std::to_string(info.param.size) + "_bin" + std::to_string(info.param.bin);
                         });

TEST(RealFft, InverseIsUnnormalisedSoARoundTripScalesByN)
{
    for (int n : {8, 1024, 4096, 6000}) {
        SCOPED_TRACE(n);
        const auto x = randomSignal(n, 3);
        RealFft fft(n);
        Spectrum spectrum(size_t(fft.bins()));
        fft.forward(x, spectrum);
        // Kept for comparison, since an inverse real transform may use its input as scratch space.
        const Spectrum kept = spectrum;
        std::vector<float> back(static_cast<size_t>(n));
        fft.inverse(spectrum, back);
        EXPECT_EQ(spectrum, kept); // the input spectrum is left alone
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR(back[size_t(i)] / float(n), x[size_t(i)], 1e-5f) << i;
    }
}

TEST(RealFft, UnalignedAndOverlappingBuffersGiveTheSameResult)
{
    const int n = 1024;
    const auto x = randomSignal(n, 5);
    const Spectrum expected = forward(x);
    RealFft fft(n);

    // One spare element lets the data start four bytes into the allocation, off any wider
    // alignment. The complex output below starts eight bytes in.
    std::vector<float> shifted(size_t(n) + 1);
    std::copy(x.begin(), x.end(), shifted.begin() + 1);
    std::vector<std::complex<float>> out(size_t(fft.bins()) + 1);
    fft.forward(std::span(shifted).subspan(1), std::span(out).subspan(1));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin() + 1));

    std::vector<float> back(size_t(n) + 1);
    fft.inverse(expected, std::span(back).subspan(1));
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(back[size_t(i) + 1] / float(n), x[size_t(i)], 1e-5f);
}

TEST(RealFft, PlansAreSharedSafelyAcrossThreads)
{
    // Many threads make their own transforms of the same sizes at once and must all agree
    // with a transform made alone.
    const std::vector<int> sizes = {512, 2048, 4096, 8192, 1536};
    std::vector<std::vector<float>> inputs;
    std::vector<Spectrum> expected;
    for (int n : sizes) {
        inputs.push_back(randomSignal(n, unsigned(n) + 1));
        expected.push_back(forward(inputs.back()));
    }
    // Threads only count their mismatches, and the test asserts once they are joined. The inputs
    // and expected spectra are complete before the first thread starts and are only read after
    // that.
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Each thread starts one size further on, so different sizes run side by side,
                // while eight threads over five sizes also make some threads share one. In 20
                // rounds a thread runs each size four times.
                const size_t which = size_t(t + round) % sizes.size();
                RealFft fft(sizes[which]);
                Spectrum out(size_t(fft.bins()));
                fft.forward(inputs[which], out);
                if (out != expected[which])
                    ++mismatches;
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(Windows, HannFormsMatchTheirDefinitions)
{
    struct Case
    {
        const char *name;
        std::vector<float> (*make)(int);
        double scale; // w[i] = scale · (1 − cos(2πi/n))
    } cases[] = {{"periodic", hannPeriodic, 0.5}, {"normalised", hannNormalised, 0.8165}};
    for (const Case &c : cases) {
        for (int n : {4, 1024, 4096, 8192}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            const auto w = c.make(n);
            ASSERT_EQ(w.size(), size_t(n));
            EXPECT_EQ(w[0], 0.0f);
            // The peak is where the cosine is -1: 1.0 for the periodic form and 1.633 for the
            // normalised one.
            EXPECT_FLOAT_EQ(w[size_t(n / 2)], float(2 * c.scale));
            // Starts at 1 because w[0] has no partner: its mirror would be w[n], outside the
            // window. For n = 4 the periodic form is 0, 0.5, 1, 0.5.
            for (int i = 1; i < n; ++i) {
                ASSERT_FLOAT_EQ(w[size_t(i)], float(c.scale * (1 - std::cos(2 * std::numbers::pi * i / n))));
                ASSERT_EQ(w[size_t(i)], w[size_t(n - i)]) << "periodic: symmetric about n/2";
            }
        }
    }
    EXPECT_TRUE(hannPeriodic(0).empty());
}

TEST(Windows, ApplyingAWindowMultipliesEverySampleInPlaceOrNot)
{
    // 1, 7 and 1027 are not multiples of 4 or 8, so a loop taking several samples at a time has a
    // remainder to handle.
    for (int n : {1, 7, 1024, 1027}) {
        SCOPED_TRACE(n);
        const auto frame = randomSignal(n, 9);
        const auto window = hannNormalised(n);
        std::vector<float> out(static_cast<size_t>(n)), inPlace = frame;
        applyWindow(frame, window, out);
        // The same vector is input and output, so no sample may be read again after its product is
        // written.
        applyWindow(inPlace, window, inPlace);
        for (size_t i = 0; i < size_t(n); ++i) {
            ASSERT_EQ(out[i], frame[i] * window[i]) << i;
            ASSERT_EQ(inPlace[i], out[i]) << i;
        }
    }
}

} // namespace
} // namespace vellory::dsp
