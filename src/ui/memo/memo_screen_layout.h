#pragma once
// The memo screen's height rule and widths: pure functions of the height, the tab box's
// content height and the interface scale. All lengths in points.
#include <utility>

namespace vellory {

struct MemoScreenSplit
{
    double wave = 0; // the waveform's own height
    double row = 0;  // the lower row (tab box and study controls)
};

struct MemoScreenWidths
{
    double content = 0;
    double tabs = 0;
    double right = 0;
};

// The tab box's height for a content of `content` points on a screen `height` tall.
double memoTabsHeight(double content, double height, double scale);
// Everything but the wave and the lower row: paddings, header, play row, gaps and the
// timeline's strips.
double memoScreenFixedHeight(double scale);
// The timeline's full height for a wave of `wave` points.
double memoTimelineHeight(double wave, double scale);
MemoScreenSplit memoScreenSplit(double height, double tabs, double scale);
MemoScreenWidths memoScreenWidths(double width, double scale);

// The layout's own sums ("memo screen layout examples"): true unchecked at any scale but 1.
bool memoScreenLayoutExamplesHold(double scale);

} // namespace vellory
