#include "analysis/stems/twelfth_under.h"
#include "analysis/stems/window_dsp.h"
#include "harmonic_tones.h"

#include <gtest/gtest.h>
#include <vector>

namespace vellory {
namespace {

// Its tones keep their pitch: the voice at 369 Hz shares its bins with the held note's third
// harmonic, and a drift would change how the two beat in the one frame read. The held note's
// harmonics over its fundamental are `upperDb` down: an electric piano's is mostly its fundamental.
using test::powerOfSteadyTones;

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
        {"a voice at 123 Hz", powerOfSteadyTones({{low}}), false},
        {"a voice at 123 Hz with its fundamental 20 dB under a phone's band",
         powerOfSteadyTones({{.hz = low, .fundamentalDb = -20}}), false},
        {"a voice at 123 Hz with a formant lifting its third harmonic 6 dB",
         powerOfSteadyTones({{.hz = low, .fundamentalDb = -20, .thirdDb = 6}}), false},
        {"a voice at 369 Hz over a held note at 123 Hz 20 dB quieter",
         powerOfSteadyTones({{369}, {.hz = low, .levelDb = -20, .upperDb = -10}}), true},
        {"a voice at 369 Hz over a held note at 123 Hz as loud as it", powerOfSteadyTones({{369}, {.hz = low, .upperDb = -10}}), false},
    };
    const int frame = WindowDSP::frames / 2;
    for (const Case &c : cases)
        EXPECT_EQ(partialsBelongAtThreeTimes(c.power.data() + size_t(frame) * WindowDSP::bins, WindowDSP::bins, binHz, low), c.another)
            << c.name;
}

} // namespace
} // namespace vellory
