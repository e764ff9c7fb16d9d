// The L key's loop: chapter, sung line or a default stretch, kept inside the memo.
#include "study/loop_rule.h"

#include <gtest/gtest.h>

namespace vellory {
namespace {

// Builds a line of two words, each 0.3 s long, so only the outer times matter: lineAt(10, 12) has
// words at 10 to 10.3 and 11.7 to 12.
HeardLine lineAt(double firstStart, double lastEnd)
{
    return HeardLine{{HeardWord{QStringLiteral("la"), firstStart, firstStart + 0.3, 0.9},
                      HeardWord{QStringLiteral("la"), lastEnd - 0.3, lastEnd, 0.9}}};
}

TEST(LoopRule, ChapterThenSungLineThenEightSeconds)
{
    const QList<Chapter> chapters{{0, QStringLiteral("A"), {}}, {30, QStringLiteral("B"), {}}, {75, QStringLiteral("C"), {}}};
    // The last chapter starts 0.3 s before the end of a 120 s memo, too late for both the end
    // margin and the shortest loop.
    const QList<Chapter> lateLast{{0, QStringLiteral("A"), {}}, {119.7, QStringLiteral("B"), {}}};
    const QList<HeardLine> lines{lineAt(10, 12), lineAt(14, 17), lineAt(20, 23)};
    const QList<HeardLine> wordless{HeardLine{}};
    struct Case
    {
        const char *name;
        double now;
        std::optional<double> duration;
        QList<Chapter> chapters;
        QList<HeardLine> lines;
        TimeRange loop;
    };
    // A chapter wins over a line. Loops stop 0.05 s before the end, but 119.7 to 119.95 would last
    // only 0.25 s, so that one runs to 120. At 13.9 the line at 14 is already taken, being 0.1 s
    // ahead. The last line adds 0.3 s after its last word: 23 becomes 23.3. At 119.8 the start
    // moves back to 119.65 to keep 0.3 s.
    const Case cases[] = {
        {"inside a chapter", 40, 120.0, chapters, lines, {30, 75}},
        {"last chapter ends at the margin", 100, 120.0, chapters, {}, {75, 119.95}},
        {"the shortest loop wins over the margin", 119.9, 120.0, lateLast, {}, {119.7, 120.0}},
        {"the lead reaches the next line", 13.9, 120.0, {}, lines, {14, 20}},
        {"the last line ends after its last word", 21, 120.0, {}, lines, {20, 23.3}},
        {"before any line", 5, 120.0, {}, lines, {5, 13}},
        {"a wordless line starts at 0", 2, 120.0, {}, wordless, {0, 6.3}},
        {"default", 30, 120.0, {}, {}, {30, 38}},
        {"default near the end", 118, 120.0, {}, {}, {118, 119.95}},
        {"default at the very end", 119.8, 120.0, {}, {}, {119.65, 119.95}},
        {"unknown length", 10, std::nullopt, {}, {}, {0, 0.3}},
    };
    for (const Case &c : cases) {
        const TimeRange got = loopAround(c.now, c.duration, c.chapters, c.lines);
        EXPECT_NEAR(got.lower, c.loop.lower, 1e-9) << c.name;
        EXPECT_NEAR(got.upper, c.loop.upper, 1e-9) << c.name;
    }
}

TEST(LoopRule, StretchLoopsStayInsideTheMemoAndLastAtLeast300Ms)
{
    struct Case
    {
        double from, to;
        std::optional<double> duration;
        TimeRange loop;
    };
    // The start stays where it was given and only the end moves: 130 is cut to 119.95 in a 120 s
    // memo, and 10 to 10.1 is stretched to 10.3. With no known length the given end takes the
    // margin, so 9 becomes 8.95.
    const Case cases[] = {{100, 130, 120.0, {100, 119.95}}, {10, 10.1, 120.0, {10, 10.3}},
                          {5, 9, std::nullopt, {5, 8.95}}, {119.9, 120, 120.0, {119.9, 120.2}}};
    for (const Case &c : cases) {
        const TimeRange got = stretchLoop(c.from, c.to, c.duration);
        EXPECT_NEAR(got.lower, c.loop.lower, 1e-9) << c.from;
        EXPECT_NEAR(got.upper, c.loop.upper, 1e-9) << c.from;
    }
}

} // namespace
} // namespace vellory
