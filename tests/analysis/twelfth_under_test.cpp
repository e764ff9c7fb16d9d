#include "analysis/stems/twelfth_under.h"
#include "analysis/stems/window_dsp.h"
#include "window_power.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// One source of a test window: harmonics of `hz` falling 6 dB an octave from `levelDb`, the
// fundamental `fundamentalDb` and the third harmonic `thirdDb` against that, and the harmonics from
// the second on `upperDb` (an electric piano's held note is mostly its fundamental).
struct Source
{
    double hz;
    double levelDb = 0;
    double fundamentalDb = 0;
    double thirdDb = 0;
    double upperDb = 0;
};

std::vector<float> windowPowerOf(std::initializer_list<Source> sources)
{
    std::vector<float> window(size_t(WindowDSP::length));
    for (size_t i = 0; i < window.size(); ++i) {
        const double t = double(i) / 44100;
        double v = 0;
        for (const Source &s : sources)
            for (int h = 1; h * s.hz < 4000; ++h) {
                const double db = s.levelDb + (h == 1 ? s.fundamentalDb : s.upperDb) + (h == 3 ? s.thirdDb : 0);
                v += std::pow(10.0, db / 20) * std::sin(2 * M_PI * h * s.hz * t) / h;
            }
        window[i] = float(0.05 * v);
    }
    return test::windowPowerOf(window);
}

// Whether the partials read at 123 Hz are another source's at three times it: a voice singing at
// 370 Hz over a quiet held note a twelfth under it, not a voice at 123 Hz however its band or its
// formants shape its harmonics, nor a held note loud enough to be heard as itself.
TEST(TwelfthUnder, PartialsAtThreeTimesBelongToTheVoiceAbove)
{
    constexpr double low = 123, binHz = 44100.0 / WindowDSP::n;
    struct Case
    {
        const char *name;
        std::vector<float> power;
        bool another;
    };
    const Case cases[] = {
        {"a voice at 123 Hz", windowPowerOf({{low}}), false},
        {"a voice at 123 Hz with its fundamental 20 dB under a phone's band", windowPowerOf({{.hz = low, .fundamentalDb = -20}}), false},
        {"a voice at 123 Hz with a formant lifting its third harmonic 6 dB",
         windowPowerOf({{.hz = low, .fundamentalDb = -20, .thirdDb = 6}}), false},
        {"a voice at 369 Hz over a held note at 123 Hz 20 dB quieter",
         windowPowerOf({{369}, {.hz = low, .levelDb = -20, .upperDb = -10}}), true},
        {"a voice at 369 Hz over a held note at 123 Hz as loud as it", windowPowerOf({{369}, {.hz = low, .upperDb = -10}}), false},
    };
    const int frame = WindowDSP::frames / 2;
    for (const Case &c : cases)
        EXPECT_EQ(partialsBelongAtThreeTimes(c.power.data() + size_t(frame) * WindowDSP::bins, WindowDSP::bins, binHz, low), c.another)
            << c.name;
}

} // namespace
} // namespace vellory
