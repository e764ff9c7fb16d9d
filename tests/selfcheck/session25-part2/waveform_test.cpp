// The waveform check's pieces: which memo it takes, the bars of a view from peaks or the small
// waveform, the shape values of 6-pixel bar columns, the shape difference's slack and its -1,
// and pictures of real bars compared in shape at a playhead.
#include "library/memo.h"
#include "playback/peaks.h"
#include "selfcheck/session25-part2/waveform_check.h"
#include "support/memos.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace vellory::testing {
namespace {

Memo waveLengthMemo(const char *id, std::optional<double> seconds)
{
    Memo memo;
    memo.id = QString::fromLatin1(id);
    memo.duration = seconds;
    return memo;
}

TEST(Session25Waveform, TheLongestMemoOverTwentySecondsTheNewestAmongEquals)
{
    const struct
    {
        QList<Memo> memos; // newest first
        const char *taken; // nullptr: none
    } cases[] = {
        {{waveLengthMemo("a", 20.0)}, nullptr},
        {{waveLengthMemo("a", 20.1)}, "a"},
        {{waveLengthMemo("a", std::nullopt), waveLengthMemo("b", 12)}, nullptr},
        {{waveLengthMemo("new", 40), waveLengthMemo("old", 40), waveLengthMemo("short", 30)}, "new"},
        {{waveLengthMemo("a", 25), waveLengthMemo("b", 90)}, "b"},
    };
    for (const auto &c : cases) {
        const std::optional<Memo> taken = longestMemoOver20Seconds(c.memos);
        EXPECT_EQ(taken ? taken->id : QString(), QString::fromLatin1(c.taken ? c.taken : ""));
    }
}

TEST(Session25Waveform, BarsComeFromThePeaksElseTheSmallWaveformElseNone)
{
    // 966 samples over 96.6 s: two samples a bar in Fit, the second of each pair the louder.
    std::vector<float> wave(966);
    for (size_t i = 0; i < wave.size(); ++i)
        wave[i] = float(i % 2 ? 0.5 : 0.25) * float(1 + i / 483);
    const std::vector<float> fit = waveViewBars(nullptr, &wave, 96.6, 0, 96.6);
    ASSERT_EQ(fit.size(), size_t(kWaveBarCount));
    EXPECT_FLOAT_EQ(fit[0], 0.5f);
    EXPECT_FLOAT_EQ(fit[482], 1.0f);
    // A view past the waveform's end gives zero bars, never a read beyond it.
    const std::vector<float> past = waveViewBars(nullptr, &wave, 96.6, 200, 5);
    ASSERT_EQ(past.size(), size_t(kWaveBarCount));
    EXPECT_EQ(*std::max_element(past.begin(), past.end()), 0.0f);
    EXPECT_TRUE(waveViewBars(nullptr, nullptr, 96.6, 0, 96.6).empty());
    EXPECT_TRUE(waveViewBars(nullptr, &wave, 0, 0, 5).empty()) << "no length, no bars";

    const Peaks peaks = makePeakLevels(std::vector<float>(20000, 0.5f), 100);
    EXPECT_EQ(waveViewBars(&peaks, &wave, 96.6, 0, 96.6).size(), size_t(kWaveBarCount)) << "peaks come first";
}

TEST(Session25Waveform, ShapeValuesDivideEachBarColumnByItsOpacity)
{
    // Two rows of 14 pixels: columns 0-5 are bar 0 (x 0), 6-11 bar 1 (x 3), 12-13 bar 2 (x 6).
    const std::vector<float> alphas(28, 0.35f);
    const struct
    {
        double playhead;
        int playedColumns;
    } cases[] = {{-1, 0}, {0, 0}, {0.1, 6}, {3, 6}, {3.5, 12}, {6.01, 14}};
    for (const auto &c : cases) {
        const std::vector<float> shapes = shapeValues(alphas, 14, c.playhead);
        for (int k = 0; k < 28; ++k) {
            const bool played = k % 14 < c.playedColumns;
            EXPECT_FLOAT_EQ(shapes[k], played ? 0.35f : 1.0f) << "playhead " << c.playhead << " pixel " << k;
        }
    }
}

TEST(Session25Waveform, TheShapeDifferenceCountsPastItsSlackAndRefusesUnequalLists)
{
    const float slack = 0.016806724f;
    const struct
    {
        std::vector<float> a, b;
        int difference;
    } cases[] = {
        {{0, 0.5f, 1}, {0, 0.5f, 1}, 0},
        {{0, 0.5f}, {slack, 0.5f - slack}, 0},
        {{0, 0.5f}, {0.0169f, 0.4f}, 2},
        {{0, 1}, {0, 1, 0}, -1},
        {{}, {}, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(shapeDifference(c.a, c.b), c.difference);
}

TEST(Session25Waveform, PlayedAndUnplayedBarsDrawTheSameShapes)
{
    std::vector<float> bars(kWaveBarCount);
    for (int i = 0; i < kWaveBarCount; ++i)
        bars[i] = float((i * 37) % 100) / 100.0f;
    const WaveInks inks{QColor(230, 80, 40), QColor(14, 20, 48)};
    const QImage still = renderWavePicture(bars, -1, false, 1.0, inks);
    ASSERT_EQ(still.size(), QSize(2900, 580));
    const std::vector<float> s0 = shapeValues(alphaValues(still), still.width(), -1);
    EXPECT_GT(std::count_if(s0.begin(), s0.end(), [](float v) { return v > 0.5f; }), 1000);
    for (const double playhead : {1450.0 / 21, 700.0, 1449.0}) {
        const QImage now = renderWavePicture(bars, playhead, false, 1.0, inks);
        EXPECT_EQ(shapeDifference(s0, shapeValues(alphaValues(now), now.width(), playhead)), 0) << playhead;
    }
    // Drawn with its opacity left out, a played bar is caught as a different shape.
    const QImage wrong = renderWavePicture(bars, 700, false, 1.0, inks);
    EXPECT_GT(shapeDifference(s0, shapeValues(alphaValues(wrong), wrong.width(), -1)), 0);
}

} // namespace
} // namespace vellory::testing
