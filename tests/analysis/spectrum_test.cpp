#include "analysis/features/spectrum.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using vellory::Spectrum;

namespace {

std::vector<float> sine(int size, double bin, double amplitude = 1.0, double dc = 0.0)
{
    std::vector<float> frame(size);
    for (int n = 0; n < size; ++n)
        frame[n] = static_cast<float>(dc + amplitude * std::sin(2 * M_PI * bin * n / size));
    return frame;
}

std::vector<float> magnitudes(Spectrum &s, const std::vector<float> &frame)
{
    std::vector<float> out(s.size() / 2, -1.0f);
    s.magnitudes(frame.data(), out.data());
    return out;
}

} // namespace

TEST(Spectrum, SizesGiveHalfAsManyMagnitudesAndTheirLog2)
{
    for (int size : {1024, 8192}) {
        Spectrum s(size);
        EXPECT_EQ(s.log2n(), unsigned(std::lround(std::log2(size))));
        const auto out = magnitudes(s, std::vector<float>(size, 0.0f));
        EXPECT_EQ(out.size(), std::size_t(size / 2));
        for (float v : out)
            EXPECT_EQ(v, 0.0f) << "silence gives all-zero magnitudes";
    }
}

TEST(Spectrum, WindowIsTheNormalisedHann)
{
    Spectrum s(1024);
    const auto &w = s.window();
    ASSERT_EQ(w.size(), 1024u);
    EXPECT_FLOAT_EQ(w[0], 0.0f);
    EXPECT_NEAR(w[512], 2 * 0.8165, 1e-6);
    EXPECT_NEAR(w[256], 0.8165, 1e-6);
}

// Each magnitude is 2·|DFT| of the windowed frame, with DC and Nyquist dropped.
TEST(Spectrum, MagnitudesAreTwiceTheDftOfTheWindowedFrame)
{
    const int size = 1024;
    Spectrum s(size);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    std::vector<float> frame(size);
    for (float &v : frame)
        v = u(rng);
    const auto out = magnitudes(s, frame);
    EXPECT_EQ(out[0], 0.0f);
    for (int k : {1, 2, 37, 255, 256, 511}) {
        std::complex<double> X = 0;
        for (int n = 0; n < size; ++n)
            X += double(frame[n]) * 0.8165 * (1 - std::cos(2 * M_PI * n / size)) * std::polar(1.0, -2 * M_PI * k * n / size);
        EXPECT_NEAR(out[k], 2 * std::abs(X), 1e-3 * (1 + 2 * std::abs(X))) << "bin " << k;
    }
}

TEST(Spectrum, FullScaleSineOnABinPeaksThereAndDcIsDropped)
{
    struct Case
    {
        int size;
        int bin;
        double dc;
    };
    const Case cases[] = {{1024, 1, 0}, {1024, 40, 0}, {8192, 300, 0}, {8192, 300, 5.0}, {1024, 100, -3.0}};
    for (const Case &c : cases) {
        Spectrum s(c.size);
        const auto out = magnitudes(s, sine(c.size, c.bin, 1.0, c.dc));
        // A DC offset leaks into bin 1 through the window, but never into out[0].
        const auto peak = std::max_element(out.begin() + 2, out.end()) - out.begin();
        EXPECT_EQ(peak, std::max(c.bin, 2)) << c.size << " bin " << c.bin << " dc " << c.dc;
        // window mean 0.8165 · N/2 for the sine, doubled by the packed FFT
        EXPECT_NEAR(out[c.bin], 0.8165 * c.size, 1e-3 * c.size);
        EXPECT_EQ(out[0], 0.0f);
    }
}

// A sine on the Nyquist frequency samples as zeros, so the tone here is the alternating
// cosine: its packed Nyquist value must not reach out[0], and the window spreads it into the
// top bin alone.
TEST(Spectrum, NyquistToneLeavesNoTrace)
{
    const int size = 1024;
    Spectrum s(size);
    std::vector<float> frame(size);
    for (int n = 0; n < size; ++n)
        frame[n] = n % 2 == 0 ? 1.0f : -1.0f;
    const auto out = magnitudes(s, frame);
    EXPECT_EQ(out[0], 0.0f);
    for (int k = 1; k < size / 2 - 1; ++k)
        EXPECT_LT(out[k], 1e-2f) << "bin " << k;
}
