#include "analysis/stems/biquad.h"
#include "analysis/stems/window_dsp.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <random>

namespace vellory {
namespace {

// A tone and noise; the noise is averaged over pairs of samples, so nothing sits at the highest
// frequency, whose bin the model's spectrum leaves out.
std::vector<float> noiseWindow(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    std::vector<float> w(size_t(WindowDSP::length));
    float previous = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        const float n = noise(rng);
        w[i] = 0.3f * float(std::sin(2 * std::numbers::pi * 440.0 * double(i) / 44100)) + 0.1f * (n + previous);
        previous = n;
    }
    return w;
}

// Error energy relative to the reference's, in dB.
double errorDb(std::span<const float> got, std::span<const float> want)
{
    double err = 0, ref = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        err += double(got[i] - want[i]) * (got[i] - want[i]);
        ref += double(want[i]) * want[i];
    }
    return 10 * std::log10(std::max(err, 1e-30) / ref);
}

// A "spec_out" whose two sources hold the spectrum split by `share` (voice) and 1 − share.
MultiArray specOutFrom(const MultiArray &spec, float share, MultiArray::Type type = MultiArray::Type::Float32)
{
    MultiArray out({1, 2, 4, WindowDSP::bins, WindowDSP::frames}, type);
    const qsizetype plane = qsizetype(4) * WindowDSP::bins * WindowDSP::frames;
    for (qsizetype i = 0; i < plane; ++i) {
        const float v = spec.floats()[i];
        if (type == MultiArray::Type::Float32) {
            out.floats()[i] = v * share;
            out.floats()[plane + i] = v * (1 - share);
        } else {
            out.halves()[i] = floatToHalf(v * share);
            out.halves()[plane + i] = floatToHalf(v * (1 - share));
        }
    }
    return out;
}

TEST(ReflectPad, MirrorsWithoutRepeatingTheEdges)
{
    const std::vector<float> x = {1, 2, 3, 4};
    EXPECT_EQ(reflectPad(x, 2, 2), (std::vector<float>{3, 2, 1, 2, 3, 4, 3, 2}));
    EXPECT_EQ(reflectPad(x, 0, 3), (std::vector<float>{1, 2, 3, 4, 3, 2, 1}));
}

TEST(WindowDSP, SilenceStaysSilentBothWays)
{
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    spec.floats()[123] = 7; // forward must overwrite everything
    dsp.forward(std::vector<float>(size_t(WindowDSP::length), 0.0f), spec);
    for (qsizetype i = 0; i < spec.span(); ++i)
        ASSERT_EQ(spec.floats()[i], 0.0f) << i;
    MultiArray zeros({1, 2, 4, WindowDSP::bins, WindowDSP::frames});
    for (const WindowEnds ends : {WindowEnds::asTrained, WindowEnds::whole}) {
        const std::vector<float> back = dsp.inverse(zeros, 0, ends);
        ASSERT_EQ(qsizetype(back.size()), WindowDSP::length);
        for (float v : back)
            ASSERT_EQ(v, 0.0f);
    }
}

TEST(WindowDSP, ForwardScalingIsTheWindowedTransformOverSixtyFour)
{
    // A cosine exactly on bin 100: |S[100]| = (1/64) × the Hann-weighted sum = (1/64) × 4096/4 × A.
    std::vector<float> w(size_t(WindowDSP::length));
    const double f = 100.0 * 44100 / 4096;
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = float(0.5 * std::cos(2 * std::numbers::pi * f * double(i) / 44100));
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(w, spec);
    const int t = 100;
    const double re = spec.floats()[spec.offset({0, 0, 100, t})];
    const double im = spec.floats()[spec.offset({0, 1, 100, t})];
    EXPECT_NEAR(std::hypot(re, im), 0.5 * 1024 / 64, 0.05);
    EXPECT_EQ(spec.floats()[spec.offset({0, 2, 100, t})], float(re)) << "right channel is the same";
    EXPECT_EQ(spec.floats()[spec.offset({0, 3, 100, t})], float(im));
    EXPECT_EQ(spec.floats()[spec.offset({0, 1, 0, t})], 0.0f) << "no imaginary part at bin 0";
}

// As trained, the normaliser also counts the four frames at the ends that are never made, as the
// stem model's own inverse does: an unchanged spectrum gives back the window inside and its ends
// scaled down. Whole, it gives back the window, ends included.
TEST(WindowDSP, AnUnchangedSpectrumGivesBackTheWindowItsEndsAsAsked)
{
    const std::vector<float> w = noiseWindow(3);
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(w, spec);
    const MultiArray out = specOutFrom(spec, 1.0f);
    constexpr size_t head = 1536, tail = 1452; // as far as the frames never made reach
    const size_t inside = w.size() - head - tail;

    const std::vector<float> whole = dsp.inverse(out, 0, WindowEnds::whole);
    EXPECT_LT(errorDb(whole, w), -60);
    EXPECT_LT(errorDb(std::span(whole).first(head), std::span(w).first(head)), -60);
    EXPECT_LT(errorDb(std::span(whole).last(tail), std::span(w).last(tail)), -60);

    const std::vector<float> trained = dsp.inverse(out, 0, WindowEnds::asTrained);
    EXPECT_LT(errorDb(std::span(trained).subspan(head, inside), std::span(w).subspan(head, inside)), -60);
    // The made frames' share of the window sum: hann² at 1536 and 512 against 1.5 at the first
    // sample, hann² at 3499 and 2475 at the last.
    EXPECT_NEAR(trained.front(), 0.5 * w.front(), 1e-4);
    EXPECT_NEAR(trained.back(), 0.56129 * w.back(), 1e-4);
    // Scaled down through the first 1536 samples: about 14 dB of difference, not 60.
    EXPECT_GT(errorDb(std::span(trained).first(head), std::span(w).first(head)), -20);
    EXPECT_GT(errorDb(std::span(trained).last(tail), std::span(w).last(tail)), -20);
}

TEST(WindowDSP, TwoSourcesAndTheWaveBranchAddBackInEveryLayout)
{
    const std::vector<float> w = noiseWindow(5);
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(w, spec);
    struct Case
    {
        const char *name;
        MultiArray::Type type;
        double bound; // dB
    };
    for (const Case &c : {Case{"32-bit", MultiArray::Type::Float32, -60}, Case{"16-bit", MultiArray::Type::Float16, -45}}) {
        const MultiArray out = specOutFrom(spec, 0.3f, c.type);
        std::vector<float> voice = dsp.inverse(out, 0, WindowEnds::whole);
        std::vector<float> music = dsp.inverse(out, 1, WindowEnds::whole);
        // The wave branch adds the mean of its two channels; put a small offset in.
        MultiArray wave({1, 2, 2, WindowDSP::length}, c.type);
        for (qsizetype i = 0; i < WindowDSP::length; ++i) {
            const qsizetype at = wave.offset({0, 0, 0, i}), other = wave.offset({0, 0, 1, i});
            if (c.type == MultiArray::Type::Float32) {
                wave.floats()[at] = 0.01f;
                wave.floats()[other] = -0.01f + 0.002f;
            } else {
                wave.halves()[at] = floatToHalf(0.01f);
                wave.halves()[other] = floatToHalf(-0.01f + 0.002f);
            }
        }
        WindowDSP::addWave(wave, 0, voice);
        std::vector<float> sum(voice.size());
        for (size_t i = 0; i < sum.size(); ++i)
            sum[i] = voice[i] + music[i] - 0.001f;
        EXPECT_LT(errorDb(sum, w), c.bound) << c.name;
    }
}

TEST(WindowDSP, OutputsAreReadThroughTheirStrides)
{
    const std::vector<float> w = noiseWindow(7);
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(w, spec);
    // Frames slowest, bins fastest, sources interleaved: nothing like the contiguous layout.
    const std::vector<qsizetype> shape = {1, 2, 4, WindowDSP::bins, WindowDSP::frames};
    const std::vector<qsizetype> strides = {0, 1, 2, 8, 8 * WindowDSP::bins};
    MultiArray out(shape, strides, MultiArray::Type::Float32);
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < WindowDSP::bins; ++k)
            for (int t = 0; t < WindowDSP::frames; ++t)
                out.floats()[out.offset({0, 1, c, k, t})] = spec.floats()[spec.offset({0, c, k, t})];
    EXPECT_LT(errorDb(dsp.inverse(out, 1, WindowEnds::whole), w), -60);
    for (float v : dsp.inverse(out, 0, WindowEnds::whole))
        ASSERT_EQ(v, 0.0f);
}

TEST(Biquad, HighPassTakesAwayAConstantOffset)
{
    std::vector<float> ones(44100, 1.0f);
    Biquad f = Biquad::stemHighPass();
    f.process(ones);
    EXPECT_LT(std::fabs(ones.back()), 1e-4);
}

TEST(Biquad, TheDesignGivesTheSplitsCoefficients)
{
    const Biquad designed = Biquad::highPass(80, 0.7071, 44100);
    const Biquad fixed = Biquad::stemHighPass();
    EXPECT_NEAR(designed.b0, fixed.b0, 1e-9);
    EXPECT_NEAR(designed.b1, fixed.b1, 1e-9);
    EXPECT_NEAR(designed.a1, fixed.a1, 1e-9);
    EXPECT_NEAR(designed.a2, fixed.a2, 1e-9);
}

TEST(Biquad, BuffersOfAnySizeFilterAsOneSignal)
{
    const std::vector<float> signal = noiseWindow(9);
    std::vector<float> whole(signal.begin(), signal.begin() + 20000);
    Biquad once = Biquad::stemHighPass();
    once.process(whole);
    for (size_t chunk : {1u, 7u, 441u, 4096u}) {
        std::vector<float> pieces(signal.begin(), signal.begin() + 20000);
        Biquad f = Biquad::stemHighPass();
        for (size_t at = 0; at < pieces.size(); at += chunk)
            f.process(std::span(pieces).subspan(at, std::min(chunk, pieces.size() - at)));
        EXPECT_EQ(pieces, whole) << chunk;
    }
}

} // namespace
} // namespace vellory
