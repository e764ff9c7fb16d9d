#include "playback/sinc_resampler.h"

#include "platform/audio/audio_test_support.h"
#include "support/signal.h"

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <vector>

using namespace vellory;
using audio::testing::peakFrequency;

namespace {

// A tone handed over 256 frames at a time, as the stretch hands its sound.
struct ToneSupply
{
    double hz, rate;
    long next = 0;
    std::vector<float> block = std::vector<float>(256);

    static long give(void *context, float **data)
    {
        auto *self = static_cast<ToneSupply *>(context);
        for (size_t i = 0; i < self->block.size(); ++i, ++self->next)
            self->block[i] = float(0.5 * std::sin(2 * std::numbers::pi * self->hz * double(self->next) / self->rate));
        *data = self->block.data();
        return long(self->block.size());
    }
};

std::vector<float> resampled(ToneSupply &tone, SincResampler &resampler, double ratio, long frames)
{
    std::vector<float> out(static_cast<size_t>(frames));
    long done = 0;
    while (done < frames) {
        const long got = resampler.read(ratio, std::min(512L, frames - done), out.data() + done);
        EXPECT_GT(got, 0);
        done += got;
    }
    return out;
}

// The tone's share of the output: what is left once the tone is fitted away, in dB under it.
double residueDb(const std::vector<float> &x, double hz, double rate)
{
    double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double s = std::sin(2 * std::numbers::pi * hz * double(i) / rate);
        const double c = std::cos(2 * std::numbers::pi * hz * double(i) / rate);
        ss += s * s, sc += s * c, cc += c * c, xs += x[i] * s, xc += x[i] * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (xs * cc - xc * sc) / det, b = (xc * ss - xs * sc) / det;
    double tone = 0, rest = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double fit = a * std::sin(2 * std::numbers::pi * hz * double(i) / rate) +
                           b * std::cos(2 * std::numbers::pi * hz * double(i) / rate);
        tone += fit * fit;
        rest += (x[i] - fit) * (x[i] - fit);
    }
    return 10 * std::log10(rest / tone);
}

} // namespace

TEST(SincResampler, ATonePassesAtItsNewRateWithNothingElseAboveTheFloor)
{
    struct Case
    {
        const char *name;
        double inRate, hz, ratio;
    };
    const Case cases[] = {
        {"44.1 to 48 kHz", 44100, 1000, 48000.0 / 44100},
        {"44.1 kHz raised two semitones, to 48 kHz", 44100, 3000, 48000.0 / 44100 / std::pow(2.0, 2.0 / 12)},
        {"48 kHz an octave up", 48000, 440, 0.5},
        {"48 kHz an octave down", 48000, 5000, 2.0},
        {"8 kHz to 48 kHz", 8000, 1000, 6.0},
        {"96 kHz an octave up, to 48 kHz", 96000, 2000, 0.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToneSupply tone{c.hz, c.inRate};
        SincResampler resampler(1, &ToneSupply::give, &tone);
        const double outRate = c.inRate * c.ratio;
        std::vector<float> out = resampled(tone, resampler, c.ratio, long(outRate * 0.5));
        out.erase(out.begin(), out.begin() + 1024); // past the quiet before the first frame
        EXPECT_NEAR(peakFrequency(out, int(std::lround(outRate)), 0), c.hz, c.hz * 0.01);
        EXPECT_NEAR(test::rms(out), 0.5 / std::sqrt(2.0), 0.002) << "the level is kept";
        EXPECT_LT(residueDb(out, c.hz, outRate), -70) << "no images, aliases or noise";
    }
}

TEST(SincResampler, ReadsJoinWithoutAJumpWhileTheRatioMoves)
{
    ToneSupply tone{440, 48000};
    SincResampler resampler(1, &ToneSupply::give, &tone);
    std::vector<float> heard;
    // Up ten semitones a semitone a read and back, twice: the table is made again on the way
    // and the buffer moves along many times.
    for (int step = 0; step < 40; ++step) {
        const int semitones = step % 20 < 10 ? step % 20 : 20 - step % 20;
        std::vector<float> block(512);
        ASSERT_EQ(resampler.read(1.0 / std::pow(2.0, semitones / 12.0), 512, block.data()), 512);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    float most = 0;
    for (size_t i = 1024; i < heard.size(); ++i)
        most = std::max(most, std::fabs(heard[i] - heard[i - 1]));
    // A sine of 0.5 at up to 784 Hz moves at most 0.052 a sample.
    EXPECT_LT(most, 0.06f);
}

TEST(SincResampler, AfterAResetOneToOneGivesTheNextFramesSuppliedInStep)
{
    // The player counts on no delay of its own: what is held back is the stretcher's.
    ToneSupply tone{1000, 48000};
    SincResampler resampler(1, &ToneSupply::give, &tone);
    std::vector<float> junk(2048);
    resampler.read(0.7, 2048, junk.data());
    resampler.reset();
    const long first = tone.next;
    std::vector<float> out(4096);
    ASSERT_EQ(resampler.read(1.0, 4096, out.data()), 4096);
    float most = 0;
    for (size_t k = 64; k < out.size(); ++k)
        most = std::max(most, std::fabs(out[k] - float(0.5 * std::sin(2 * std::numbers::pi * 1000 * double(first + long(k)) / 48000))));
    EXPECT_LT(most, 1e-3f);
}
