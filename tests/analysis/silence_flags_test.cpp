// Silence flags: one per whole 551-sample window, true under -45 dBFS RMS, digital silence
// at -180 dB; a file that cannot be read gives nothing.
#include "analysis/listening/silence_flags.h"

#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

TEST(SilenceFlags, EachWholeWindowIsSilentUnderMinus45dB)
{
    struct Case
    {
        const char *name;
        float level; // a steady level: its RMS
        bool silent;
    };
    const Case cases[] = {
        {"digital silence", 0.0f, true},
        {"below 1e-9", 1e-10f, true},
        {"just under -45 dB", 0.0056f, true},
        {"just over -45 dB", 0.0057f, false},
        {"loud", 0.28f, false},
    };
    for (const Case &c : cases) {
        const std::vector<bool> flags = silenceFlagsOfSamples(std::vector<float>(kSilenceWindow * 3, c.level));
        ASSERT_EQ(flags.size(), 3u) << c.name;
        EXPECT_EQ(flags[0], c.silent) << c.name;
    }
}

TEST(SilenceFlags, AShortLastWindowGivesNoFlagAndLoudWindowsStandApart)
{
    std::vector<float> samples(kSilenceWindow * 2 + 100, 0.0f);
    for (int i = kSilenceWindow; i < 2 * kSilenceWindow; ++i)
        samples[size_t(i)] = (i % 2) ? 0.3f : -0.3f;
    EXPECT_EQ(silenceFlagsOfSamples(samples), (std::vector<bool>{true, false}));
    EXPECT_TRUE(silenceFlagsOfSamples(std::vector<float>(kSilenceWindow - 1, 0.0f)).empty());
    EXPECT_FALSE(silenceFlags(QStringLiteral("/nonexistent/folder/none.m4a")).has_value());
}

} // namespace
} // namespace vellory::testing
