/*
 * Checks how miniWaveShape() turns levels, a duration and a stretch of it into bar rectangles,
 * using plain numbers and no window. One test traces the peak of each bar over a rising ramp, the
 * other covers missing levels, odd stretches, very narrow widths and silence.
 */
#include "ui/snippets/mini_wave.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Level i is i / n, so the last level of a run is its peak: ramp(100) ends at 0.99.
std::vector<float> ramp(int n)
{
    std::vector<float> levels(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        levels[size_t(i)] = float(i) / float(n);
    return levels;
}

TEST(MiniWave, ColumnsTakeThePeakOfTheirOwnLevels)
{
    // 2000 levels over 100 s, 10 s to 20 s drawn 30 wide: column i covers levels 200 + 20i to
    // 219 + 20i, so on a rising ramp its peak is level 219 + 20i.
    const std::vector<float> levels = ramp(2000);
    const MiniWaveShape shape = miniWaveShape(levels, 100, 10, 20, 30, 40, 1);
    ASSERT_FALSE(shape.placeholder);
    ASSERT_EQ(shape.bars.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Bar 0 peaks at level 219, which is 0.1095, and so is 4.38 high, above the least height
        // of 2.
        const double h = std::max(2.0, levels[size_t(219 + 20 * i)] * 40.0);
        EXPECT_DOUBLE_EQ(shape.bars[size_t(i)].height(), h);
        EXPECT_DOUBLE_EQ(shape.bars[size_t(i)].x(), 3.0 * i);
        EXPECT_DOUBLE_EQ(shape.bars[size_t(i)].width(), 2.0);
        EXPECT_DOUBLE_EQ(shape.bars[size_t(i)].center().y(), 20.0) << "centred";
    }
}

TEST(MiniWave, EdgeCases)
{
    struct Case
    {
        const char *name;
        std::vector<float> levels;
        double duration, from, to, width;
        bool placeholder;
        size_t bars;
    };
    // From 5 s to 15 s over 30 wide gives ten columns of 1 s. The sound ends at 10 s, so five get
    // a bar.
    const Case cases[] = {
        {"no levels yet", {}, 10, 0, 10, 60, true, 1},
        {"a duration of 0", {0.5f, 0.5f}, 0, 0, 10, 60, true, 1},
        {"narrower than two columns: one bar", ramp(100), 10, 0, 10, 5, false, 1},
        {"a stretch past the end leaves the later columns empty", ramp(100), 10, 5, 15, 30, false, 5},
        {"a stretch of no length: one level in every column", ramp(100), 10, 4, 4, 30, false, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MiniWaveShape shape = miniWaveShape(c.levels, c.duration, c.from, c.to, c.width, 30, 1);
        EXPECT_EQ(shape.placeholder, c.placeholder);
        EXPECT_EQ(shape.bars.size(), c.bars);
    }
    const MiniWaveShape line = miniWaveShape({}, 10, 0, 10, 60, 30, 2);
    // At scale 2 the line is 4 thick: centred at 15, it runs from 13 to 17.
    EXPECT_EQ(line.bars.front(), QRectF(0, 13, 60, 4)) << "a flat line across the width at mid-height";
    const MiniWaveShape one = miniWaveShape(ramp(100), 10, 0, 10, 5, 30, 1);
    EXPECT_NEAR(one.bars.front().height(), 0.99 * 30, 1e-5) << "the one bar's peak covers the whole stretch";
    const MiniWaveShape silent = miniWaveShape(std::vector<float>(10, 0.0f), 10, 0, 10, 30, 30, 1);
    for (const QRectF &bar : silent.bars)
        EXPECT_DOUBLE_EQ(bar.height(), 2.0) << "a level of 0 still shows";
}

} // namespace
} // namespace vellory
