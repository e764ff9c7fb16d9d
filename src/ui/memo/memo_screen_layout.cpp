/*
 * Splits a screen's height between a fixed share, the lower row and the wave, and its width
 * between the tab box and the right column, with plain sums of minimums and caps. The row is
 * settled first and the wave takes what is left.
 */
#include "ui/memo/memo_screen_layout.h"

#include <algorithm>
#include <cmath>

namespace vellory {

double memoTabsHeight(double content, double height, double scale)
{
    // Content of 100 on a height of 644 at scale 1 gives 154: 100 plus 54, under the cap of 257.
    return std::min(std::max(134 * scale, std::floor(0.4 * height)), std::max(content, 80 * scale) + 54 * scale);
}

double memoTimelineHeight(double wave, double scale) { return wave + 64 * scale; }

double memoScreenFixedHeight(double scale) { return (16 + 14 + 50 + 46 + 26) * scale + memoTimelineHeight(0, scale); }

MemoScreenSplit memoScreenSplit(double height, double tabs, double scale)
{
    const double fixed = memoScreenFixedHeight(scale);
    // At 644 the row gets min(372, 300) = 300 and the wave the remaining 128; below 544 the floors
    // of 272 and 56 win and the sum exceeds the height.
    const double row = std::min(std::max(height - fixed - 56 * scale, 272 * scale), std::max(tabs, 300 * scale));
    const double wave = std::min(std::max(height - fixed - row, 56 * scale), std::max(std::floor(0.45 * height), 300 * scale));
    return {wave, row};
}

MemoScreenWidths memoScreenWidths(double width, double scale)
{
    MemoScreenWidths widths;
    widths.content = std::max(200 * scale, width - 2 * 32 * scale);
    // A width of 1000 leaves 936 of content: 383 right, 24 between, 529 for the tabs.
    widths.right = std::min(520 * scale, std::floor((widths.content - 24 * scale) * 0.42));
    widths.tabs = widths.content - 24 * scale - widths.right;
    return widths;
}

bool memoScreenLayoutExamplesHold(double scale)
{
    if (scale != 1)
        return true;
    const auto tabs = [](double c, double h) { return memoTabsHeight(c, h, 1); };
    const auto split = [](double h, double t) { return memoScreenSplit(h, t, 1); };
    const double fixed = memoScreenFixedHeight(1);
    if (fixed != 216 || tabs(0, 644) != 134 || tabs(100, 644) != 154 || tabs(2000, 644) != 257 || tabs(2000, 1000) != 400)
        return false;
    auto s = split(644, tabs(0, 644));
    if (s.row != 300 || s.wave < 110 || s.wave + fixed + s.row > 644)
        return false;
    s = split(584, tabs(0, 584));
    if (s.row < 272 || s.wave < 56 || s.wave + fixed + s.row > 584)
        return false;
    s = split(552, tabs(0, 552));
    if (s.row < 272 || s.wave != 56 || s.wave + fixed + s.row > 552)
        return false;
    s = split(1000, tabs(0, 1000));
    if (s.wave != 450 || s.row != 300 || fixed + 450 + s.row > 1000)
        return false;
    s = split(1000, tabs(2000, 1000));
    return s.row == 400 && s.wave + fixed + 400 == 1000;
}

} // namespace vellory
