// The voice's mask where an instrument's partials sit on the voice's harmonics: they stay with
// the music while the voice keeps its own.
#include "analysis/stems/voice_music_splitter.h"
#include "analysis/stems/window_dsp.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>

namespace vellory {
namespace {

constexpr double kLineRate = 44100;

// A sung line with vibrato alternating between 220 and 247 Hz every half second, and a plucked
// string at 110 Hz struck every second whose partials fall on the voice's harmonics at 220 Hz.
struct LineAndString
{
    std::vector<float> voice, string;
};

LineAndString lineOverString()
{
    LineAndString p;
    p.voice.resize(size_t(WindowDSP::length));
    p.string.resize(p.voice.size());
    double phase = 0;
    for (size_t i = 0; i < p.voice.size(); ++i) {
        const double t = double(i) / kLineRate;
        const double note = std::fmod(t, 1.0) < 0.5 ? 220 : 247;
        phase += 2 * M_PI * note * std::exp2(35.0 / 1200 * std::sin(2 * M_PI * 5.5 * t)) / kLineRate;
        const double dying = std::pow(10.0, -8.0 * std::fmod(t, 1.0) / 20);
        double v = 0, s = 0;
        for (int h = 1; h <= 6; ++h) {
            v += std::sin(h * phase) / h;
            s += std::sin(2 * M_PI * 110 * h * t) / h;
        }
        p.voice[i] = float(0.1 * v);
        p.string[i] = float(0.1 * dying * s);
    }
    return p;
}

MultiArray windowSpectrumOf(const std::vector<float> &samples)
{
    WindowDSP dsp;
    MultiArray spec({1, 4, WindowDSP::bins, WindowDSP::frames});
    dsp.forward(samples, spec);
    return spec;
}

TEST(VoiceMask, AStringsPartialsOnTheVoicesHarmonicsStayWithTheMusic)
{
    const LineAndString parts = lineOverString();
    std::vector<float> mix(parts.voice.size());
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = parts.voice[i] + parts.string[i];
    const MultiArray mixSpec = windowSpectrumOf(mix), voiceSpec = windowSpectrumOf(parts.voice), stringSpec = windowSpectrumOf(parts.string);

    VoiceMusicSplitter splitter;
    StemFeatures input;
    input.emplace(StemFeature::spec, mixSpec);
    auto output = splitter.predict(input);
    ASSERT_TRUE(output);
    const MultiArray &out = output->at(StemFeature::specOut);

    // The mask per bin is the voice stem over the mix; how much of each part it lets through.
    double voiceKept = 0, voiceAll = 0, stringKept = 0, stringAll = 0;
    for (int k = 0; k < WindowDSP::bins; ++k) {
        for (int t = 20; t < WindowDSP::frames - 20; ++t) {
            auto at = [&](const MultiArray &a, int c) { return a.floats()[a.offset({0, c, k, t})]; };
            const std::complex<double> x(at(mixSpec, 0), at(mixSpec, 1));
            if (std::norm(x) <= 1e-12)
                continue;
            const std::complex<double> v(out.floats()[out.offset({0, 0, 0, k, t})], out.floats()[out.offset({0, 0, 1, k, t})]);
            const double m = (v / x).real();
            const double voice = std::norm(std::complex<double>(at(voiceSpec, 0), at(voiceSpec, 1)));
            const double string = std::norm(std::complex<double>(at(stringSpec, 0), at(stringSpec, 1)));
            voiceKept += m * m * voice;
            voiceAll += voice;
            stringKept += m * m * string;
            stringAll += string;
        }
    }
    EXPECT_GT(voiceKept / voiceAll, 0.8) << "the voice keeps its harmonics";
    EXPECT_LT(stringKept / stringAll, 0.25) << "the string's partials stay with the music";
}

} // namespace
} // namespace vellory
